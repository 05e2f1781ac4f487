/*
 * Tests the receivables logic without windows. BillBalances gives each bill's amount, received and
 * outstanding in integer cents, under an All, Unpaid or Paid filter. PlanAutoCollection checks a
 * customer and an amount text, then spreads the amount over that customer's owing bills, oldest
 * first. WriteAutoCollection stores a plan as receipts with consecutive SK numbers and moves the
 * receipt counter. A refused plan carries a message and no lines, and writing it adds nothing;
 * GetReceivable and LookUpCustomer are checked against the receipts written.
 */
#include "data/dberror.h"
#include "documents/crosstotals.h"
#include "sales/autocollect.h"
#include "sales/receiptlookups.h"
#include "sales/unpaidbills.h"
#include "receipttest.h"

#include <QSqlQuery>

namespace {

class ReceivablesTest : public ReceiptTest {
protected:
    // A fixed day, so the written receipts' fdate can be compared as text.
    const QDate today{2025, 5, 6};
    // Bill numbers in the order the list returns them.
    QStringList numbers(const QList<BillBalance>& bills) {
        QStringList out;
        for (const BillBalance& b : bills) out << b.billNo;
        return out;
    }
    // The three bills of one customer and an overpaid one of another, as a clerk would meet them.
    void threeBills() {
        // 甲 owes 100 (60 + 40), 250.5 and 49.5, 400 in all; 乙's 80 bill paid 100 is overpaid by
        // 20.
        addBill({"XS0001", "甲", {60, 40}});
        addBill({"XS0002", "甲", {250.5}});
        addBill({"XS0003", "乙", {80}});
        addBill({"XS0004", "甲", {49.5}});
        addReceipt({"乙", 100, "XS0003"});
    }
};

TEST_F(ReceivablesTest, BalancesPerBillInCents) {
    addBill({"XS0001", "甲", {0.1, 0.2}});
    addReceipt({"甲", 0.1, "XS0001"});
    addReceipt({"甲", 0.2, "XS0001"});
    addBill({"XS0002", "甲", {100}});
    addReceipt({"甲", 30.5, "XS0002"});
    addReceipt({"甲", 500});  // no bill number: no bill's
    addBill({"XS0003", "甲", {10}});
    addReceipt({"甲", 12.5, "XS0003"});  // overpaid

    const QList<BillBalance> all = BillBalances(data(), "甲", BillFilter::All);
    ASSERT_EQ(all.size(), 3);
    // Cents: 0.1 + 0.2 on the lines and on the receipts each give 30.
    EXPECT_EQ(all[0].amount, 30);
    EXPECT_EQ(all[0].received, 30);
    EXPECT_EQ(all[0].outstanding, 0) << "0.1 + 0.2 pays 0.30";
    // 10000 − 3050; the 500 receipt with no bill number is counted against no bill.
    EXPECT_EQ(all[1].outstanding, 6950);
    // 1000 − 1250 cents: an overpaid bill shows a negative balance.
    EXPECT_EQ(all[2].outstanding, -250);
    // Unpaid lists the overpaid XS0003 next to XS0002; Paid holds only the bill at exactly 0.
    EXPECT_EQ(numbers(BillBalances(data(), "甲", BillFilter::Unpaid)), QStringList({"XS0002", "XS0003"}));
    EXPECT_EQ(numbers(BillBalances(data(), "甲", BillFilter::Paid)), QStringList({"XS0001"}));
    // TJ_CHDSK stays empty after the lists above.
    EXPECT_EQ(data().GetCount("TJ_CHDSK", "FInterID"), 0) << "a list writes nothing into the shared database";
}

// Amounts a script or an older version stored with half a cent round away from zero on both
// engines, as the program rounds them; PostgreSQL's round() of a double would round 0.125 to even.
TEST_F(ReceivablesTest, HalfCentsRoundAwayFromZeroOnEveryEngine) {
    // 0.125, 0.375 and 2.625 become 13, 38 and 263 cents; the receipt's 0.125 becomes 13, leaving
    // 301 owed.
    addBill({"XS0001", "甲", {0.125, 0.375, 2.625}});
    addReceipt({"甲", 0.125, "XS0001"});
    const QList<BillBalance> all = BillBalances(data(), "甲", BillFilter::All);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].amount, 13 + 38 + 263);
    EXPECT_EQ(all[0].received, 13);
    EXPECT_EQ(all[0].outstanding, 38 + 263);
}

TEST_F(ReceivablesTest, ExactlyThatCustomer) {
    // A quote, LIKE wildcards and a backslash, which must each match only their own customer.
    const QStringList names = {"O'Neil", "50%_off", "a\\b", "a_b", "a%"};
    int n = 0;
    for (const QString& name : names) {
        // Bill n is 10·n, 1000·n cents, and each receipt pays 100 cents, so bill n still owes
        // 1000·n − 100.
        addBill({QStringLiteral("XS%1").arg(++n), name, {10.0 * n}});
        addReceipt({name, 1, QStringLiteral("XS%1").arg(n)});
    }
    for (int i = 0; i < names.size(); ++i) {
        const QList<BillBalance> b = BillBalances(data(), names[i], BillFilter::Unpaid);
        ASSERT_EQ(b.size(), 1) << names[i].toStdString();
        EXPECT_EQ(b[0].customer, names[i]);
        EXPECT_EQ(b[0].outstanding, 1000 * (i + 1) - 100);
    }
    EXPECT_EQ(BillBalances(data(), "", BillFilter::All).size(), names.size()) << "no customer: every bill";
    // No prefix match: "a" finds none of the names that start with it.
    EXPECT_TRUE(BillBalances(data(), "a", BillFilter::All).isEmpty());
}

TEST_F(ReceivablesTest, CollectSpreadsOverTheOldestBillsFirst) {
    threeBills();
    paras().LoginUserName = QStringLiteral("王会计");
    // The spaces around the name are trimmed away.
    const AutoCollectPlan plan = PlanAutoCollection(data(), " 甲 ", "300");
    ASSERT_TRUE(plan.ok()) << plan.message.toStdString();
    ASSERT_EQ(plan.lines.size(), 2);
    EXPECT_EQ(plan.lines[0].billNo, "XS0001");
    EXPECT_EQ(plan.lines[0].pay, 10000);
    EXPECT_EQ(plan.lines[0].remaining(), 0);
    EXPECT_EQ(plan.lines[1].billNo, "XS0002");
    EXPECT_EQ(plan.lines[1].pay, 20000);
    // XS0002's 25050 cents less 20000 paid.
    EXPECT_EQ(plan.lines[1].remaining(), 5050);
    EXPECT_EQ(plan.total(), 30000);

    // The seeded SKT receipt does not count, so numbering starts at SK0001 and the counter ends at
    // 2.
    EXPECT_EQ(WriteAutoCollection(data(), paras(), plan, today), QStringList({"SK0001", "SK0002"}));
    EXPECT_EQ(counter(), "2");
    QSqlQuery q = data().exec("select finterid,fdate,fbillno,foutstockno,fcs,fzhidan,fjingshou,fmemo,famount,FInvoiceNo,"
                              "fcontractno,fyewuyuan from cqsaleshoukuan where fmemo<>'' order by finterid");
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 12; ++i) cells << fieldText(q.value(i));
        rows << cells.join('|');
    }
    // finterid 2 and 3 follow the seeded receipt 1; the user name fills both fzhidan and
    // fjingshou, and invoice, contract and fyewuyuan stay empty.
    EXPECT_EQ(rows, QStringList({"2|2025-05-06|SK0001|XS0001|甲|王会计|王会计|自动收款生成|100|||",
                                 "3|2025-05-06|SK0002|XS0002|甲|王会计|王会计|自动收款生成|200|||"}));
    const QList<BillBalance> open = BillBalances(data(), "甲", BillFilter::Unpaid);
    // XS0004 is untouched and XS0003 is 乙's, so it is not listed for 甲.
    EXPECT_EQ(numbers(open), QStringList({"XS0002", "XS0004"}));
    EXPECT_EQ(open[0].outstanding, 5050);
}

// Each receipt carries the contract and invoice number of the bill it pays, so what a contract
// or an invoice still owes agrees with the customer's balance, and a paid invoice is no longer
// offered. Receipts written before stay as they were.
TEST_F(ReceivablesTest, CollectedReceiptsNameTheContractAndInvoiceOfTheirBill) {
    // 390 is exactly what 甲 owes: 100 − 10, then 250.5 and 49.5.
    addBill({"XS0001", "甲", {60, 40}, "HT-1", "FP-1"});
    addBill({"XS0002", "甲", {250.5}, "HT-1", "FP-2"});
    addBill({"XS0003", "甲", {49.5}});
    addBill({"XS0004", "乙", {70}, "HT-1", "FP-1"});  // another customer's bill under the same numbers
    addReceipt({"甲", 10, "XS0001"});                  // stored without them
    const AutoCollectPlan plan = PlanAutoCollection(data(), "甲", "390");
    ASSERT_TRUE(plan.ok()) << plan.message.toStdString();
    ASSERT_EQ(plan.lines.size(), 3);
    EXPECT_EQ(QStringList({plan.lines[0].contract, plan.lines[0].invoiceNo}), QStringList({"HT-1", "FP-1"}));
    WriteAutoCollection(data(), paras(), plan, today);

    QSqlQuery q = data().exec("select foutstockno,fcontractno,FInvoiceNo,famount from cqsaleshoukuan order by finterid");
    QStringList rows;
    while (q.next()) rows << QStringList{fieldText(q.value(0)), fieldText(q.value(1)), fieldText(q.value(2)), fieldText(q.value(3))}.join('|');
    // The earlier receipt keeps its empty contract and invoice; the bill without them gives none.
    EXPECT_EQ(rows, QStringList({"XS0001|||10", "XS0001|HT-1|FP-1|90", "XS0002|HT-1|FP-2|250.5", "XS0003|||49.5"}));

    // 甲 owes nothing; the contract and invoice still show 乙's bill and the old receipt's 10.
    EXPECT_EQ(GetReceivable(data(), "甲", ByCustomer), "0.00");
    // HT-1 bills 100 + 250.5 + 70 less the receipts naming it, 90 + 250.5, leaves 80; the untagged
    // 10 is not deducted.
    EXPECT_EQ(GetReceivable(data(), "HT-1", ByContract), "80.00");
    // FP-1: 100 + 70 − 90.
    EXPECT_EQ(GetReceivable(data(), "FP-1", ByInvoice), "80.00");
    EXPECT_EQ(GetReceivable(data(), "FP-2", ByInvoice), "0.00");
    const CustomerLookup offered = LookUpCustomer(data(), "甲");
    EXPECT_FALSE(offered.invoices.contains("FP-2")) << "a paid invoice is not offered";
    // Every bill of 甲 is paid, so no sale bill is offered.
    EXPECT_TRUE(offered.saleBills.isEmpty());
}

TEST_F(ReceivablesTest, CollectEdges) {
    threeBills();
    addBill({"XS0005", "甲", {20}});
    addReceipt({"甲", 25, "XS0005"});  // overpaid: neither counted nor paid

    // Less than the first bill owes: one receipt for it.
    AutoCollectPlan plan = PlanAutoCollection(data(), "甲", "0.01");
    // One cent pays only the oldest bill, XS0001, as 1 cent.
    ASSERT_EQ(plan.lines.size(), 1);
    EXPECT_EQ(plan.lines[0].pay, 1);

    // Exactly what is owed settles every bill; the overpaid one stays listed, the others go.
    plan = PlanAutoCollection(data(), "甲", "400.00");
    ASSERT_TRUE(plan.ok()) << plan.message.toStdString();
    ASSERT_EQ(plan.lines.size(), 3);
    EXPECT_EQ(WriteAutoCollection(data(), paras(), plan, today).size(), 3);
    EXPECT_EQ(numbers(BillBalances(data(), "甲", BillFilter::Unpaid)), QStringList({"XS0005"}));
    // Nothing is owed now, so even 1 is more than the total.
    EXPECT_EQ(PlanAutoCollection(data(), "甲", "1").message,
              QStringLiteral("您所录入的收款金额大于所有销售单未收款额的总和，不允许进行自动收款！"));
}

TEST_F(ReceivablesTest, CollectRefusals) {
    threeBills();
    addBill({"XS0009", "丙", {10}});
    addReceipt({"丙", 10, "XS0009"});  // 丙 owes nothing
    // Each case: input customer and amount, the expected message, and whether the amount field
    // should take the focus.
    const struct {
        const char* customer;
        const char* amount;
        const char* message;
        bool amountField;
    } cases[] = {
        {" ", "100", "必须输入客户名称并搜索出该客户的未收款项后才能使用此功能！", false},
        {"甲", "", "必须输入本次收款总金额！", true},
        {"甲", "0", "必须输入本次收款总金额！", true},
        {"甲", "-0", "必须输入本次收款总金额！", true},
        {"甲", "abc", "收款金额输入有误，请检查并重新输入！", true},
        {"甲", "1,000", "收款金额输入有误，请检查并重新输入！", true},
        {"甲", "¥100", "收款金额输入有误，请检查并重新输入！", true},
        {"甲", "1e5", "收款金额输入有误，请检查并重新输入！", true},
        {"甲", ".", "收款金额输入有误，请检查并重新输入！", true},
        {"甲", "12345678901234567890", "收款金额输入有误，请检查并重新输入！", true},
        {"甲", "-5", "收款金额不能小于零，如需收取负数款项，请使用手工收款功能！", true},
        {"丙", "5", "没有未收款的销售单，请按客户搜索出未收款的销售单后再进行此操作！", false},
        {"无此客户", "5", "没有未收款的销售单，请按客户搜索出未收款的销售单后再进行此操作！", false},
        {"甲", "400.01", "您所录入的收款金额大于所有销售单未收款额的总和，不允许进行自动收款！", false},
    };
    // A list of the receipt ids before the loop, to show that no case adds or removes one.
    const QString receiptsBefore = text("select group_concat(finterid) from cqsaleshoukuan");
    for (const auto& c : cases) {
        const AutoCollectPlan plan = PlanAutoCollection(data(), QString::fromUtf8(c.customer), QString::fromUtf8(c.amount));
        EXPECT_EQ(plan.message, QString::fromUtf8(c.message)) << c.customer << " " << c.amount;
        EXPECT_EQ(plan.focusAmount, c.amountField) << c.amount;
        // The list counts as rebuilt exactly when the customer is not blank after trimming.
        EXPECT_EQ(plan.listRebuilt, QByteArray(c.customer).trimmed().size() > 0);
        EXPECT_TRUE(plan.lines.isEmpty());
        EXPECT_TRUE(WriteAutoCollection(data(), paras(), plan, today).isEmpty());
    }
    EXPECT_EQ(text("select group_concat(finterid) from cqsaleshoukuan"), receiptsBefore);
    // No refused case moves the counter.
    EXPECT_EQ(counter(), "0");
}

TEST_F(ReceivablesTest, ConsecutiveNumbersPassOverOnesInUse) {
    for (int i = 0; i < 5; ++i) addBill({QStringLiteral("XS%1").arg(i), "甲", {10}});
    // A receipt already holding SK0002, with finterid 7.
    data().exec("insert into cqsaleshoukuan(finterid,fbillno,fcs,famount)values(7,'SK0002','乙',1)");
    const QStringList written = WriteAutoCollection(data(), paras(), PlanAutoCollection(data(), "甲", "50"), today);
    // Five 10 bills take 50, one receipt each; SK0002 is passed over and the counter ends at the
    // last number used.
    EXPECT_EQ(written, QStringList({"SK0001", "SK0003", "SK0004", "SK0005", "SK0006"}));
    EXPECT_EQ(counter(), "6");
    // The new ids follow the highest existing one, 7.
    EXPECT_EQ(text("select group_concat(finterid) from (select finterid from cqsaleshoukuan order by finterid) r"), "7,8,9,10,11,12");
}

TEST_F(ReceivablesTest, AFailureInTheMiddleWritesNothing) {
    threeBills();
    // The first receipt insert passes and the second fails.
    failReceiptInsertsAfter(1);
    // 399 spreads over three bills: 100, 250.5 and 48.5.
    const AutoCollectPlan plan = PlanAutoCollection(data(), "甲", "399");
    ASSERT_EQ(plan.lines.size(), 3);
    const QString planned = DumpDatabase(data());
    EXPECT_THROW(WriteAutoCollection(data(), paras(), plan, today), DbError);
    // The database equals the dump taken before the write, so the receipt that did get inserted is
    // gone too.
    EXPECT_EQ(DumpDatabase(data()), planned);
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(receipts(), 1);
}

} // namespace
