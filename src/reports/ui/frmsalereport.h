#pragma once

#include "reports/salereport.h"

#include <QList>
#include <QWidget>

class FreshComboBox;
class GridView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QuickDateMenu;

// "销售统计报表": the sale listings, totals, receipts, receivables and the receivables ageing of a
// period; "生成报表" builds the active page in its mode. Each page keeps its last report until it
// is generated again.
class TfrmSaleReport : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSaleReport(QWidget* parent = nullptr);

    QLabel* ptitle;
    QLabel* lcscaption;
    FreshComboBox* edcs;
    QDateEdit* dtpfrom;
    QDateEdit* dtpend;
    QToolButton* spb;
    QuickDateMenu* pm;
    QToolButton* sbsearch;
    QToolButton* sbexcel;
    QTabWidget* pc;
    GridView* advgrid1;
    GridView* advgrid2;
    GridView* advgrid3;
    GridView* advgrid5;
    GridView* advgrid7;
    GridView* advgrid8;
    QList<QRadioButton*> totalsModes;     // rbcs rbcp rbcscp rbcpcs rbcsht rbcskp rbcsfp
    QList<QRadioButton*> quoteModes;      // rbhetong rbnonhetong rball
    QList<QRadioButton*> receivableModes; // rbcs2 rbht2
    QDateEdit* dtpasof;
    QLineEdit* edbands;

    // The page and mode shown, with the period and the filter text.
    SaleReportQuery query() const;
    GridView* activeGrid() const;
    // Builds the active page; false (after the message) when the input cannot be used.
    bool sbsearchClick();
    // Double click on a row of the active page.
    void openRow(int row);
    // "点击查看" on a receivables row: the statement of that customer or contract for this period.
    void showDetail(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pageChanged();
    void relabelFilter();
    bool buildAgeing();
    bool m_shown = false;
};
