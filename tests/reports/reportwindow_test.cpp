/*
 * Drives the sale report window and the statement window as a user would, on a home seeded in
 * SetUp. Searches go through sbsearchClick, which returns false when the input is refused and
 * leaves the message in msgs. Documents opened from a grid reach the test through SetDocumentHost,
 * whose callback records each window and the window it was opened from. Statement windows are
 * found among the top-level widgets. TearDown unhooks the host before deleting anything, and
 * deletes through guarded pointers.
 */
#include "common/ui/gridview.h"
#include "documents/ui/documentwindow.h"
#include "reports/ageing.h"
#include "reports/ui/frmsalereport.h"
#include "reports/ui/frmsalereportshoukuandetail.h"
#include "reportstest.h"
#include "documents/ui/opendocument.h"
#include "sales/quotekind.h"
#include "sales/salebillkind.h"
#include "sales/ui/frmsalebill.h"
#include "sales/ui/frmsalequote.h"
#include "sales/ui/frmsaleshoukuan.h"
#include "support/gridclicks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
class ReportWindowTest : public ReportsTest {
protected:
    // 甲公司 thus owes 100 − 40 = 60 and 乙公司 20; the sales get ids 1 and 2, so bill numbers XS0001
    // and XS0002, and the receipt is SK1.
    void SetUp() override {
        ReportsTest::SetUp();
        sale({.date = "2025-03-01", .contract = "HT1", .qty = 10, .price = 10});
        receipt({.date = "2025-03-05", .amount = 40, .contract = "HT1"});
        sale({.date = "2025-03-02", .customer = "乙公司", .qty = 2, .price = 10});
    }
    void TearDown() override {
        // The host callback captures this fixture, so it is cleared before the fixture goes away.
        SetDocumentHost(nullptr);
        // A window takes its own top-level parts (drop-down lists) with it: guarded pointers.
        for (const QPointer<TfrmSaleReportShoukuanDetail>& s : statementsGuarded()) delete s.data();
        // A document parented to a statement deleted above is already gone; its QPointer reads
        // null, and deleting null does nothing.
        for (const QPointer<QWidget>& w : hosted) delete w.data();
        ReportsTest::TearDown();
    }
    // Documents opened from a list land here, with the window they were opened from.
    void hostDocuments() {
        RegisterDocumentWindow(SaleBillKind(), [](QWidget* p) { return new TfrmSaleBill(p); });
        RegisterDocumentWindow(QuoteKind(), [](QWidget* p) { return new TfrmSaleQuote(p); });
        // The callback only records and shows, so hosted and callers list opened windows and their
        // openers in opening order.
        SetDocumentHost([this](QWidget* win, QWidget* caller) {
            hosted << win;
            callers << caller;
            win->show();
        });
    }
    // The internal numbers of the documents opened so far.
    QStringList openedIds() const {
        QStringList ids;
        // A hosted window that is not a DocumentWindow, such as a statement, adds no id.
        for (const QPointer<QWidget>& w : hosted)
            if (auto* d = qobject_cast<DocumentWindow*>(w.data())) ids << d->interId();
        return ids;
    }
    QList<QPointer<QWidget>> hosted;
    // Plain pointers suffice here: they are only compared with the expected caller, never
    // followed.
    QList<QWidget*> callers;
    QList<QPointer<TfrmSaleReportShoukuanDetail>> statementsGuarded() {
        // Taken as QPointers before any delete, so a statement destroyed along with another reads
        // null instead of dangling.
        QList<QPointer<TfrmSaleReportShoukuanDetail>> out;
        for (auto* s : statements()) out << s;
        return out;
    }
    QList<TfrmSaleReportShoukuanDetail*> statements() {
        QList<TfrmSaleReportShoukuanDetail*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TfrmSaleReportShoukuanDetail*>(w)) out << s;
        return out;
    }
};
} // namespace

TEST_F(ReportWindowTest, GeneratesThePageShownAndRefusesABackwardPeriod) {
    TfrmSaleReport w;
    w.show();
    EXPECT_EQ(w.ptitle->text(), "   销售统计报表 - 送货-记录表");
    w.dtpfrom->setDate({2025, 3, 1});
    w.dtpend->setDate({2025, 3, 31});
    ASSERT_TRUE(w.sbsearchClick());
    EXPECT_EQ(w.advgrid1->grid()->cell(2, 1), "XS0001");

    w.pc->setCurrentIndex(SaleTotals);
    EXPECT_EQ(w.ptitle->text(), "   销售统计报表 - 送货-汇总表");
    w.totalsModes[2]->setChecked(true);
    w.dtpfrom->setDate({2025, 4, 1});
    // The start date is now after the end date, so the search is refused with one message naming
    // both dates, and the search button is left enabled.
    EXPECT_FALSE(w.sbsearchClick());
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].text, "开始日期【2025-04-01】晚于结束日期【2025-03-31】，请重新选择期间！");
    EXPECT_TRUE(w.sbsearch->isEnabled());
    EXPECT_EQ(w.advgrid2->grid()->cell(2, 1), "") << "no query ran";
    // The other page keeps its report.
    EXPECT_EQ(w.advgrid1->grid()->cell(2, 1), "XS0001");
}

TEST_F(ReportWindowTest, ReceivablesOpenTheStatementOfTheRowForThePeriod) {
    TfrmSaleReport w;
    w.show();
    w.pc->setCurrentIndex(Receivables);
    // The statement opened from a row takes this period as its own (see dtpfrom below), so the
    // period is made wide enough to hold every document.
    w.dtpfrom->setDate({2000, 1, 1});
    w.dtpend->setDate({2030, 1, 1});
    ASSERT_TRUE(w.sbsearchClick());
    const GridModel& g = *w.advgrid7->grid();
    EXPECT_EQ(w.advgrid7->columnButton(ReceivableButtonColumn), "点击查看");
    ASSERT_EQ(g.cell(1, 2), "甲公司");
    EXPECT_EQ(g.cell(2, 2), "60.00");
    // showDetail takes a grid row: row 2 is 甲公司, and a statement window opens for it.
    w.showDetail(2);
    ASSERT_EQ(statements().size(), 1);
    TfrmSaleReportShoukuanDetail* s = statements().first();
    EXPECT_EQ(s->windowTitle(), "应收款收款明细表(按客户)");
    // Not above everything: documents opened from it must come in front of it.
    EXPECT_FALSE(s->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(s->edcs->currentText(), "甲公司");
    EXPECT_EQ(s->dtpfrom->date(), QDate(2000, 1, 1));
    const GridModel& sg = *s->advgrid->grid();
    // The statement closes where the row stands: 100 sold less 40 received.
    EXPECT_EQ(sg.cell(StatementBalanceCol, sg.footerRow()), "60.00") << "the statement ends where the row stands";

    // 按合同 relabels the filter and opens the contract window.
    w.receivableModes[1]->setChecked(true);
    EXPECT_EQ(w.lcscaption->text(), "合  同  号:");
    ASSERT_TRUE(w.sbsearchClick());
    ASSERT_EQ(g.cell(1, 2), "HT1");
    w.showDetail(2);
    // The first statement stays open, so this makes two; the loop only asks that one of them is
    // keyed by contract.
    ASSERT_EQ(statements().size(), 2);
    bool contract = false;
    for (auto* st : statements()) contract |= st->keyKind() == StatementKey::Contract;
    EXPECT_TRUE(contract);
    // A change of page goes back to customers.
    w.pc->setCurrentIndex(DeliveryRecords);
    EXPECT_EQ(w.lcscaption->text(), "客户名称:");
    EXPECT_TRUE(w.receivableModes[0]->isChecked());
}

TEST_F(ReportWindowTest, AgeingRefusesBadBandsAndRemembersGoodOnes) {
    TfrmSaleReport w;
    w.show();
    w.pc->setCurrentIndex(Ageing);
    EXPECT_EQ(w.edbands->text(), "30,60,90,180");
    w.edbands->setText("60,30");
    // A decreasing list is refused with a message, and the stored parameter keeps its old value.
    EXPECT_FALSE(w.sbsearchClick());
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].text.contains("账龄分段"));
    EXPECT_EQ(text("select fparameter from pisysparameter where fname='账龄分段'"), "30,60,90,180");
    // A space after the comma is accepted; the value is stored as 15,45.
    w.edbands->setText("15, 45");
    w.dtpasof->setDate({2025, 3, 20});
    ASSERT_TRUE(w.sbsearchClick());
    EXPECT_EQ(w.advgrid8->grid()->cell(3, 0), "0-15天");
    // Column 4 is the 16-45 day band: 2025-03-01 to 2025-03-20 is 19 days, and the unnamed receipt
    // of 40 leaves 60 of the 100.
    EXPECT_EQ(w.advgrid8->grid()->cell(4, 2), "60.00") << "甲公司's bill of 2025-03-01 is 19 days old";
    EXPECT_EQ(text("select fparameter from pisysparameter where fname='账龄分段'"), "15,45");
    EXPECT_EQ(paras().AgeingBands, "15,45");
    // A double click opens the customer's account up to the day.
    DoubleClickRow(w.advgrid8, 1);
    ASSERT_EQ(statements().size(), 1);
    EXPECT_EQ(statements().first()->dtpend->date(), QDate(2025, 3, 20));
    // The customer box narrows the page as it does the others.
    EXPECT_EQ(w.advgrid8->grid()->lastDataRow(), 2);
    w.edcs->setEditText("乙");
    ASSERT_TRUE(w.sbsearchClick());
    ASSERT_EQ(w.advgrid8->grid()->lastDataRow(), 1);
    EXPECT_EQ(w.advgrid8->grid()->cell(AgeingCustomerCol, 1), "乙公司");
}

TEST_F(ReportWindowTest, StatementWindowAsksForItsKeyAndReordersByDate) {
    // Created with no customer, the window shows its message once shown, before any search.
    auto* s = new TfrmSaleReportShoukuanDetail(StatementKey::Customer);
    s->dtpfrom->setDate({2025, 3, 1});
    s->dtpend->setDate({2025, 3, 31});
    s->show();
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].text, "必须选择【客户名称】！");
    s->edcs->setEditText("甲公司");
    ASSERT_TRUE(s->sbsearchClick());
    const GridModel& g = *s->advgrid->grid();
    // Row 1 is the opening row, row 2 the sale of 100 and row 3 the receipt of 40, leaving 60.
    EXPECT_EQ(g.cell(StatementBalanceCol, 3), "60.00");
    EXPECT_EQ(g.span(StatementDateCol, 1), QSize(3, 1)) << "the opening text runs over three columns";
    // Ordering by date moves rows only: the closing balance still reads 60.00.
    s->cbbydate->setChecked(true);
    EXPECT_EQ(g.cell(StatementBalanceCol, g.footerRow()), "60.00");
    EXPECT_FALSE(s->cbbydate->text().isEmpty());
    delete s;
}

// Every page that opens documents opens the one on the row double-clicked: the first row and the
// last; a subtotal row or the statement's opening row opens nothing.
TEST_F(ReportWindowTest, DoubleClickOpensTheRowClickedOnEveryPage) {
    // These quotes get ids 3 and 4 because bills and quotes share one counter in the fixture; the
    // 乙公司 receipt of 5 becomes SK2.
    quote({{.date = "2025-03-03", .contract = "HT9"}});
    quote({{.date = "2025-03-04", .customer = "乙公司", .contract = "HT8"}});
    receipt({.date = "2025-03-06", .customer = "乙公司", .amount = 5});
    hostDocuments();
    TfrmSaleReport w;
    w.resize(1000, 600);
    w.show();
    w.dtpfrom->setDate({2025, 3, 1});
    w.dtpend->setDate({2025, 3, 31});

    // Sale bills 1 and 2, quotes 3 and 4 (the numbers run over both tables); each document is
    // followed by its subtotal row.
    ASSERT_TRUE(w.sbsearchClick());
    const GridModel& sales = *w.advgrid1->grid();
    // The rows are bill 1, its subtotal, bill 2 and its subtotal: rows 1 and 3 open a bill, row 4
    // opens nothing.
    ASSERT_EQ(sales.lastDataRow(), 4);
    DoubleClickRow(w.advgrid1, 1);
    DoubleClickRow(w.advgrid1, 3);
    DoubleClickRow(w.advgrid1, 4);
    EXPECT_EQ(openedIds(), QStringList({"1", "2"}));

    w.pc->setCurrentIndex(QuoteRecords);
    ASSERT_TRUE(w.sbsearchClick());
    ASSERT_EQ(w.advgrid3->grid()->lastDataRow(), 4);
    DoubleClickRow(w.advgrid3, 1);
    DoubleClickRow(w.advgrid3, 3);
    EXPECT_EQ(openedIds(), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(qobject_cast<TfrmSaleQuote*>(hosted.last().data())->edcs->currentText(), "乙公司");
    for (QWidget* caller : callers) EXPECT_EQ(caller, &w);

    w.pc->setCurrentIndex(ReceiptRecords);
    ASSERT_TRUE(w.sbsearchClick());
    const GridModel& receipts = *w.advgrid5->grid();
    ASSERT_EQ(receipts.lastDataRow(), 2);
    DoubleClickRow(w.advgrid5, 1);
    DoubleClickRow(w.advgrid5, 2);
    QStringList receiptNos;
    // Receipts are found as children of the report window, not in hosted; their numbers are sorted
    // because their order is not checked.
    for (auto* r : w.findChildren<TfrmSaleShoukuan*>()) receiptNos << r->edBillNo->text();
    receiptNos.sort();
    EXPECT_EQ(receiptNos, QStringList({"SK1", "SK2"}));

    w.pc->setCurrentIndex(Ageing);
    w.dtpasof->setDate({2025, 3, 31});
    ASSERT_TRUE(w.sbsearchClick());
    const GridModel& ageing = *w.advgrid8->grid();
    ASSERT_EQ(ageing.lastDataRow(), 2);
    DoubleClickRow(w.advgrid8, 1);
    DoubleClickRow(w.advgrid8, 2);
    QStringList customers;
    for (auto* s : statements()) customers << s->edcs->currentText();
    customers.sort();
    EXPECT_EQ(customers, QStringList({"乙公司", "甲公司"}));
}

TEST_F(ReportWindowTest, StatementRowsOpenTheirSaleBillOrReceipt) {
    hostDocuments();
    // The statement is made with no parent and goes through the host itself, so it is the first
    // hosted window.
    TfrmSaleReportShoukuanDetail* s = ShowStatement(nullptr, StatementKey::Customer, "甲公司", {2025, 3, 1}, {2025, 3, 31});
    const GridModel& g = *s->advgrid->grid();
    ASSERT_EQ(g.lastDataRow(), 3) << "the opening row, the sale bill, the receipt";
    DoubleClickRow(s->advgrid, 1);
    EXPECT_EQ(hosted.size(), 1) << "the opening row is no document: only the statement itself";
    DoubleClickRow(s->advgrid, 2);
    EXPECT_EQ(openedIds(), QStringList({"1"}));
    EXPECT_EQ(callers.last(), s);
    DoubleClickRow(s->advgrid, 3);
    // The receipt opens as a child of the statement and is visible.
    auto* receipt = s->findChild<TfrmSaleShoukuan*>();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->edBillNo->text(), "SK1");
    EXPECT_TRUE(receipt->isVisible());
}
