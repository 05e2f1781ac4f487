/*
 * Drives the receipt window TfrmSaleShoukuan and the receivables window TfrmSaleShoukuan2 through
 * their widgets, keys and grids, against data seeded by ReceiptTest. Each test then checks labels,
 * drop-down items, grid cells and the rows in cqsaleshoukuan. Any dialog a window opens goes to
 * the function set with SetDialogRunner, which inspects or fills it and returns the result the
 * window sees. messages records the last message text and answers questions from a queue. A window
 * is made active before focus moves are simulated, and the runner is cleared at teardown.
 */
#include "common/gridmodel.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/quickdatemenu.h"
#include "documents/ui/documentwindow.h"
#include "sales/ui/autocollectdialog.h"
#include "sales/ui/frmsaleshoukuan.h"
#include "sales/receivableslists.h"
#include "sales/ui/frmsaleshoukuan2.h"
#include "receipttest.h"
#include "support/gridclicks.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

class ReceiptWindowTest : public ReceiptTest {
protected:
    // Cleared first because the runners set in the tests capture locals of the finished test body
    // by reference.
    void TearDown() override {
        SetDialogRunner(nullptr);
        ReceiptTest::TearDown();
    }
    // Gives `from` the focus, then moves it on to `to`, as a clerk leaving a field does.
    static void leave(QWidget* from, QWidget* to) {
        from->setFocus(Qt::TabFocusReason);
        to->setFocus(Qt::TabFocusReason);
        // Lets anything the focus change queued run before the test reads the labels and lists.
        QApplication::processEvents();
    }
    // Focus changes reach a window's handlers only once it is active, so the helper waits for
    // activation.
    static void activate(QWidget* w) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Every entry in box order, empty ones included, so a test can compare a whole list such as an
    // empty entry followed by FP-1 and FP-2.
    static QStringList items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // One customer with three bills, another with an overpaid one.
    void threeBills() {
        data().exec("insert into picuslink(FParentID,FName)values(0,'类'),(1,'甲'),(1,'乙')");
        // 甲 owes 100 + 250.5 + 49.5 = 400, with HT-1 covering the first two bills; 乙's 80 bill
        // paid 100 is overpaid by 20.
        addBill({"XS0001", "甲", {100}, "HT-1", "FP-1"});
        addBill({"XS0002", "甲", {250.5}, "HT-1", "FP-2"});
        addBill({"XS0003", "乙", {80}});
        addBill({"XS0004", "甲", {49.5}, "HT-2", ""});
        addReceipt({"乙", 100, "XS0003"});
    }
};

TEST_F(ReceiptWindowTest, ReceiptWindowFollowsTheFields) {
    threeBills();
    // Pays XS0004 in full and is dated today, so it falls inside the list that starts this month,
    // and HT-2 no longer owes anything.
    addReceipt({"甲", 49.5, "XS0004", "HT-2", "", QDate::currentDate().toString("yyyy-MM-dd")});
    TfrmSaleShoukuan w;
    activate(&w);
    EXPECT_EQ(w.pResult->text(), QStringLiteral(" 销售回款单 - 新增"));
    // The SKT receipts seeded by SQL do not move the counter, so the first number issued is
    // SK0001.
    EXPECT_EQ(w.edBillNo->text(), "SK0001");
    EXPECT_TRUE(w.edBillNo->isReadOnly());
    EXPECT_EQ(w.eddate->date(), QDate::currentDate());
    EXPECT_GE(w.minimumWidth(), 794);
    EXPECT_EQ(w.dtpfrom->date().day(), 1) << "the list starts on this month";
    EXPECT_EQ(w.advgrid->grid()->cell(4, 1), QStringLiteral("甲"));

    // Leaving the customer: the balance and the drop-downs of what still owes.
    w.edcs->setEditText(QStringLiteral("甲"));
    leave(w.edcs, w.edamount);
    // 100 + 250.5 + 49.5 − 49.5 = 350.50.
    EXPECT_EQ(w.pcs->text(), "350.50");
    EXPECT_EQ(items(w.edcontractno), QStringList({"HT-1"})) << "HT-2 is paid";
    EXPECT_EQ(items(w.edInvoiceNo), QStringList({"", "FP-1", "FP-2"}));
    // Only 甲's bills that still owe; XS0004 is paid.
    EXPECT_EQ(items(w.edoutstockno), QStringList({"XS0001", "XS0002"}));
    w.edcontractno->setEditText("HT-1");
    leave(w.edcontractno, w.edamount);
    // HT-1 covers XS0001 and XS0002: 100 + 250.5.
    EXPECT_EQ(w.pht->text(), "350.50");
    w.edInvoiceNo->setEditText("FP-2");
    leave(w.edInvoiceNo, w.edamount);
    EXPECT_EQ(w.pfp->text(), "250.50");
    // A double click on the invoice balance copies it into the amount field.
    QTest::mouseDClick(w.pfp, Qt::LeftButton);
    EXPECT_EQ(w.edamount->text(), "250.50");

    // A bad amount: the message, the focus, nothing written.
    w.edamount->setText("1e5");
    // Scientific notation is refused, though it reads as a number.
    w.spsavebill->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("【收款金额】输入有误！"));
    EXPECT_EQ(QApplication::focusWidget(), w.edamount);
    // Only the two seeded receipts.
    EXPECT_EQ(receipts(), 2);

    w.edamount->setText("250.5");
    w.edoutstockno->setEditText("XS0002");
    // F3 saves like the save button: one more receipt row, and the window switches to editing it.
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(receipts(), 3);
    EXPECT_EQ(w.pResult->text(), QStringLiteral(" 销售回款单 - 编辑"));
    // 350.50 − 250.50 leaves XS0001's 100.
    EXPECT_EQ(w.pcs->text(), "100.00") << "the balances follow the save";
    EXPECT_EQ(items(w.edoutstockno), QStringList({"XS0001", "XS0002"})) << "every bill of the contract";
    GridModel* list = w.advgrid->grid();
    ASSERT_EQ(list->lastDataRow(), 2);
    // Footer total of the two listed receipts: 49.5 + 250.5.
    EXPECT_EQ(list->cell(8, list->footerRow()), "300.00");
    EXPECT_EQ(list->hint(3, 0), QStringLiteral("双击修改某笔回款"));

    // New keeps the sale bill number; the counter moved on.
    QTest::keyClick(&w, Qt::Key_F2);
    // The save moved the counter to 1, so the new receipt is SK0002.
    EXPECT_EQ(w.edBillNo->text(), "SK0002");
    EXPECT_EQ(w.edamount->text(), "");
    EXPECT_EQ(w.edoutstockno->currentText(), "XS0002");

    // Re-open a receipt from the list, after the question: the row double-clicked, the last one as
    // the first; then change the first one's amount.
    messages.answers = {false, true, true};
    // Each double click asks once and takes the next queued answer: the first is refused, the next
    // two accepted.
    DoubleClickRow(w.advgrid, 1);
    EXPECT_EQ(w.edBillNo->text(), "SK0002") << "No keeps the receipt on screen";
    DoubleClickRow(w.advgrid, 2);
    EXPECT_EQ(messages.lastText(), QStringLiteral("确实要对此回款单进行编辑吗？"));
    EXPECT_EQ(w.edBillNo->text(), "SK0001");
    // The amount is shown as stored, without the two-decimal format.
    EXPECT_EQ(w.edamount->text(), "250.5");
    DoubleClickRow(w.advgrid, 1);
    EXPECT_EQ(w.edBillNo->text(), "SKT2");
    EXPECT_EQ(w.edamount->text(), "49.5");
    EXPECT_EQ(w.pResult->text(), QStringLiteral(" 销售回款单 - 编辑"));
    w.edamount->setText("40");
    w.spsavebill->click();
    // The edit rewrites the existing row; the receipt count stays at 3.
    EXPECT_EQ(text("select famount from cqsaleshoukuan where fbillno='SKT2'"), "40");
    EXPECT_EQ(receipts(), 3);
}

TEST_F(ReceiptWindowTest, ReceivablesWindowCollects) {
    threeBills();
    // The written receipts carry this user name.
    paras().LoginUserName = QStringLiteral("王会计");
    TfrmSaleShoukuan2 w;
    activate(&w);
    EXPECT_TRUE(w.rbws->isChecked());
    w.sbsearch->click();
    GridModel* bills = w.advgrid_salebill->grid();
    EXPECT_EQ(bills->lastDataRow(), 4) << "every customer's unpaid and overpaid bills";
    // 甲's 400 less 乙's 20 overpaid.
    EXPECT_EQ(w.pcs->text(), "380.00");
    EXPECT_EQ(w.advgrid_salebill->columnButton(8), QStringLiteral("详情"));

    // A double click on a bill: only that customer's unpaid bills. The first row, the last (乙's
    // bill stands above it) and 乙's.
    ASSERT_EQ(bills->cell(BillCustomerCol, 1), QStringLiteral("甲"));
    // The rows are checked first, so the double clicks below pick known customers.
    ASSERT_EQ(bills->cell(BillCustomerCol, 3), QStringLiteral("乙"));
    ASSERT_EQ(bills->cell(BillCustomerCol, 4), QStringLiteral("甲"));
    // A double click fills the customer and narrows the list to that customer's three unpaid
    // bills.
    DoubleClickRow(w.advgrid_salebill, 1);
    EXPECT_EQ(w.edcs->currentText(), QStringLiteral("甲"));
    EXPECT_EQ(bills->lastDataRow(), 3);
    // Each pass clears the customer and searches again, so all four rows are back before the
    // chosen row is double-clicked.
    for (const auto& [row, customer] : {std::pair{4, "甲"}, {3, "乙"}}) {
        w.edcs->setEditText("");
        w.sbsearch->click();
        ASSERT_EQ(bills->lastDataRow(), 4);
        DoubleClickRow(w.advgrid_salebill, row);
        EXPECT_EQ(w.edcs->currentText(), QString::fromUtf8(customer)) << row;
    }
    w.edcs->setEditText(QStringLiteral("甲"));
    leave(w.edcs, w.edamount);
    ASSERT_EQ(bills->lastDataRow(), 3);
    EXPECT_EQ(bills->cell(3, 1), "XS0001");
    // 100 + 250.5 + 49.5 = 400.
    EXPECT_EQ(bills->cell(7, bills->footerRow()), "400.00");
    EXPECT_EQ(w.pcs->text(), "400.00");
    QTest::mouseDClick(w.pcs, Qt::LeftButton);
    EXPECT_EQ(w.edamount->text(), "400.00");

    // 自动收款 shows the allocation; cancelling writes nothing.
    w.edamount->setText("300");
    // The runner records each preview row as bill number, owed, paid now and still owing, then the
    // footer of the paid column.
    QStringList shown;
    bool confirm = false;
    SetDialogRunner([&](QDialog* d) {
        auto* p = qobject_cast<TfrmAutoCollectPreview*>(d);
        EXPECT_TRUE(p);
        if (!p) return int(QDialog::Rejected);
        GridModel* g = p->advgrid->grid();
        shown.clear();
        for (int r = 1; r <= g->lastDataRow(); ++r)
            shown << QStringList{g->cell(1, r), g->cell(3, r), g->cell(4, r), g->cell(5, r)}.join('|');
        shown << g->cell(4, g->footerRow());
        return int(confirm ? QDialog::Accepted : QDialog::Rejected);
    });
    w.btnAutoSK->click();
    // 300 pays XS0001's 100 and 200 of XS0002's 250.50, leaving 50.50; XS0004 gets nothing.
    EXPECT_EQ(shown, QStringList({"XS0001|100.00|100.00|0.00", "XS0002|250.50|200.00|50.50", "300.00"}));
    // A rejected preview writes nothing: only the seeded receipt.
    EXPECT_EQ(receipts(), 1);
    confirm = true;
    w.btnAutoSK->click();
    EXPECT_EQ(receipts(), 3);
    // 50.50 left on XS0002 plus XS0004's 49.50.
    EXPECT_EQ(w.pcs->text(), "100.00") << "总欠款额 follows the lists";
    ASSERT_EQ(bills->lastDataRow(), 2);
    EXPECT_EQ(bills->cell(3, 1), "XS0002");
    EXPECT_EQ(bills->cell(7, 1), "50.50");
    GridModel* paid = w.advgrid_shoukuan->grid();
    // The two receipts just written.
    EXPECT_EQ(paid->lastDataRow(), 2);
    EXPECT_EQ(paid->cell(7, 1), QStringLiteral("自动收款生成"));

    // Without the preview the click writes at once; a refused amount keeps the focus on it.
    paras().AutoCollectPreview = "0";
    // The preview is off, so any dialog here fails the test.
    SetDialogRunner([&](QDialog*) {
        ADD_FAILURE() << "no dialog expected";
        return int(QDialog::Rejected);
    });
    w.edamount->setText("-5");
    w.btnAutoSK->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("收款金额不能小于零，如需收取负数款项，请使用手工收款功能！"));
    EXPECT_EQ(QApplication::focusWidget(), w.edamount);
    w.edamount->setText("0.50");
    // 0.50 goes to the oldest owing bill: XS0002 drops from 50.50 to 50.00 and the total from
    // 100.00 to 99.50.
    w.btnAutoSK->click();
    EXPECT_EQ(receipts(), 4);
    EXPECT_EQ(bills->cell(7, 1), "50.00");
    EXPECT_EQ(w.pcs->text(), "99.50");

    // 手工收款: the receipt window, modal, against the last bill; the lists follow.
    SetDialogRunner([&](QDialog* d) {
        auto* r = qobject_cast<TfrmSaleShoukuan*>(d);
        EXPECT_TRUE(r);
        if (!r) return int(QDialog::Rejected);
        r->show();
        r->edcs->setEditText(QStringLiteral("甲"));
        r->edamount->setText("49.5");
        r->edoutstockno->setEditText("XS0004");
        r->spsavebill->click();
        return int(QDialog::Accepted);
    });
    w.btnshougongshoukuan->click();
    EXPECT_EQ(receipts(), 5);
    ASSERT_EQ(bills->lastDataRow(), 1);
    EXPECT_EQ(bills->cell(3, 1), "XS0002");
    // Only XS0002's 50.00 is left.
    EXPECT_EQ(w.pcs->text(), "50.00");

    // 详情 of a receipt opens it in the receipt window.
    QString opened;
    // Records the number the receipt window shows when it opens.
    SetDialogRunner([&](QDialog* d) {
        auto* r = static_cast<TfrmSaleShoukuan*>(d);
        r->show();
        opened = r->edBillNo->text();
        return int(QDialog::Accepted);
    });
    // Emitting the grid's signal stands in for clicking the button in column 8 of the first
    // receipt row.
    emit w.advgrid_shoukuan->buttonClicked(8, 1);
    EXPECT_EQ(opened, w.advgrid_shoukuan->grid()->cell(3, 1));
}

TEST_F(ReceiptWindowTest, AutoCollectRefusalsInTheWindow) {
    threeBills();
    TfrmSaleShoukuan2 w;
    activate(&w);
    // With no customer searched yet, the button is refused.
    w.btnAutoSK->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("必须输入客户名称并搜索出该客户的未收款项后才能使用此功能！"));
    w.edcs->setEditText(QStringLiteral("甲"));
    // The all-bills filter is chosen before the bad amount, so the checks below show it switched
    // back.
    w.rball->setChecked(true);
    w.edamount->setText("abc");
    w.btnAutoSK->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("收款金额输入有误，请检查并重新输入！"));
    EXPECT_TRUE(w.rbws->isChecked()) << "the customer's unpaid bills are listed first";
    EXPECT_EQ(w.advgrid_salebill->grid()->lastDataRow(), 3);
    EXPECT_EQ(w.pcs->text(), "400.00") << "with the customer's balance beside them";
    // One cent more than 甲's 400 owed.
    w.edamount->setText("400.01");
    w.btnAutoSK->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("您所录入的收款金额大于所有销售单未收款额的总和，不允许进行自动收款！"));
    EXPECT_EQ(receipts(), 1);
}

} // namespace
