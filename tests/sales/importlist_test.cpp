/*
 * Tests the list that feeds the import dialog for both sources, filled by FillImportList from an
 * ImportListSpec over February 2024. Quote lines are listed only for quotes with a contract number
 * and something left to deliver. Sale bill lines are listed only while something is left to take
 * out of stock. Each document's lines are followed by a subtotal row, and the grid ends in an
 * overall footer. On the filled grid, ImportProblem and CheckedLines refuse an empty pick or lines
 * of two customers, and return picked lines in list order.
 */
#include "salestest.h"

#include "common/gridmodel.h"
#include "documents/importlines.h"

namespace {
class ImportListTest : public SalesTest {
protected:
    // Both bounds are inclusive: a quote of 2024-02-29 is listed, one of 2024-03-01 is not.
    const QDate from{2024, 2, 1}, to{2024, 2, 29};
    GridModel grid;

    void list(const ImportSource& source, const QString& customer = QString()) {
        FillImportList(grid, ImportListSpec(source, paras(), from, to, customer), data());
    }
    // Column texts of the grid's data rows, row by row ("|" between columns).
    QStringList rows(const QList<int>& cols) const {
        QStringList out;
        for (int r = 1; r <= grid.lastDataRow(); ++r) {
            QStringList cells;
            for (int c : cols) cells << grid.cell(c, r);
            out << cells.join('|');
        }
        return out;
    }
    // Reads the overall footer row, below the last subtotal.
    QString footer(int col) const { return grid.cell(col, grid.footerRow()); }
};
} // namespace

TEST_F(ImportListTest, ContractQuoteLinesWithSomethingLeftGroupedByQuote) {
    // With three decimals for prices, the left column of subtotals and footers shows three
    // decimals while line cells keep two.
    paras().PricePrecision = "0.000";
    const int a = makeQuote("甲", "HT-A", {{"YJV", "3*95", "100", "1"}, {"BVR", "2.5", "50", "1"}}, QDate(2024, 2, 1));
    makeQuote("甲", "", {{"VV", "1", "10", "1"}}, QDate(2024, 2, 2));                     // no contract
    const int done = makeQuote("甲", "HT-C", {{"VV", "2", "10", "1"}}, QDate(2024, 2, 3)); // delivered in full
    billFromQuote(done);
    const int d = makeQuote("乙", "HT-D", {{"KVV", "4*1.5", "7", "1"}}, QDate(2024, 2, 29));  // last day
    makeQuote("乙", "HT-E", {{"KVV", "4*2.5", "7", "1"}}, QDate(2024, 3, 1));                // after the period
    billFromQuote(a, {1}, {"60"});

    list(QuoteImportSource());
    const QString A = QString::number(a), D = QString::number(d);
    // Quote a's subtotal: quantity 150, left 40 + 50 = 90; its second line repeats no customer,
    // date or contract.
    EXPECT_EQ(rows({ImportInterId, ImportEntryId, ImportCustomer, ImportDate, ImportContract, ImportModel, ImportQty, ImportLeft}),
              QStringList({A + "|1|甲|2024-02-01|HT-A|YJV|100.00|40.00", A + "|2||||BVR|50.00|50.00",
                           "||本单小计||||150.00|90.000", D + "|1|乙|2024-02-29|HT-D|KVV|7.00|7.00", "||本单小计||||7.00|7.000"}));
    // Column 0 numbers the grid rows, subtotals included, so D's line is 4.
    EXPECT_EQ(grid.cell(0, 4), "4");
    // Check boxes on the lines only; none checked at first.
    EXPECT_TRUE(grid.hasCheckBox(ImportCheck, 1));
    EXPECT_FALSE(grid.isChecked(ImportCheck, 1));
    EXPECT_FALSE(grid.hasCheckBox(ImportCheck, 3));
    EXPECT_EQ(footer(ImportCustomer), "所有合计");
    // Footers add both groups: 150 + 7 = 157 and 90 + 7 = 97.
    EXPECT_EQ(footer(ImportQty), "157.000");
    EXPECT_EQ(footer(ImportLeft), "97.000");
    // Ids stay in the grid for picking but are hidden.
    EXPECT_EQ(grid.columnWidth(ImportInterId), 0);
    EXPECT_EQ(grid.columnWidth(ImportEntryId), 0);

    // The customer is matched exactly.
    makeQuote("甲方", "HT-F", {{"VV", "3", "10", "1"}}, QDate(2024, 2, 5));
    list(QuoteImportSource(), "甲");
    EXPECT_EQ(rows({ImportCustomer}).filter("甲方").size(), 0);
    // Only quote a is left for 甲: its two lines and the subtotal.
    EXPECT_EQ(rows({ImportModel}), QStringList({"YJV", "BVR", ""}));
}

TEST_F(ImportListTest, PickedLinesMustBelongToOneCustomer) {
    const int a = makeQuote("甲", "HT-A", {{"YJV", "3*95", "100", "1"}, {"BVR", "2.5", "50", "1"}}, QDate(2024, 2, 1));
    const int b = makeQuote("甲", "HT-B", {{"VV", "1", "10", "1"}}, QDate(2024, 2, 2));
    makeQuote("乙", "HT-C", {{"VV", "2", "10", "1"}}, QDate(2024, 2, 3));
    list(QuoteImportSource());
    // Sets every line's box to whether its row is listed, so each call replaces the previous pick.
    const auto check = [&](const QList<int>& gridRows) {
        for (int r = 1; r <= grid.lastDataRow(); ++r)
            if (grid.hasCheckBox(ImportCheck, r)) grid.setCheckBox(ImportCheck, r, true, gridRows.contains(r));
        return CheckedLines(grid);
    };
    EXPECT_EQ(ImportProblem(data(), QuoteImportSource(), check({})), "选择一个或几个产品，才可以进行引入！");
    // Row 1 is 甲's YJV line and row 6 乙's only line; rows 3, 5 and 7 are subtotals.
    EXPECT_EQ(ImportProblem(data(), QuoteImportSource(), check({1, 6})),
              "所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！");
    // Two quotes of one customer go together; the picked lines come back in list order, named by
    // their quote's number also below its first line.
    const QList<PickedLine> picked = check({2, 4});
    EXPECT_EQ(ImportProblem(data(), QuoteImportSource(), picked), "");
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0].interId, a);
    EXPECT_EQ(picked[0].entryId, 2);
    EXPECT_EQ(PickedLineName(picked[0]), "BJ0001 BVR 2.5");
    EXPECT_EQ(picked[1].interId, b);
    EXPECT_EQ(picked[1].entryId, 1);
}

// The twin list of the out-stock bill: sale bill lines not yet taken out of stock in full, with or
// without contract, by the sale bill's date.
TEST_F(ImportListTest, SaleLinesNotYetTakenOutOfStock) {
    const int quote = makeQuote("甲", "HT-A", {{"YJV", "3*95", "100", "1"}, {"BVR", "2.5", "50", "1"}}, QDate(2024, 1, 15));
    // The bill's date of 2024-02-10, not the quote's 2024-01-15, puts its lines in the period.
    auto inPeriod = billFromQuote(quote, {}, {}, QDate(2024, 2, 10));
    auto typed = model(SaleBillKind());
    typed->setHeader("fcs", "乙");
    typed->setHeader("FDate", "2024-02-29");
    fill(*typed, {{"VV", "4*10", "30", "5"}});
    ASSERT_TRUE(typed->save().saved);
    auto late = model(SaleBillKind());
    late->setHeader("fcs", "甲");
    late->setHeader("FDate", "2024-03-01");
    fill(*late, {{"VV", "4*10", "30", "5"}});
    ASSERT_TRUE(late->save().saved);
    const int bill = inPeriod->interId().toInt();
    takeOut(bill, 1, 100);
    takeOut(bill, 2, 20, 901);

    list(SaleImportSource());
    EXPECT_EQ(rows({ImportInterId, ImportEntryId, ImportCustomer, ImportBillNo, ImportContract, ImportModel, ImportLeft}),
              QStringList({QString::number(bill) + "|2|甲|XS0001|HT-A|BVR|30.00", "||本单小计||||30.00",
                           typed->interId() + "|1|乙|XS0002||VV|30.00", "||本单小计||||30.00"}));
    // 30 + 30 = 60 over both bills.
    EXPECT_EQ(footer(ImportLeft), "60.00");

    // Row 1 is 甲's line and row 3 乙's, so the pick is refused.
    grid.setCheckBox(ImportCheck, 1, true, true);
    grid.setCheckBox(ImportCheck, 3, true, true);
    EXPECT_EQ(ImportProblem(data(), SaleImportSource(), CheckedLines(grid)),
              "所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！");
}
