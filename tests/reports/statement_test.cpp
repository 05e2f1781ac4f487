/*
 * Checks the customer and contract statement report against one fixed set of sales, bills and
 * receipts seeded by account(). Each test builds a StatementSpec through statement(), fills a
 * Grid, and compares chosen columns row by row, the footer totals and, over all time, the figure
 * GetReceivable reports. Every expected balance follows from an opening of 69.50 carried down the
 * rows. Bad queries are checked apart, as the AppError message thrown when the spec is built.
 */
#include "data/dberror.h"
#include "documents/crosstotals.h"
#include "reports/statement.h"
#include "reportstest.h"

namespace {
class StatementTest : public ReportsTest {
protected:
    // byDate switches from bills-then-receipts to one date-ordered list; the spec is built from
    // the query and the shared paras() before filling.
    Grid statement(StatementKey by, const QString& key, QDate from, QDate to, bool byDate = false) {
        return filled(StatementSpec({by, key, from, to, byDate}, paras()));
    }
    QList<int> cols() const { return {StatementTypeCol, StatementDateCol, StatementBillCol, StatementSaleCol,
                                      StatementReceiptCol, StatementBalanceCol}; }

    // 甲公司: 100 before the period, paid 30.5 before it; in March bills of 200 (3-05) and 50
    // (3-20), receipts of 80 (3-05) and 100 (3-10) ; April after the period.
    void account() {
        sale({.date = "2025-02-10", .contract = "HT1", .qty = 10, .price = 10});
        receipt({.date = "2025-02-20", .amount = 30.5, .contract = "HT1"});
        // One bill of two lines, 10 × 10 + 5 × 20 = 200, becomes a single statement row, XS0002.
        bill({{.date = "2025-03-05", .contract = "HT1", .invoiceNo = "FP1", .qty = 10, .price = 10},
              {.date = "2025-03-05", .contract = "HT1", .invoiceNo = "FP1", .qty = 5, .price = 20}});
        sale({.date = "2025-03-20", .contract = "HT2", .qty = 5, .price = 10});
        receipt({.date = "2025-03-05", .amount = 80, .contract = "HT1", .invoiceNo = "FP1"});
        // Names no contract, so the HT1 statement leaves it out.
        receipt({.date = "2025-03-10", .amount = 100});
        // Saved fourth, it takes XS0004, which is why 乙公司's bill below shows as XS0005.
        sale({.date = "2025-04-01", .qty = 1, .price = 1});
        // Another customer on contract HT1: left out of 甲公司's statement but counted in the HT1
        // one.
        sale({.date = "2025-03-06", .customer = "乙公司", .contract = "HT1", .qty = 1, .price = 7});
    }
};
} // namespace

TEST_F(StatementTest, OpeningBillsThenReceiptsWithARunningBalance) {
    account();
    Grid g = statement(StatementKey::Customer, "甲公司", {2025, 3, 1}, {2025, 3, 31});
    // Running balance: 69.50 + 200 = 269.50, + 50 = 319.50, − 80 = 239.50, − 100 = 139.50; the
    // first column is 1 for the opening and the bills and 2 for receipts.
    EXPECT_EQ(rows(g, cols()), QStringList({"1| 期初(截至2025-03-01)||69.50||69.50", "1|2025-03-05|XS0002|200.00||269.50",
                                            "1|2025-03-20|XS0003|50.00||319.50", "2|2025-03-05|SK2||80.00|239.50",
                                            "2|2025-03-10|SK3||100.00|139.50"}));
    EXPECT_EQ(g->cell(StatementInvoiceCol, 2), "FP1");
    EXPECT_EQ(g->cell(StatementIdCol, 2), "2");
    EXPECT_EQ(g->cell(StatementIdCol, 1), "") << "the opening row opens nothing";
    // The opening row and a receipt row are told apart by the colour of the date cell.
    EXPECT_EQ(g->color(StatementDateCol, 1), QColor(153, 249, 170));
    EXPECT_EQ(g->color(StatementDateCol, 4), QColor(216, 216, 216));
    // The opening counts with the sale bills; the closing balance stands under the running one.
    EXPECT_EQ(footer(g, {StatementDateCol, StatementSaleCol, StatementReceiptCol, StatementBalanceCol}),
              "合计|319.50|180.00|139.50");
}

TEST_F(StatementTest, ByDateInterleavesWithSaleBillsFirstAndEndsOnTheSameBalance) {
    account();
    Grid plain = statement(StatementKey::Customer, "甲公司", {2025, 3, 1}, {2025, 3, 31});
    Grid g = statement(StatementKey::Customer, "甲公司", {2025, 3, 1}, {2025, 3, 31}, true);
    // On 3-05 the bill comes before the receipt of the same day: 269.50 − 80 = 189.50, − 100 =
    // 89.50, + 50 = 139.50.
    EXPECT_EQ(rows(g, {StatementDateCol, StatementBillCol, StatementBalanceCol}),
              QStringList({" 期初(截至2025-03-01)||69.50", "2025-03-05|XS0002|269.50", "2025-03-05|SK2|189.50",
                           "2025-03-10|SK3|89.50", "2025-03-20|XS0003|139.50"}));
    EXPECT_EQ(footer(g, {StatementBalanceCol}), footer(plain, {StatementBalanceCol}));
}

TEST_F(StatementTest, TheWholeHistoryEndsOnWhatTheCustomerOwes) {
    account();
    // A period reaching back before every document opens at zero, so the close is every bill less
    // every receipt: 351 − 210.5 = 140.50, the April sale included.
    Grid g = statement(StatementKey::Customer, "甲公司", {2000, 1, 1}, {3000, 1, 1});
    EXPECT_EQ(g->cell(StatementSaleCol, 1), "0.00");
    EXPECT_EQ(footer(g, {StatementBalanceCol}), GetReceivable(db(), "甲公司", ByCustomer));
    EXPECT_EQ(footer(g, {StatementBalanceCol}), "140.50");
}

TEST_F(StatementTest, ByContractListsOnlyWhatCarriesTheContract) {
    account();
    // XS0003 is on HT2 and SK3 names no contract, so neither appears; 乙公司's 7 lifts 269.50 to
    // 276.50.
    Grid g = statement(StatementKey::Contract, "HT1", {2025, 3, 1}, {2025, 3, 31});
    // Opening: 100 - 30.5; bills of both customers; only the receipt that names HT1.
    EXPECT_EQ(rows(g, {StatementBillCol, StatementBalanceCol}),
              QStringList({"|69.50", "XS0002|269.50", "XS0005|276.50", "SK2|196.50"}));
    // Over all time the contract statement closes on the figure GetReceivable reports for the
    // contract.
    EXPECT_EQ(footer(statement(StatementKey::Contract, "HT1", {2000, 1, 1}, {3000, 1, 1}), {StatementBalanceCol}),
              GetReceivable(db(), "HT1", ByContract));
}

TEST_F(StatementTest, AnUnknownKeyGivesAnEmptyStatementAndABadOneAMessage) {
    account();
    Grid g = statement(StatementKey::Contract, "没有的合同", {2025, 3, 1}, {2025, 3, 31});
    // With nothing matched, only the opening row remains, all zero.
    EXPECT_EQ(rows(g, {StatementSaleCol, StatementBalanceCol}), QStringList({"0.00|0.00"}));
    EXPECT_EQ(footer(g, {StatementBalanceCol}), "0.00");
    // The key is matched exactly: quotes and wildcards are plain text.
    EXPECT_EQ(rows(statement(StatementKey::Customer, "甲%", {2000, 1, 1}, {3000, 1, 1}), {StatementSaleCol}),
              QStringList({"0.00"}));
    EXPECT_EQ(rows(statement(StatementKey::Customer, "' or '1'='1", {2000, 1, 1}, {3000, 1, 1}), {StatementSaleCol}),
              QStringList({"0.00"}));

    // Each query must make the StatementSpec constructor throw AppError with exactly this message;
    // a key of blanks counts as empty, and the date order and validity are checked as well.
    const struct {
        StatementQuery q;
        QString message;
    } bad[] = {
        {{StatementKey::Customer, "  ", {2025, 3, 1}, {2025, 3, 31}}, "必须选择【客户名称】！"},
        {{StatementKey::Contract, "", {2025, 3, 1}, {2025, 3, 31}}, "必须选择【合同号】！"},
        {{StatementKey::Customer, "甲公司", {2025, 4, 1}, {2025, 3, 31}}, "开始日期【2025-04-01】晚于结束日期【2025-03-31】，请重新选择期间！"},
        {{StatementKey::Customer, "甲公司", QDate(), {2025, 3, 31}}, "请输入正确的日期！"},
    };
    for (const auto& b : bad) {
        try {
            StatementSpec(b.q, paras());
            // Reaching here means the spec was built without throwing.
            ADD_FAILURE() << b.message.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), b.message);
        }
    }
}

TEST_F(StatementTest, TitleNamesKeyAndPeriod) {
    // The key is trimmed before it goes into the title.
    EXPECT_EQ(StatementTitle({StatementKey::Customer, " 甲公司 ", {2025, 3, 1}, {2025, 3, 31}}, paras()),
              "甲公司(2025-03-01至2025-03-31)");
    EXPECT_EQ(StatementCaption(StatementKey::Contract), "应收款收款明细表(按合同)");
}
