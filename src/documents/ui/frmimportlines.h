#pragma once

#include "documents/importpick.h"

#include <QDialog>

class GridView;
class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;
class QuickDateMenu;

// Picks lines of earlier documents to bring in: contract quote lines for the sale bill
// (QuoteImportSource) or sale bill lines for the out-stock bill (SaleImportSource). The lines of a
// period and customer with a quantity left are listed by document; the clerk checks the lines of
// one customer and presses 引入. The caller reads confirmed() and picked() afterwards.
class TfrmImportLines : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportLines(const ImportSource& source, QWidget* parent = nullptr);

    bool confirmed() const { return m_confirmed; }
    // The checked lines in list order (ascending internal number, then line), when confirmed.
    const QList<PickedLine>& picked() const { return m_picked; }

    QLabel* pTitle;
    QComboBox* edcs;
    QDateEdit* dtpfrom;
    QDateEdit* dtpend;
    QToolButton* spb;
    QToolButton* sprefresh;
    QToolButton* spImport;
    QToolButton* spExit;
    GridView* advgrid;
    QuickDateMenu* pm;

    void sprefreshClick();
    void spImportClick();
    void spExitClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ImportSource& m_source;
    QList<PickedLine> m_picked;
    // Leaving the customer box lists again only when the customer changed, so checked lines stay.
    QString m_listedCustomer;
    bool m_confirmed = false;
    bool m_shown = false;
};

// Shows the dialog modally; the lines picked, empty when the clerk left it any other way.
// 引入 of the sale bill: PickImportLines(QuoteImportSource(), this); of the out-stock bill:
// PickImportLines(SaleImportSource(), this).
QList<PickedLine> PickImportLines(const ImportSource& source, QWidget* parent);
