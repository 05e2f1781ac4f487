/*
 * Checks the period reports. StockSummarySpec gives opening, receipts, issues and closing per
 * product over a period. StockMovesSpec lists receipts or issues grouped by the columns not merged
 * away. StockWarningSpec compares stock with the limits stored in cqproduct. Each test adds ledger
 * lines, fills a GridModel with a spec and reads columns back.
 */
#include "stock/stockreport.h"
#include "stocktest.h"

namespace {
// The period is March 2025, and the summary includes both ends.
const QDate kFrom(2025, 3, 1), kTo(2025, 3, 31);

class StockReportTest : public StockTest {
protected:
    // Inserts a product with its minimum and maximum stock, so the warning report has limits to
    // compare with.
    void product(const QString& model, const QString& spec, double min, double max) {
        db().exec("insert into cqproduct(FClassID,FName,FXinghao,FGuige,FUnit,FMinStock,FMaxStock)values(1,'电缆',?,?,'米',?,?)",
                  {model, spec, min, max});
    }
};
} // namespace

TEST_F(StockReportTest, SummaryShowsOpeningReceiptsIssuesAndClosing) {
    add({.date = "2025-02-01", .model = "A", .qty = 100, .price = 2});
    add({.date = "2025-03-01", .model = "A", .qty = 50, .price = 2});           // first day counts
    add({.type = 2, .date = "2025-03-31", .model = "A", .qty = 30, .price = 3}); // last day counts
    add({.date = "2025-04-01", .model = "A", .qty = 999});                      // after the period: nothing
    add({.date = "2025-01-05", .model = "B", .qty = 8, .price = 1});            // movements only before
    GridModel g;
    fill(g, StockSummarySpec(kFrom, kTo, true, paras()));
    // For A: opening 100 × 2 = 200, received 50 × 2 = 100, issued 30 × 3 = 90, closing 120 worth
    // 200 + 100 − 90 = 210. B only moved before March, so only its opening and closing columns
    // show.
    EXPECT_EQ(rows(g, {2, 5, 6, 7, 8, 9, 10, 11, 12}),
              QStringList({"A|100.00|200.00|50.00|100.00|30.00|90.00|120.00|210.00",
                           "B|8.00|8.00|||||8.00|8.00"}));
    const int footer = g.footerRow();
    EXPECT_EQ(g.cell(2, footer), "合计");
    // The footer sums: opening 100 + 8 = 108, closing 120 + 8 = 128, worth 210 + 8 = 218.
    EXPECT_EQ(g.cell(5, footer), "108.00");
    EXPECT_EQ(g.cell(11, footer), "128.00");
    EXPECT_EQ(g.cell(12, footer), "218.00");
    // Two title levels: the four groups over their two columns.
    ASSERT_EQ(g.titleGroups().size(), 4);
    EXPECT_EQ(g.titleGroups()[0].caption, "上期结存");
    EXPECT_EQ(g.titleGroups()[3].firstCol, 11);
    EXPECT_EQ(g.titleGroups()[3].cols, 2);
    EXPECT_EQ(g.cell(5, 0), "数量");
    EXPECT_EQ(g.cell(6, 0), "金额");
}

TEST_F(StockReportTest, SummaryHidesLinesThatCloseAtZeroOnlyWhileAsked) {
    add({.date = "2025-01-05", .model = "GONE", .qty = 10});
    add({.type = 2, .date = "2025-02-05", .model = "GONE", .qty = 10});    // zero before the period
    add({.date = "2025-03-05", .model = "TURN", .qty = 10});
    add({.type = 2, .date = "2025-03-06", .model = "TURN", .qty = 10});    // in and out within it
    add({.date = "2025-05-05", .model = "LATER", .qty = 10});               // only after the period
    add({.date = "2025-03-07", .model = "KEEP", .qty = 1});
    GridModel g;
    fill(g, StockSummarySpec(kFrom, kTo, true, paras()));
    EXPECT_EQ(rows(g, {2}), QStringList({"KEEP"}));
    // Without hiding, GONE, LATER and TURN all close at zero for March and still show; KEEP closes
    // at 1.
    fill(g, StockSummarySpec(kFrom, kTo, false, paras()));
    EXPECT_EQ(rows(g, {2, 11}), QStringList({"GONE|0.00", "KEEP|1.00", "LATER|0.00", "TURN|0.00"}));
}

TEST_F(StockReportTest, SummaryTreatsSpacedTextsAsOneProduct) {
    add({.date = "2025-02-01", .model = "YJV ", .qty = 100, .unit = " 米"});
    add({.type = 2, .date = "2025-03-02", .model = " YJV", .qty = 40, .unit = "米"});
    GridModel g;
    fill(g, StockSummarySpec(kFrom, kTo, true, paras()));
    // The spaced spellings merge into one line: opening 100, issued 40, closing 60.
    EXPECT_EQ(rows(g, {2, 4, 5, 9, 11}), QStringList({"YJV|米|100.00|40.00|60.00"}));
}

TEST_F(StockReportTest, InAndOutPagesGroupByWhatIsNotIgnoredAndShowIssuesPositive) {
    add({.date = "2025-03-02", .qty = 10, .price = 2, .colour = "黑", .stock = "仓库一", .place = "A"});
    add({.date = "2025-03-03", .qty = 5, .price = 2, .colour = "红", .stock = "仓库二", .place = "B"});
    add({.type = 2, .date = "2025-03-04", .qty = 3, .price = 4, .colour = "黑", .stock = "仓库一", .place = "A"});
    add({.type = 2, .date = "2025-03-05", .qty = 2, .price = 4, .colour = "红", .stock = "仓库一", .place = "A"});
    add({.date = "2025-02-28", .qty = 1000}); // before the period
    GridModel g;
    fill(g, StockMovesSpec(StockMove::In, kFrom, kTo, false, false, paras()));
    // Lines are grouped by colour, stock and place; the receipt of 1000 on February 28 falls
    // outside the period.
    EXPECT_EQ(rows(g, {5, 6, 7, 8, 9}), QStringList({"红|仓库二|B|5.00|10.00", "黑|仓库一|A|10.00|20.00"}));
    fill(g, StockMovesSpec(StockMove::In, kFrom, kTo, true, true, paras()));
    EXPECT_EQ(rows(g, {1, 2, 3, 4, 8, 9}), QStringList({"电力电缆|YJV|3*95+1*50|米|15.00|30.00"}));
    EXPECT_EQ(g.columnWidth(5), 0);
    EXPECT_EQ(g.columnWidth(6), 0);
    EXPECT_EQ(g.columnWidth(7), 0);
    // With only the second flag set, the colour column stays. Issues show positive: 2 × 4 = 8 and
    // 3 × 4 = 12, with totals of 5 and 20.
    fill(g, StockMovesSpec(StockMove::Out, kFrom, kTo, false, true, paras()));
    EXPECT_EQ(rows(g, {5, 8, 9}), QStringList({"红|2.00|8.00", "黑|3.00|12.00"}));
    EXPECT_GT(g.columnWidth(5), 0);
    EXPECT_EQ(g.cell(8, g.footerRow()), "5.00");
    EXPECT_EQ(g.cell(9, g.footerRow()), "20.00");
}

TEST_F(StockReportTest, WarningMarksBelowMinimumOrAboveMaximum) {
    product("LOW", "1", 10, -1);
    product("EDGE", "1", 10, 10);
    product("high", "1", -1, 5);
    product("NONE", "1", -1, -1);
    add({.model = "LOW", .spec = "1", .qty = 8});
    add({.model = "EDGE", .spec = "1", .qty = 10});
    add({.model = " HIGH", .spec = "1 ", .qty = 6}); // case and spaces do not matter
    GridModel g;
    fill(g, StockWarningSpec(false, paras()));
    // Below minimum: LOW at 8 is under its 10. EDGE, whose 10 equals both its limits, appears in
    // this list and in the one above.
    EXPECT_EQ(rows(g, {1, 4, 6}), QStringList({"LOW|10.00|8.00", "EDGE|10.00|10.00"}));
    EXPECT_EQ(g.color(1, 1), QColor(Qt::white));
    EXPECT_EQ(g.gradientEnd(3, 1), QColor(0, 0, 255));
    EXPECT_FALSE(g.gradientEnd(3, 2).isValid());
    EXPECT_FALSE(g.footerVisible());
    fill(g, StockWarningSpec(true, paras()));
    // Above maximum: high at 6 is over its 5. It matches the spaced upper-case ledger spelling and
    // shows the product's own spelling.
    EXPECT_EQ(rows(g, {1, 5, 6}), QStringList({"EDGE|10.00|10.00", "high|5.00|6.00"}));
    EXPECT_TRUE(g.gradientEnd(1, 2).isValid());
    EXPECT_FALSE(g.gradientEnd(1, 1).isValid());
}
