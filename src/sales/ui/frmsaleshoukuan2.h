#pragma once

#include <QWidget>

class FreshComboBox;
class GridView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class StaleNotice;

// "销售收款": the sale bills (delivery notes) with what each has received and still owes, the
// receipts, the customer's balance, 自动收款 over the customer's unpaid bills and 手工收款 through
// the receipt window. A child window of the main window.
class TfrmSaleShoukuan2 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSaleShoukuan2(QWidget* parent = nullptr);

    // 显示收款情况: bills, balance and receipts of the customer (of every customer when empty).
    void sbsearchClick();
    void edcsExit();
    void btnAutoSKClick();
    void btnshougongshoukuanClick();
    // Double click on a bill: only that customer's unpaid bills.
    void pickCustomer(int row);
    void billDetail(int row);
    void receiptDetail(int row);

    FreshComboBox* edcs;
    QToolButton* sbsearch;
    StaleNotice* lblStale;
    QRadioButton* rbws;
    QRadioButton* rbys;
    QRadioButton* rball;
    QLineEdit* edamount;
    QPushButton* btnAutoSK;
    QLabel* pcs;
    GridView* advgrid_salebill;
    QPushButton* btnshougongshoukuan;
    GridView* advgrid_shoukuan;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangePanes();
    void showBills();
    void showReceipts();
    // 总欠款额 of the customer in the box (of every customer when it is empty).
    void showBalance();
    QString customer() const;
    class QSplitter* split = nullptr;
    bool m_shown = false;
    bool m_arranged = false;
};
