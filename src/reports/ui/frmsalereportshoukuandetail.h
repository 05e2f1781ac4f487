#pragma once

#include "reports/statement.h"

#include <QWidget>

class FreshComboBox;
class GridView;
class QCheckBox;
class QDateEdit;
class QLabel;
class QToolButton;

// 应收款收款明细表: the account of one customer (TfrmSaleReportShoukuanDetail) or one contract
// (the same window set up by contract, the program's TfrmSaleReportShoukuanDetail2). It opens in
// the main window's frame over the window that asked for it, not on top of everything: the
// documents opened from its rows must come in front of it. Showing it generates the statement at once.
class TfrmSaleReportShoukuanDetail : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSaleReportShoukuanDetail(StatementKey by = StatementKey::Customer, QWidget* parent = nullptr);

    StatementKey keyKind() const { return m_by; }
    // The statement as the controls ask for it.
    StatementQuery query() const;
    // 生成报表: the key checked (message, focus), the period checked, the grid filled. False when
    // nothing was generated.
    bool sbsearchClick();
    // Double click on a grid row: opens its sale bill or receipt.
    void openRow(int row);

    QLabel* lcaption;
    FreshComboBox* edcs;
    QDateEdit* dtpfrom;
    QDateEdit* dtpend;
    QCheckBox* cbbydate;
    QToolButton* sbsearch;
    QToolButton* sbexcel;
    QToolButton* SpeedButton1;
    GridView* advgrid;

protected:
    void showEvent(QShowEvent* event) override;

private:
    StatementKey m_by;
    bool m_shown = false;
};

// Opens a statement over the caller: key and period set, in front, not blocking.
TfrmSaleReportShoukuanDetail* ShowStatement(QWidget* caller, StatementKey by, const QString& key, const QDate& from,
                                            const QDate& to);
// The sale bill window's 应收款: the customer's whole history (2000-01-01 to 3000-01-01).
TfrmSaleReportShoukuanDetail* ShowCustomerStatement(QWidget* caller, const QString& customer);
