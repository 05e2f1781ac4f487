#pragma once

#include "sales/salesdocumentlist.h"

#include <QWidget>

class GridView;
class FreshComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QToolButton;
class QuickDateMenu;

// "查找历史单据(销售)": quotes, sale bills or receipts of a period and customer, one row per
// document; a double click opens the document, 删除 deletes it.
class Tfrmsalebillmanagement : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmsalebillmanagement(QWidget* parent = nullptr);

    QLabel* pTitle;
    FreshComboBox* edcs;
    QDateEdit* dtpfrom;
    QDateEdit* dtpto;
    QToolButton* spkuaijie;
    QToolButton* sbsearch;
    QRadioButton* rbquote;
    QRadioButton* rboutstock;
    QRadioButton* rbshoukuan;
    QToolButton* sbdelete;
    QToolButton* sbexcel;
    GridView* advgrid;
    QuickDateMenu* pm;

    SalesDocumentType documentType() const;
    void sbsearchClick();
    void sbdeleteClick();
    // Opens the document of a list row.
    void openRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown = false;
};
