/*
 * Checks the stock-on-hand grid that StockQuerySpec builds from the ledger lines added with add.
 * Each test fills a GridModel and reads chosen columns back as one string per data row, joined
 * with '|'. The options hide columns and merge the lines those columns told apart. Zero stock is
 * hidden on request, model and spec filters match their text literally, and an as-of date cuts the
 * ledger.
 */
#include "stock/stockquery.h"
#include "stocktest.h"

namespace {
class StockQueryTest : public StockTest {
protected:
    // Defaults to option 0 with zero stock hidden, no filters and an empty date. The empty date
    // counts every line, as in the as-of test: 100 − 30 − 50 = 20.
    ListSpec spec(int option = 0, bool hideZero = true, QString model = {}, QString specText = {}, QDate asOf = {}) {
        StockQueryOptions o;
        o.option = option;
        o.hideZero = hideZero;
        o.model = model;
        o.spec = specText;
        o.asOf = asOf;
        return StockQuerySpec(o, paras());
    }
};
} // namespace

TEST_F(StockQueryTest, InMinusOutPerReelAndPlaceAndTheOptionsAddUp) {
    add({.qty = 10, .colour = "黑", .pack = "木轴", .batch = "P01", .stock = "仓库一", .place = "A1"});
    add({.type = 2, .qty = 4, .colour = "黑", .pack = "木轴", .batch = "P01", .stock = "仓库一", .place = "A1"});
    add({.qty = 7, .colour = "黑", .pack = "木轴", .batch = "P02", .stock = "仓库二", .place = "B1"});
    add({.qty = 3, .colour = "红", .pack = "盘", .batch = "P02", .stock = "仓库二", .place = "B1"});
    GridModel g;
    fill(g, spec(0));
    // P01 nets 10 − 4 = 6. The two P02 lines differ in colour and pack, so they stay apart at 7
    // and 3, for a total of 16.
    EXPECT_EQ(rows(g, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
              QStringList({"电力电缆|YJV|3*95+1*50|红|盘|3.00|米|P02|仓库二|B1",
                           "电力电缆|YJV|3*95+1*50|黑|木轴|6.00|米|P01|仓库一|A1",
                           "电力电缆|YJV|3*95+1*50|黑|木轴|7.00|米|P02|仓库二|B1"}));
    EXPECT_EQ(g.cell(6, g.footerRow()), "16.00");
    EXPECT_EQ(g.color(1, 1), QColor(205, 205, 205));
    EXPECT_EQ(g.color(6, 1), QColor(255, 255, 155));
    EXPECT_FALSE(g.color(6, g.footerRow()).isValid());

    // Option by option: the hidden columns and the lines they merge.
    const struct {
        int option;
        QList<int> hidden;
        QStringList qty;
    } cases[] = {
        {1, {8}, {"3.00", "6.00", "7.00"}},
        {2, {4, 5}, {"6.00", "10.00"}},
        {3, {9, 10}, {"3.00", "6.00", "7.00"}},
        {4, {4, 5, 8, 9, 10}, {"16.00"}},
    };
    for (const auto& c : cases) {
        fill(g, spec(c.option));
        EXPECT_EQ(rows(g, {6}), c.qty) << c.option;
        for (int col = 1; col <= 10; ++col)
            EXPECT_EQ(g.columnWidth(col) == 0, c.hidden.contains(col)) << c.option << " col " << col;
    }
    // Back to option 0: every column shows again.
    fill(g, spec(0));
    for (int col = 1; col <= 10; ++col) EXPECT_GT(g.columnWidth(col), 0);
}

TEST_F(StockQueryTest, ZeroStockIsHiddenOnlyWhileAskedNegativeStaysAndTheTotalsFollowTheMask) {
    // A nets zero and is hidden. B's 0.004 rounds to 0.00 at two decimals and is hidden too. D's
    // −2 is shown.
    add({.model = "A", .qty = 5});
    add({.type = 2, .model = "A", .qty = 5});
    add({.model = "B", .qty = 0.004}); // shows as 0.00: hidden too
    add({.model = "C", .qty = 0.005}); // shows as 0.01
    add({.type = 2, .model = "D", .qty = 2});
    GridModel g;
    fill(g, spec(4));
    EXPECT_EQ(rows(g, {2, 6}), QStringList({"C|0.01", "D|-2.00"}));
    fill(g, spec(4, false));
    EXPECT_EQ(rows(g, {2, 6}), QStringList({"A|0.00", "B|0.00", "C|0.01", "D|-2.00"}));

    // At three decimals B shows 0.004 and comes back. The footer is 0.004 + 0.005 − 2 = −1.991,
    // with A adding nothing.
    SetParameter(db(), paras(), "数量精度", "0.000");
    fill(g, spec(4));
    EXPECT_EQ(rows(g, {2, 6}), QStringList({"B|0.004", "C|0.005", "D|-2.000"}));
    EXPECT_EQ(g.cell(6, g.footerRow()), "-1.991"); // three decimals from the mask
}

TEST_F(StockQueryTest, FiltersContainTheTypedTextLiterally) {
    for (const char* model : {"YJV", "ZR-YJV", "YJV_22", "YJVX22", "BV%", "BVR", "B'V"}) add({.model = model, .qty = 1});
    GridModel g;
    fill(g, spec(4, true, "JV"));
    // Sorted as folded texts: "yjv_22" before "yjvx22".
    EXPECT_EQ(rows(g, {2}), QStringList({"YJV", "YJV_22", "YJVX22", "ZR-YJV"}));
    // Only YJV_22 matches, so the underscore is not a wildcard; likewise % and the quote below
    // match only themselves.
    fill(g, spec(4, true, "V_2"));
    EXPECT_EQ(rows(g, {2}), QStringList({"YJV_22"}));
    fill(g, spec(4, true, "V%"));
    EXPECT_EQ(rows(g, {2}), QStringList({"BV%"}));
    fill(g, spec(4, true, "'"));
    EXPECT_EQ(rows(g, {2}), QStringList({"B'V"}));
    // All four models containing YJV carry the default spec 3*95+1*50, which contains 95.
    fill(g, spec(4, true, "YJV", "95"));
    EXPECT_EQ(rows(g, {2}).size(), 4);
    fill(g, spec(4, true, "YJV", "120"));
    EXPECT_EQ(rows(g, {2}), QStringList({""})); // nothing: the one empty row
}

TEST_F(StockQueryTest, SpacesAroundModelSpecAndUnitDoNotSplitAProduct) {
    add({.model = "YJV ", .spec = " 3*95", .qty = 10, .unit = "米 "});
    add({.type = 2, .model = "YJV", .spec = "3*95", .qty = 4, .unit = "米"});
    GridModel g;
    fill(g, spec(4));
    EXPECT_EQ(rows(g, {2, 3, 6, 7}), QStringList({"YJV|3*95|6.00|米"}));
}

TEST_F(StockQueryTest, AsOfCountsTheLinesUpToThatDayInclusive) {
    add({.date = "2024-12-20", .qty = 100});
    add({.type = 2, .date = "2024-12-31", .qty = 30});
    add({.type = 2, .date = "2025-01-01", .qty = 50});
    GridModel g;
    fill(g, spec(4, true, {}, {}, QDate(2024, 12, 31)));
    EXPECT_EQ(rows(g, {6}), QStringList({"70.00"}));
    fill(g, spec(4, true, {}, {}, QDate(2024, 12, 30)));
    EXPECT_EQ(rows(g, {6}), QStringList({"100.00"}));
    fill(g, spec(4));
    EXPECT_EQ(rows(g, {6}), QStringList({"20.00"}));
}
