// One product is one product whatever the case of its texts and the spaces around them: the
// same ledger, spelt three ways, through every stock page, the filters and the drop-downs.
#include "stock/stockquery.h"
#include "stock/stockreport.h"
#include "stocktest.h"

namespace {
const QDate kFrom(2025, 3, 1), kTo(2025, 3, 31);

class StockSpellingTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // Stocked in as "YJV", taken out as "yjv", stocked in again as " Yjv " with the place and
        // reel typed in lower case; "bv" and "ZR-YJV" sort before and after it once case is folded
        // (by code points they would come after and before it).
        add({.date = "2025-02-01", .model = "YJV", .qty = 105, .colour = "黑", .batch = "P01", .place = "A1"});
        add({.type = 2, .date = "2025-03-05", .model = "yjv", .qty = 30, .colour = "黑", .batch = "P01", .place = "A1"});
        add({.date = "2025-03-10", .model = " Yjv ", .spec = "3*95+1*50 ", .qty = 20, .colour = "黑", .batch = "p01",
             .place = "a1"});
        add({.date = "2025-03-11", .model = "bv", .spec = "2.5", .qty = 10, .unit = "盘"});
        add({.date = "2025-03-12", .model = "ZR-YJV", .qty = 5});
    }
    ListSpec query(int option, const QString& model = {}, const QString& specText = {}) {
        StockQueryOptions o;
        o.option = option;
        o.model = model;
        o.spec = specText;
        return StockQuerySpec(o, paras());
    }
};
} // namespace

TEST_F(StockSpellingTest, StockQueryHasOneLinePerProductInEveryOptionInFoldedOrder) {
    GridModel g;
    fill(g, query(0));
    // The least spelling of each text is shown: "YJV" of YJV/yjv/Yjv, "A1" of A1/a1, "P01" of P01/p01.
    EXPECT_EQ(rows(g, {2, 3, 4, 6, 8, 10}), QStringList({"bv|2.5||10.00||", "YJV|3*95+1*50|黑|95.00|P01|A1",
                                                         "ZR-YJV|3*95+1*50||5.00||"}));
    for (int option = 1; option <= 4; ++option) {
        fill(g, query(option));
        EXPECT_EQ(rows(g, {2, 6}), QStringList({"bv|10.00", "YJV|95.00", "ZR-YJV|5.00"})) << option;
    }
    EXPECT_EQ(g.cell(6, g.footerRow()), "110.00");
}

TEST_F(StockSpellingTest, FiltersMatchWhateverTheCaseTyped) {
    GridModel g;
    const struct {
        const char* model;
        const char* spec;
        QStringList lines;
    } cases[] = {
        {"yjv", "", {"YJV|95.00", "ZR-YJV|5.00"}},
        {"zr-", "", {"ZR-YJV|5.00"}},
        {"BV", "", {"bv|10.00"}},
        {"Yjv", "+1*50", {"YJV|95.00", "ZR-YJV|5.00"}},
    };
    for (const auto& c : cases) {
        fill(g, query(4, c.model, c.spec));
        EXPECT_EQ(rows(g, {2, 6}), c.lines) << c.model;
    }
}

TEST_F(StockSpellingTest, ReportPagesCountEachProductOnce) {
    GridModel g;
    fill(g, StockSummarySpec(kFrom, kTo, true, paras()));
    // Opening 105, received 20, issued 30, closing 95: one line, not 105 and -30.
    EXPECT_EQ(rows(g, {2, 5, 7, 9, 11}), QStringList({"bv||10.00||10.00", "YJV|105.00|20.00|30.00|95.00",
                                                      "ZR-YJV||5.00||5.00"}));
    fill(g, StockMovesSpec(StockMove::In, kFrom, kTo, false, false, paras()));
    EXPECT_EQ(rows(g, {2, 5, 7, 8}), QStringList({"bv|||10.00", "Yjv|黑|a1|20.00", "ZR-YJV|||5.00"}));
    fill(g, StockMovesSpec(StockMove::Out, kFrom, kTo, true, true, paras()));
    EXPECT_EQ(rows(g, {2, 8}), QStringList({"yjv|30.00"}));

    db().exec("insert into cqproduct(FClassID,FName,FXinghao,FGuige,FUnit,FMinStock,FMaxStock)"
              "values(1,'电缆','yjv','3*95+1*50','米',100,-1)");
    fill(g, StockWarningSpec(false, paras()));
    EXPECT_EQ(rows(g, {1, 6}), QStringList({"yjv|95.00"}));
}

TEST_F(StockSpellingTest, DropDownsOfferEachModelAndSpecOnce) {
    EXPECT_EQ(StockModels(db()), QStringList({"bv", "YJV", "ZR-YJV"}));
    EXPECT_EQ(StockSpecs(db(), " yjv"), QStringList({"3*95+1*50"}));
    EXPECT_EQ(StockSpecs(db(), "BV"), QStringList({"2.5"}));
    EXPECT_EQ(StockSpecs(db(), "VV"), QStringList());
}
