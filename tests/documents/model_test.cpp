// The quote's line rules, the Enter rule and the line commands, on the document model alone.

#include "documenttest.h"

#include "common/gridmodel.h"
#include "data/dberror.h"
#include "documents/documentlists.h"
#include "sales/salebillkind.h"

#include <QDate>

namespace {
using Cells = QList<QPair<const char*, QString>>;

struct RuleCase {
    const char* name;
    Cells before;
    const char* field;
    QString typed;
    Cells after;        // cells checked afterwards (others may be anything)
    bool accepted = true;
};

class QuoteRules : public DocumentTest, public ::testing::WithParamInterface<RuleCase> {};
} // namespace

// Each case first writes its `before` cells in list order, then types one value into one field, so
// only that single edit's accepted flag and follow-on cells are judged. The outcome's message is
// printed when acceptance differs, and only the cells listed in `after` are compared; any others
// may hold anything.
TEST_P(QuoteRules, EditedCellAndWhatFollows) {
    const RuleCase& c = GetParam();
    for (const auto& [f, v] : c.before) set(f, v);
    const CellOutcome out = edit(c.field, c.typed);
    EXPECT_EQ(out.accepted, c.accepted) << out.message.toStdString();
    for (const auto& [f, v] : c.after) EXPECT_EQ(cell(f), v) << c.name << ": " << f;
}

// The name lambda gives each case its own test name, so case names must stay unique and be valid
// identifiers. The expected figures fit these rules. Cost margin = (personal cost − structural
// cost) / personal cost. Quote margin = (price − personal cost) / price. Profit = (price −
// personal cost) × quantity. Example: structural cost 8 with a cost margin of 20% gives personal
// cost 8 / 0.8 = 10.00. A price of 12 then gives (12 − 10) / 12 = 16.67 and profit (12 − 10) × 2 =
// 4.00. Likewise 12.345 rounds to 12.35, which gives 24.70, 19.03 and 4.70.
INSTANTIATE_TEST_SUITE_P(
    Quote, QuoteRules,
    ::testing::Values(
        RuleCase{"QuantityGivesAmountAndProfit", {{"FPrice", "5.00"}, {"FGRCB", "4"}}, "FQty", "10",
                 {{"FQty", "10.00"}, {"FAmount", "50.00"}, {"FRL", "10.00"}}},
        RuleCase{"EmptyQuantityEmptiesAmount", {{"FQty", "3.00"}, {"FAmount", "15.00"}, {"FPrice", "5.00"}, {"FGRCB", "4"}},
                 "FQty", "", {{"FQty", ""}, {"FAmount", ""}, {"FRL", "0.00"}}},
        RuleCase{"QuantityWithoutPriceKeepsProfit", {{"FRL", "7.00"}}, "FQty", "2", {{"FRL", "7.00"}, {"FAmount", "0.00"}}},
        RuleCase{"PersonalCostGivesMargins", {{"FJGCB", "3"}, {"FPrice", "5"}, {"FQty", "10"}}, "FGRCB", "4",
                 {{"FGRCB", "4"}, {"FCBMLL", "25.00"}, {"FBJMLL", "20.00"}, {"FRL", "10.00"}}},
        RuleCase{"ZeroPersonalCostClearsWhatFollowsFromIt",
                 {{"FGRCB", "4"}, {"FCBMLL", "25.00"}, {"FBJMLL", "20.00"}, {"FRL", "10.00"}}, "FGRCB", "0",
                 {{"FGRCB", ""}, {"FCBMLL", ""}, {"FBJMLL", ""}, {"FRL", ""}}},
        RuleCase{"CostMarginWithPercentSign", {{"FJGCB", "8"}, {"FPrice", "12"}, {"FQty", "2"}}, "FCBMLL", "20%",
                 {{"FGRCB", "10.00"}, {"FBJMLL", "16.67"}, {"FRL", "4.00"}, {"FCBMLL", "20.00"}}},
        RuleCase{"CostMarginWithoutStructuralCostEmptiesPersonalCost", {{"FGRCB", "9"}, {"FPrice", "12"}}, "FCBMLL", "10",
                 {{"FGRCB", ""}, {"FBJMLL", ""}, {"FCBMLL", "10.00"}}},
        RuleCase{"CostMarginOf100ClearsOnlyItself", {{"FJGCB", "8"}, {"FGRCB", "9"}}, "FCBMLL", "100",
                 {{"FCBMLL", ""}, {"FGRCB", "9"}}},
        RuleCase{"QuoteMarginAbove100ClearsOnlyItself", {{"FGRCB", "8"}, {"FPrice", "9"}}, "FBJMLL", "150%",
                 {{"FBJMLL", ""}, {"FPrice", "9"}}},
        RuleCase{"ZeroPriceClearsPriceMarginAmountProfit",
                 {{"FPrice", "5"}, {"FBJMLL", "20.00"}, {"FAmount", "50.00"}, {"FRL", "10.00"}, {"FQty", "10"}}, "FPrice", "0",
                 {{"FPrice", ""}, {"FBJMLL", ""}, {"FAmount", ""}, {"FRL", ""}, {"FQty", "10"}}},
        RuleCase{"PriceRoundsHalfAwayAndGivesTheRest", {{"FQty", "2"}, {"FGRCB", "10"}}, "FPrice", "12.345",
                 {{"FPrice", "12.35"}, {"FAmount", "24.70"}, {"FBJMLL", "19.03"}, {"FRL", "4.70"}}},
        RuleCase{"QuoteMarginGivesPrice", {{"FGRCB", "8"}, {"FQty", "3"}}, "FBJMLL", "20",
                 {{"FPrice", "10.00"}, {"FAmount", "30.00"}, {"FRL", "6.00"}, {"FBJMLL", "20.00"}}},
        RuleCase{"QuoteMarginWithoutPersonalCostEmptiesPrice", {{"FPrice", "10"}, {"FQty", "3"}}, "FBJMLL", "20",
                 {{"FPrice", ""}, {"FAmount", ""}, {"FRL", ""}}},
        RuleCase{"LonePercentSignCountsZero", {{"FGRCB", "8"}}, "FBJMLL", "%", {{"FPrice", "8.00"}, {"FBJMLL", "0.00"}}},
        // Bad input: refused, the cell keeps its text, nothing else moves.
        RuleCase{"LettersInQuantity", {{"FQty", "3.00"}, {"FPrice", "5"}}, "FQty", "abc", {{"FQty", "3.00"}, {"FAmount", ""}}, false},
        RuleCase{"GroupSeparatorInQuantity", {{"FQty", "3.00"}}, "FQty", "1,000", {{"FQty", "3.00"}}, false},
        RuleCase{"LoneMinusInPrice", {{"FPrice", "5.00"}}, "FPrice", "-", {{"FPrice", "5.00"}}, false},
        RuleCase{"DoublePercentInMargin", {{"FGRCB", "8"}}, "FBJMLL", "12%%", {{"FBJMLL", ""}, {"FPrice", ""}}, false},
        RuleCase{"HugeQuantity", {{"FQty", "1.00"}}, "FQty", "1e300", {{"FQty", "1.00"}}, false},
        RuleCase{"AmountBeyondWhatCanBeHeld", {{"FQty", "9999999"}, {"FAmount", "5.00"}}, "FPrice", "9999999",
                 {{"FPrice", ""}, {"FAmount", "5.00"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The prior quote's fifth line field, 190, is the personal cost quoted to 华南电力. The new quote's
// lines should pick it up once both model and spec are known.
TEST_F(DocumentTest, ModelAndSpecBringUnitCostsAndLastPersonalCost) {
    BuildQuote({QStringLiteral("华南电力"), QString(), QStringLiteral("2025-01-02"),
                {{QStringLiteral("YJV"), QStringLiteral("3*95"), QStringLiteral("1"), QStringLiteral("200"), QStringLiteral("190")}}});
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    // The model alone fills the unit from the default parameters, but the costs wait for the spec.
    edit("FXinghao", "YJV");
    EXPECT_EQ(cell("FUnit"), paras().DefaultUnitName);
    EXPECT_EQ(cell("FJGCB"), "") << "no cost before the spec";
    edit("FGuige", "3*95");
    EXPECT_EQ(cell("FJGCB"), "185.00");
    EXPECT_EQ(cell("FMaterialPrice"), "铜:60,PVC:10");
    EXPECT_EQ(cell("FGRCB"), "190") << "the last personal cost quoted to this customer";
    // Another customer has no history; an unknown product has no cost.
    quote->setHeader("fcs", QStringLiteral("别的客户"));
    edit("FGuige", "3*95", 2);
    edit("FXinghao", "XYZ", 2);
    EXPECT_EQ(cell("FJGCB", 2), "");
    EXPECT_EQ(cell("FGRCB", 2), "");
}

// Price 250 and personal cost 200 are typed, so both are meant to survive the recalculation. Only
// the structural cost, the cost margin and the material-price text follow the new copper price.
TEST_F(DocumentTest, RecalcFollowsMaterialPricesAndKeepsPriceAndCost) {
    line(1, "YJV", "3*95", "10", "250");
    edit("FGRCB", "200");
    EXPECT_EQ(cell("FCBMLL"), "7.50");  // (200-185)/200
    db().exec("update cqmaterial set FPrice=70 where FItemID=2");  // copper up: 215.00
    // The material price was changed straight in the table, not through the model, so RecalcQuote
    // has to read the prices again. The cost margin becomes (200 − 215) / 200 = −7.50. Quote
    // margin and profit stay (250 − 200) / 250 = 20.00 and (250 − 200) × 10 = 500.00.
    RecalcQuote(*quote);
    EXPECT_EQ(cell("FJGCB"), "215.00");
    EXPECT_EQ(cell("FCBMLL"), "-7.50");
    EXPECT_EQ(cell("FBJMLL"), "20.00");
    EXPECT_EQ(cell("FRL"), "500.00");
    EXPECT_EQ(cell("FGRCB"), "200");
    EXPECT_EQ(cell("FPrice"), "250.00");
    EXPECT_EQ(cell("FMaterialPrice"), "铜:70,PVC:10");
}

TEST_F(DocumentTest, TotalsAndCapitals) {
    line(1, "YJV", "3*95", "10", "250.10");
    line(2, "VV", "4*25", "0.5", "0.1");
    edit("FGRCB", "240", 1);
    const auto t = quote->totals();
    EXPECT_EQ(t.qty, "10.50");
    EXPECT_EQ(t.amount, "2501.05");
    EXPECT_EQ(t.profit, "101.00");
    EXPECT_EQ(t.capitals, "贰仟伍佰零壹元零伍分");
}

TEST_F(DocumentTest, EnterSkipsNarrowColumnsAndWrapsToTheNextLine) {
    GridModel& g = quote->lines();
    const int name = quote->col("FName"), model = quote->col("FXinghao"), spec = quote->col("FGuige");
    EXPECT_EQ(quote->nextCell(name, 1), QPoint(model, 1));
    // A column four wide counts as narrow. Narrowing FColor makes Enter from the spec land on
    // FPack.
    g.setColumnWidth(quote->col("FColor"), 4);
    EXPECT_EQ(quote->nextCell(spec, 1), QPoint(quote->col("FPack"), 1));
    // From the last column of the last line: a new line, at the product name.
    const int rows = quote->lastRow();
    // Enter from the last column of the last line appends a line. The new line's column 0 carries
    // its line number.
    EXPECT_EQ(quote->nextCell(quote->col("FMaterialPrice"), rows), QPoint(name, rows + 1));
    EXPECT_EQ(quote->lastRow(), rows + 1);
    EXPECT_EQ(g.cell(0, rows + 1), QString::number(rows + 1));
    // With the name hidden, the model.
    g.setColumnWidth(name, 0);
    EXPECT_EQ(quote->nextCell(quote->col("FMaterialPrice"), 1), QPoint(model, 2));
}

// The fixture's quote starts with two lines. Removing both still leaves one line, because the grid
// never drops its last data line.
TEST_F(DocumentTest, LineCommandsKeepOneLine) {
    ASSERT_EQ(quote->lastRow(), 2);
    quote->removeLine(1);
    quote->removeLine(1);
    EXPECT_EQ(quote->lastRow(), 1) << "the grid keeps one data line";
    line(1, "A", "1", "1", "1");
    line(2, "B", "2", "1", "1");
    line(3, "C", "3", "1", "1");
    EXPECT_TRUE(quote->moveLines(2, 3, -1));
    EXPECT_EQ(cell("FXinghao", 1), "B");
    EXPECT_EQ(cell("FXinghao", 2), "C");
    EXPECT_FALSE(quote->moveLines(1, 1, -1));
    EXPECT_FALSE(quote->moveLines(3, 3, 1));
    // Removing C leaves B, A. A is renumbered to "2" in column 0, and the amount is 1 × 1 + 1 × 1
    // = 2.00.
    quote->removeLine(2);
    EXPECT_EQ(cell("FXinghao", 2), "A");
    EXPECT_EQ(quote->lines().cell(0, 2), "2");
    EXPECT_EQ(quote->totals().amount, "2.00") << "a removed line leaves the totals at once";
}

// addProduct returns the line it filled, which is the one after the last filled line, and returns
// 0 for an unknown product id.
TEST_F(DocumentTest, PickedProductsFillTheLineAfterTheLastFilled) {
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    EXPECT_EQ(quote->addProduct(1), 1);
    EXPECT_EQ(cell("FBianma"), "P001");
    EXPECT_EQ(cell("FPrice"), "300");
    EXPECT_EQ(cell("FJGCB"), "185.00");
    EXPECT_EQ(cell("FQty"), "") << "no quantity without barcode entry";
    EXPECT_EQ(quote->addProduct(1), 2) << "a product picked twice arrives twice";
    EXPECT_EQ(quote->lastRow(), 2);
    EXPECT_EQ(quote->addProduct(999), 0);
    // With barcode entry on, a picked product comes with quantity 1, so its amount equals its
    // price. Product 3 gives 90.00.
    paras().BarcodeEnabled = "1";
    EXPECT_EQ(quote->addProduct(3), 3);
    EXPECT_EQ(cell("FQty", 3), "1.00");
    EXPECT_EQ(cell("FAmount", 3), "90.00");
    EXPECT_EQ(quote->addProduct(4), 4);
    EXPECT_EQ(cell("FAmount", 4), "") << "no factory price, no amount";
}

// Moving FQty's grid setting to another index makes layOut throw an AppError, not lay out a
// shifted grid. The message names the column position where FQty was expected.
TEST_F(DocumentTest, SettingsThatListOtherColumnsAreRefusedByName) {
    db().exec("update picxGridsetting set findex=99 where ftablename='cqsalequote' and ffieldname='FQty'");
    DocumentModel other(QuoteKind(), db(), paras());
    try {
        other.layOut();
        FAIL() << "laid out on shifted settings";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("第9列应为“FQty”")) << e.message().toStdString();
    }
}

// The competitor field survives newDocument while the memo is cleared. The customer comes from the
// default in the parameters, and the valid date is today plus seven days.
TEST_F(DocumentTest, NewDocumentHeader) {
    paras().DefaultCustomer = QStringLiteral("华南电力");
    quote->setHeader("FChallenge", QStringLiteral("对手公司"));
    quote->setHeader("fmemo", QStringLiteral("旧备注"));
    quote->newDocument();
    EXPECT_EQ(quote->header("fcs"), QStringLiteral("华南电力"));
    EXPECT_EQ(quote->header("FChallenge"), QStringLiteral("对手公司")) << "the competitor stays";
    EXPECT_EQ(quote->header("fmemo"), "");
    EXPECT_EQ(quote->header("FDate"), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(quote->header("FValidDate"), QDate::currentDate().addDays(7).toString("yyyy-MM-dd"));
    // BJ0001 is only displayed, so the counter asserted below stays 0 until a save.
    EXPECT_EQ(quote->header("fbillno"), "BJ0001");
    EXPECT_EQ(quote->title(), QStringLiteral(" 销售(报价)单 - 新增"));
    EXPECT_EQ(counter(), 0) << "showing a number does not take it";
}

// History rows come newest first. The ratio compares the typed price with the latest one: (275 −
// 250) / 250 = 10.00%. A price of "0" gives no ratio, and a product never quoted gives no rows.
TEST_F(DocumentTest, PriceHistoryAndRatio) {
    BuildQuote({QStringLiteral("甲"), QString(), QStringLiteral("2025-01-01"), {{"YJV", "3*95", "1", "200"}}});
    BuildQuote({QStringLiteral("乙"), QString(), QStringLiteral("2025-02-01"), {{"YJV", "3*95", "1", "250"}}});
    const auto h = quote->priceHistory("YJV", "3*95", "275");
    ASSERT_EQ(h.rows.size(), 2);
    EXPECT_EQ(h.rows.at(0), qMakePair(QString("2025-02-01"), QString("250")));
    EXPECT_EQ(h.ratio, QStringLiteral("价格比率: 10.00%"));
    EXPECT_EQ(quote->priceHistory("YJV", "3*95", "0").ratio, "");
    EXPECT_TRUE(quote->priceHistory("VV", "1", "5").rows.isEmpty());
}

// Earlier lines are found by model, spec and customer whatever their case and surrounding spaces,
// as the lists group them: "yjv " typed on a line finds what was quoted and sold as "YJV".
TEST_F(DocumentTest, LookupsOfEarlierLinesFoldCaseAndSpaces) {
    BuildQuote({QStringLiteral("华南电力"), QString(), QStringLiteral("2025-01-02"),
                {{QStringLiteral("YJV"), QStringLiteral("3*95"), QStringLiteral("1"), QStringLiteral("200"), QStringLiteral("190")}}});
    BuildQuote({QStringLiteral("别的客户"), QString(), QStringLiteral("2025-01-03"),
                {{QStringLiteral("yjv "), QStringLiteral("3*95"), QStringLiteral("1"), QStringLiteral("210")}}});
    // The search is written "yjv" with a padded spec, yet it still finds 190 under 华南电力. The quote
    // to the other customer with "yjv " does not interfere.
    EXPECT_EQ(LastPersonalCost(db(), "yjv", " 3*95 ", QStringLiteral("华南电力")), "190");
    // The history covers every customer, so both quotes count despite their differing case and
    // spaces.
    EXPECT_EQ(quote->priceHistory("Yjv", "3*95 ", "0").rows.size(), 2);
    // The raw insert gives a sale line with personal cost 77 and no header. LatestSalePersonalCost
    // finds it with a lowercase model and a padded spec.
    db().exec("insert into cqsalebill(FInterID,FEntryID,fxinghao,fguige,FGRCB) values(9,1,'YJV','3*95',77)");
    EXPECT_EQ(LatestSalePersonalCost(db(), "yjv", " 3*95"), 77);
    // "YJV" and "yjv " fold into one distinct value. The spec list filtered by " YJV" also finds
    // "3*95".
    EXPECT_EQ(DistinctValues(db(), "cqsalequote", "fxinghao"), QStringList({"YJV"}));
    EXPECT_EQ(DistinctValues(db(), "cqsalequote", "fguige", "fxinghao", " YJV"), QStringList({"3*95"}));
}

// What a close asks about: the document as loaded, saved or made new is unchanged; every edit a
// clerk makes, by whatever path, changes it.
TEST_F(DocumentTest, EditsMarkTheDocumentChangedUntilItIsSavedLoadedOrNew) {
    EXPECT_FALSE(quote->isModified()) << "a new quote";
    const int id = BuildQuote({QStringLiteral("华南电力"), "HT-1", "2025-03-01",
                               {{"YJV", "3*95", "10", "250"}, {"VV", "4*25", "5", "90"}}});
    struct Case {
        const char* what;
        std::function<void(DocumentModel&)> act;
        bool changes;
    };
    const Case cases[] = {
        {"a header field typed", [](DocumentModel& m) { m.setHeader("fcs", QStringLiteral("别的客户")); }, true},
        {"a date changed", [](DocumentModel& m) { m.setHeader("FDate", "2025-03-02"); }, true},
        {"a header field set to what it holds", [](DocumentModel& m) { m.setHeader("FCS", QStringLiteral("华南电力")); }, false},
        {"a quantity typed", [](DocumentModel& m) { m.cellEdited(m.col("FQty"), 1, "12"); }, true},
        {"a refused number", [](DocumentModel& m) { m.cellEdited(m.col("FQty"), 1, "abc"); }, false},
        {"a product picked", [](DocumentModel& m) { m.addProduct(3); }, true},
        {"an empty line added", [](DocumentModel& m) { m.appendLine(); }, false},
        {"a filled line removed", [](DocumentModel& m) { m.removeLine(1); }, true},
        {"lines moved", [](DocumentModel& m) { m.moveLines(1, 1, 1); }, true},
        {"lines brought in", [](DocumentModel& m) { m.setCell("FDescription", 2, QStringLiteral("引入")); }, true},
    };
    // Each case reloads the same quote, so each starts unmodified and its effect is judged alone.
    // Setting "FCS" to the value it already holds, a refused number and an empty line added leave
    // the document unchanged.
    for (const Case& c : cases) {
        ASSERT_TRUE(quote->load(QString::number(id)));
        EXPECT_FALSE(quote->isModified()) << "loaded, before " << c.what;
        c.act(*quote);
        EXPECT_EQ(quote->isModified(), c.changes) << c.what;
    }

    // A refused save keeps the changes unsaved; a save, a new document and a load end them.
    quote->setHeader("fcs", QString());
    // An empty customer makes the save refuse, and the edits stay marked as unsaved.
    ASSERT_FALSE(quote->save().saved);
    EXPECT_TRUE(quote->isModified());
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    ASSERT_TRUE(quote->save().saved);
    EXPECT_FALSE(quote->isModified());
    quote->setHeader("fmemo", QStringLiteral("改"));
    // newDocument drops the unsaved memo edit together with the modified mark.
    quote->newDocument();
    EXPECT_FALSE(quote->isModified());
}

// The personal cost a line takes is the customer's as the header holds it now, not as stored.
TEST_F(DocumentTest, PersonalCostFollowsTheCustomerOfTheHeaderAsItIsNow) {
    // The quote is stored under 甲, whose last personal cost is 190. The header is switched to 乙
    // without saving, so the new line must take 乙's 150.
    paras().QuoteTakesPersonalCost = "1";
    BuildQuote({QStringLiteral("甲"), QString(), "2025-01-02", {{"YJV", "3*95", "1", "200", "190"}}});
    BuildQuote({QStringLiteral("乙"), QString(), "2025-01-03", {{"YJV", "3*95", "1", "200", "150"}}});
    const int id = BuildQuote({QStringLiteral("甲"), QString(), "2025-01-04", {{"VV", "4*25", "1", "90"}}});
    ASSERT_TRUE(quote->load(QString::number(id)));
    quote->setHeader("fcs", QStringLiteral("乙"));
    quote->appendLine();
    edit("FXinghao", "YJV", 2);
    edit("FGuige", "3*95", 2);
    EXPECT_EQ(cell("FGRCB", 2), "150");
}
