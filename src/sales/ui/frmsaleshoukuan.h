#pragma once

#include "sales/receipt.h"

#include <QDialog>

class FreshComboBox;
class GridView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class QuickDateMenu;

// "销售回款单": one receipt, with what the customer, the contract and the invoice still owe, and
// the receipts of a period below. A window of its own, not in the main window's frame: the
// receivables window shows it modally, the lists and reports beside themselves.
class TfrmSaleShoukuan : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSaleShoukuan(QWidget* parent = nullptr);

    // Set before the window is shown: "0" prepares a new receipt, any other number loads it.
    void setInterId(const QString& interId) { m_openId = interId; }
    QString interId() const { return m_model.interId(); }
    ReceiptModel& model() { return m_model; }

    // 保存: checks (message and focus on failure), then the save. True when saved.
    bool SaveBill();
    void spsavebillClick();
    void spnewbillClick();
    void printBill(bool now);
    void sbsearchClick();
    // The updates that run when a field is left.
    void edcsExit();
    void edcontractnoExit();
    void edInvoiceNoExit();
    // Double click on a row of the list: after asking, that receipt becomes the current one.
    void reopen(int row);

    QLabel* pResult;
    QToolButton* spnewbill;
    QToolButton* spsavebill;
    QToolButton* sppreviewbill;
    QToolButton* sbprintbill;
    QDateEdit* eddate;
    QLineEdit* edBillNo;
    FreshComboBox* edcs;
    QLineEdit* edamount;
    FreshComboBox* edInvoiceNo;
    FreshComboBox* edcontractno;
    FreshComboBox* edoutstockno;
    QLineEdit* edmemo;
    QLabel* pcs;
    QLabel* pht;
    QLabel* pfp;
    FreshComboBox* edzhidan;
    FreshComboBox* edjingshou;
    FreshComboBox* edyewuyuan;
    QDateEdit* dtpfrom;
    QDateEdit* dtpto;
    QToolButton* spkuaijie;
    QToolButton* sbsearch;
    QuickDateMenu* pm;
    GridView* advgrid;

    // Today as the window sees it; tests set a fixed day.
    QDate today() const;
    void setToday(const QDate& d) { m_today = d; }

protected:
    void showEvent(QShowEvent* event) override;
    // Closing (the frame's button, Escape) asks first when the receipt has unsaved changes.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void showFields();
    void refreshTitle();
    void afterLoad();
    void titleDoubleClick();
    void takeOver(QLabel* panel);

    ReceiptModel m_model;
    QString m_openId = QStringLiteral("0");
    QDate m_today;
    bool m_shown = false;
    // Set while the model's fields are shown in the controls: their change signals are not edits.
    bool m_showing = false;
};

// Opens a receipt window on receipt `interId` ("0" for a new one): modally (returns when it
// closes) or centred over the caller, in front.
void ShowReceipt(QWidget* parent, const QString& interId, bool modal);
