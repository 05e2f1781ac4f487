#pragma once

#include "sales/quoterecost.h"

#include <QWidget>
#include <functional>
#include <memory>

class FreshComboBox;
class GridView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class QuickDateMenu;

// "报价成本复核": the open quotes' structural costs as saved against today's (or what-if)
// material prices, the lines that now earn less than the threshold in red; chosen quotes are
// re-costed, the comparison exported and printed.
class TfrmQuoteRecost : public QWidget {
    Q_OBJECT
public:
    explicit TfrmQuoteRecost(QWidget* parent = nullptr);

    QLabel* ptitle;
    QComboBox* cbdatebasis;  // 有效日期 / 报价日期
    QDateEdit* dtpfrom;
    QDateEdit* dtpend;
    QToolButton* spb;
    QuickDateMenu* pm;
    FreshComboBox* edcs;
    QLineEdit* edthreshold;
    QLineEdit* edchanges;
    QLabel* lbasis;  // which prices the comparison shows
    QToolButton* sbsearch;
    QToolButton* sbrecost;
    QToolButton* sbexcel;
    QToolButton* sbprint;
    QToolButton* sbpdf;
    GridView* advgrid;

    QuoteRecostQuery query() const;
    // Builds the comparison; false (after the message, with the focus on the entry at fault, the
    // grid as it was) when the input cannot be used.
    bool sbsearchClick();
    // Re-costs the quotes of the selected rows after a question, reports, and builds the
    // comparison again.
    void sbrecostClick();
    void sbprintClick();
    void sbpdfClick();
    void openRow(int row);
    // The comparison shown (nullptr before the first).
    std::shared_ptr<QuoteRecostComparison> comparison() const { return m_comparison; }
    // Internal numbers of the quotes of the selected rows, in list order.
    QList<int> selectedQuotes() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList printNotes() const;
    std::shared_ptr<QuoteRecostComparison> m_comparison;
    bool m_shown = false;
};

// How the quote window opens this window: the main window sets it to its one-per-class opening;
// without it the window shows on its own.
void SetQuoteRecostOpener(std::function<void()> opener);
void OpenQuoteRecost();
