/*
 * Tests the sale bill document model that model(SaleBillKind()) builds. It covers numbering from
 * the 单据编号 counter, saving header and lines into cqsalebill, the checks that refuse a save, and
 * cell edits of price, quantity, amount and personal cost (FGRCB). It also covers number masks on
 * load, header drop-downs, and the print variables and dataset. fill takes each line as model,
 * spec, quantity, price and an optional cost, and stored() reads one saved field back as text, so
 * stored values are compared as strings.
 */
#include "salestest.h"

#include "data/dberror.h"
#include "documents/documentprint.h"
#include "print/dataset.h"

#include <QSqlQuery>

namespace {
class SaleBillTest : public SalesTest {};

// The field name is joined into the SQL, while the two ids are bound as parameters.
QString stored(TfrmData& data, const QString& field, int inter, int entry) {
    return fieldText(data.scalar("select " + field + " from cqsalebill where FInterID=? and FEntryID=?", {inter, entry}));
}
} // namespace

TEST_F(SaleBillTest, NewBillTakesTheSaleCounterAndStoresEveryField) {
    auto b = model(SaleBillKind());
    EXPECT_EQ(b->title(), " 销售(送货)单 - 新增");
    EXPECT_EQ(b->header("fbillno"), "XS0001");
    b->setHeader("fcs", "华东电力");
    b->setHeader("fcontractno", "HT-01");
    b->setHeader("finvoice", "出货已开票");
    // Stored with the outer spaces trimmed and the inner one kept.
    b->setHeader("faddress", "  杭州 滨江  ");
    b->setHeader("fchepai", "FP001");
    b->setHeader("fmemo", "急件");
    b->setHeader("fzhidan", "张三");
    b->setHeader("fjingshou", "李四");
    b->setHeader("fyewuyuan", "王五");
    fill(*b, {{"YJV", "3*95", "100", "85.5", "70"}});
    b->setCell("FColor", 1, "黑");
    b->setCell("FPack", 1, "盘");
    b->setCell("FUnit", 1, "米");
    b->setCell("fcompany", 1, "澜川");
    b->setCell("FDescription", 1, "行备注");
    ASSERT_TRUE(b->save().saved);

    EXPECT_EQ(b->title(), " 销售(送货)单 - 编辑");
    EXPECT_EQ(b->header("fbillno"), "XS0001");
    // The first save moves the counter to 1.
    EXPECT_EQ(text("select fparameter from pisysparameter where fname='单据编号'"), "1");
    const int id = b->interId().toInt();
    // famount 8550 is 100 × 85.5; Fname takes the fixed product name, and the two quote ids and
    // FOutQty are 0.
    const QStringList want = {"XS0001", QDate::currentDate().toString("yyyy-MM-dd"), "华东电力", "HT-01", "杭州 滨江", "FP001",
                              "张三", "李四", "王五", "急件", "电力电缆", "YJV", "3*95", "100", "米", "85.5", "70", "8550",
                              "黑", "盘", "澜川", "行备注", "0", "0", "出货已开票", "0"};
    const QStringList fields = {"fbillno", "FDate", "fcs", "fcontractno", "faddress", "fchepai", "fzhidan", "fjingshou",
                                "fyewuyuan", "fmemo", "Fname", "fxinghao", "fguige", "fqty", "funit", "fprice", "FGRCB",
                                "famount", "fcolor", "fpack", "fcompany", "fdescription", "FQuoteInterID", "FQuoteEntryID",
                                "finvoice", "FOutQty"};
    for (int i = 0; i < fields.size(); ++i) EXPECT_EQ(stored(data(), fields[i], id, 1), want[i]) << fields[i].toStdString();

    // A re-save keeps both numbers; a new bill keeps the invoice state and clears the rest.
    b->setCell("FQty", 1, "90");
    ASSERT_TRUE(b->save().saved);
    EXPECT_EQ(b->interId().toInt(), id);
    EXPECT_EQ(text("select count(*) from cqsalebill"), "1");
    EXPECT_EQ(text("select fparameter from pisysparameter where fname='单据编号'"), "1");
    // Takes the next number from the counter at 1, and keeps only the invoice state from the
    // previous bill.
    b->newDocument();
    EXPECT_EQ(b->header("finvoice"), "出货已开票");
    EXPECT_EQ(b->header("fcontractno"), "");
    EXPECT_EQ(b->header("faddress"), "");
    EXPECT_EQ(b->header("fbillno"), "XS0002");
}

TEST_F(SaleBillTest, ChecksRefuseBeforeAnythingIsWritten) {
    // A dump before the three refused saves, to show none of them writes anything.
    const QString before = DumpDatabase(data());
    auto b = model(SaleBillKind());
    // Blank spaces count as no customer.
    b->setHeader("fcs", "  ");
    fill(*b, {{"YJV", "3*95", "1", "2"}});
    EXPECT_EQ(b->save().check.message, "必须输入【客户名称】！");
    b->setHeader("fcs", "华东电力");
    b->setHeader("fbillno", "");
    EXPECT_EQ(b->save().check.message, "必须输入【单号】！");
    b->newDocument();
    b->setHeader("fcs", "华东电力");
    // A fresh document with a customer but no lines.
    EXPECT_EQ(b->save().check.message, "必须在表格至少录入一个产品！");
    EXPECT_EQ(DumpDatabase(data()), before);
    EXPECT_TRUE(b->isNew());
}

// The cell rules of a sale bill line: the shared quantity and price rules, and a price typed on a
// line without personal cost fills it.
TEST_F(SaleBillTest, PriceFillsThePersonalCostFromTheLatestSaleOfTheProduct) {
    // Two earlier sales of YJV 3*95: the later one (any customer) decides; BVR's last cost was 0.
    auto old = model(SaleBillKind());
    // Sold first with cost 40, and BVR with cost 0.00.
    old->setHeader("fcs", "甲");
    fill(*old, {{"YJV", "3*95", "1", "50", "40"}, {"BVR", "2.5", "1", "3", "0.00"}});
    ASSERT_TRUE(old->save().saved);
    auto later = model(SaleBillKind());
    // Sold later to another customer with cost 45.5, so this cost is the one the first case picks
    // up.
    later->setHeader("fcs", "乙");
    fill(*later, {{"YJV", "3*95", "1", "60", "45.5"}});
    ASSERT_TRUE(later->save().saved);

    struct Case {
        TestLine line;
        QString typedPrice, cost, price;
    } cases[] = {
        {{"YJV", "3*95", "10", ""}, "80", "45.50", "80.00"},      // latest sale line's cost
        {{"YJV", "3*95", "10", "", "39"}, "80", "39", "80.00"},   // a cost of its own stays
        {{"BVR", "2.5", "10", ""}, "3.456", "3.46", "3.46"},      // last cost 0: the price
        {{"VV", "4*10", "10", ""}, "12", "12.00", "12.00"},      // never sold: the price
        {{"", "4*10", "10", ""}, "7", "7.00", "7.00"},           // no model: the price
    };
    for (const Case& c : cases) {
        auto b = model(SaleBillKind());
        fill(*b, {c.line});
        // The case's own cost, empty unless given, is set before the price is typed.
        b->setCell("FGRCB", 1, c.line.cost);
        EXPECT_TRUE(b->cellEdited(b->col("FPrice"), 1, c.typedPrice).accepted);
        EXPECT_EQ(b->cell("FGRCB", 1), c.cost) << c.line.model.toStdString();
        EXPECT_EQ(b->cell("FPrice", 1), c.price);
        // 10 × 3.456 = 34.56, although the price cell shows 3.46.
        EXPECT_EQ(b->cell("FAmount", 1), QString::number(10 * c.typedPrice.toDouble(), 'f', 2));  // the price as typed
    }

    // Quantity: amount first, then the quantity reformatted; a model fills the default unit.
    auto b = model(SaleBillKind());
    // Typing a model fills the unit with DefaultUnitName.
    b->cellEdited(b->col("FXinghao"), 1, "YJV");
    EXPECT_EQ(b->cell("FUnit", 1), paras().DefaultUnitName);
    b->cellEdited(b->col("FPrice"), 1, "2.5");
    b->cellEdited(b->col("FQty"), 1, "3");
    EXPECT_EQ(b->cell("FQty", 1), "3.00");
    // 2.5 × 3.
    EXPECT_EQ(b->cell("FAmount", 1), "7.50");
    EXPECT_EQ(b->totals().amount, "7.50");
    EXPECT_EQ(b->totals().profit, "");
    // An amount typed by hand stays as typed; letters are refused.
    EXPECT_TRUE(b->cellEdited(b->col("FAmount"), 1, "7").accepted);
    EXPECT_EQ(b->cell("FAmount", 1), "7");
    EXPECT_FALSE(b->cellEdited(b->col("FQty"), 1, "三").accepted);
    EXPECT_EQ(b->cell("FQty", 1), "3.00");
}

TEST_F(SaleBillTest, PersonalCostZeroOrEmptyIsSavedAsThePriceWhenTheSwitchIsOn) {
    for (const bool on : {true, false}) {
        // The switch is set before each model is built.
        paras().SaleBillFillsPersonalCost = on ? "1" : "0";
        auto b = model(SaleBillKind());
        b->setHeader("fcs", "华东电力");
        fill(*b, {{"A", "1", "1", "12.5", ""}, {"B", "1", "1", "13", "0"}, {"C", "1", "1", "14", "0.00"},
                  {"D", "1", "1", "", ""}, {"E", "1", "1", "15", " 9 "}});
        ASSERT_TRUE(b->save().saved);
        const int id = b->interId().toInt();
        // When on, an empty cost and a plain 0 are saved as the price (12.5, 13), but 0.00 is
        // saved as 0; line D has no price, so 0; " 9 " is saved trimmed.
        const QStringList want = on ? QStringList{"12.5", "13", "0", "0", "9"} : QStringList{"0", "0", "0", "0", "9"};
        for (int e = 1; e <= 5; ++e) EXPECT_EQ(stored(data(), "FGRCB", id, e), want[e - 1]) << on << e;
        // The grid shows what was written.
        EXPECT_EQ(b->cell("FGRCB", 1), on ? "12.5" : "");
        EXPECT_EQ(b->cell("FGRCB", 4), on ? "0" : "");
        // The 0.00 typed on line C stays in the grid either way.
        EXPECT_EQ(b->cell("FGRCB", 3), "0.00");
    }
}

TEST_F(SaleBillTest, LoadShowsNumbersWithTheirMasksAlsoWhenZero) {
    auto b = model(SaleBillKind());
    b->setHeader("fcs", "华东电力");
    b->setHeader("finvoice", "已出货没开票");
    // Quantity 0 and a price with three decimals test the masks.
    fill(*b, {{"YJV", "3*95", "0", "12.345", "3"}});
    ASSERT_TRUE(b->save().saved);
    auto loaded = std::make_unique<DocumentModel>(SaleBillKind(), data(), paras());
    ASSERT_TRUE(loaded->load(b->interId()));
    EXPECT_EQ(loaded->header("finvoice"), "已出货没开票");
    EXPECT_EQ(loaded->cell("FQty", 1), "0.00");
    // 12.345 shown with two decimals.
    EXPECT_EQ(loaded->cell("FPrice", 1), "12.35");
    // 0 × 12.345 is shown as 0.00.
    EXPECT_EQ(loaded->cell("FAmount", 1), "0.00");
    EXPECT_EQ(loaded->cell("FGRCB", 1), "3.00");
    EXPECT_EQ(loaded->cell("FQuoteInterID", 1), "0");
    EXPECT_TRUE(loaded->lines().isColumnReadOnly(loaded->col("FQuoteInterID")));
    EXPECT_TRUE(loaded->lines().isColumnReadOnly(loaded->col("FQuoteEntryID")));
}

TEST_F(SaleBillTest, DropDownsOfTheHeader) {
    // The contract drop-down comes from these quotes; the bills below have none.
    makeQuote("甲", "HT-2", {{"YJV", "3*95", "1", "1"}});
    makeQuote("甲", "", {{"YJV", "3*95", "1", "1"}});
    makeQuote("乙", "HT-1", {{"YJV", "3*95", "1", "1"}});
    // 甲 gets two distinct addresses plus an empty one.
    for (const auto& [customer, address] : {std::pair{"甲", "杭州"}, {"甲", ""}, {"甲", "宁波"}, {"乙", "上海"}}) {
        auto b = model(SaleBillKind());
        b->setHeader("fcs", customer);
        b->setHeader("faddress", address);
        fill(*b, {{"YJV", "3*95", "1", "1"}});
        ASSERT_TRUE(b->save().saved);
    }
    auto b = model(SaleBillKind());
    // Each contract once, and the quote without a contract adds nothing.
    EXPECT_EQ(b->headerItems("fcontractno"), QStringList({"HT-1", "HT-2"}));
    EXPECT_EQ(b->headerItems("finvoice"), QStringList({"出货已开票", "已出货没开票"}));
    EXPECT_EQ(CustomerAddresses(data(), "甲"), QStringList({"宁波", "杭州"}));
    // An empty customer gives no addresses.
    EXPECT_EQ(CustomerAddresses(data(), ""), QStringList());
    b->setHeader("fcs", "乙");
    // Setting the customer switches the address items to that customer's.
    EXPECT_EQ(b->headerItems("faddress"), QStringList({"上海"}));
}

TEST_F(SaleBillTest, PrintVariablesAndLinesKeepEveryCharacter) {
    // A quote, double quotes, %, _, a backslash and a character outside the BMP must come back
    // unchanged.
    const QString odd = QStringLiteral("O'Neil \"50%\" a_b \\ 😀");
    // A customer row with phone, fax and address, the source of the 客户电话, 客户传真 and 客户地址 variables.
    data().exec("insert into picuslink(FItemID,FParentID,FName,fphone,ffax,faddress,FHide) values(90,1,?,'0571-1','0571-2','杭州',0)",
                {odd});
    auto b = model(SaleBillKind());
    b->setHeader("fcs", odd);
    b->setHeader("fcontractno", odd);
    b->setHeader("faddress", odd);
    b->setHeader("fchepai", "FP-1");
    b->setHeader("fmemo", odd);
    b->setHeader("FDate", "2024-02-29");
    b->setHeader("fzhidan", "制");
    b->setHeader("fjingshou", "经");
    b->setHeader("fyewuyuan", "业");
    fill(*b, {{odd, "3*95", "2", "10.5"}, {"BVR", "2.5", "3", "1"}});
    b->setCell("FDescription", 1, odd);
    ASSERT_TRUE(b->save().saved);

    const PrintVariables vars = b->printVariables();
    QStringList names;
    for (const auto& v : vars) names << v.first;
    const QStringList head = {"客户", "合同号", "送货地址", "车牌", "备注", "单号", "日期", "制单", "经手", "业务员",
                              "客户电话", "客户传真", "客户地址"};
    EXPECT_EQ(names.mid(0, head.size()), head);
    EXPECT_EQ(names.mid(names.size() - 3), QStringList({"总数量", "总金额", "大写"}));
    // None of these names may appear among the sale bill's variables.
    for (const char* absent : {"有效日期", "竞争对手", "材料价格"}) EXPECT_FALSE(names.contains(absent));
    const auto value = [&](const QString& n) {
        for (const auto& v : vars)
            if (v.first == n) return v.second;
        // A name that is missing yields a marker that no expected value matches.
        return QString("<none>");
    };
    EXPECT_EQ(value("客户"), odd);
    EXPECT_EQ(value("备注"), odd);
    EXPECT_EQ(value("车牌"), "FP-1");
    EXPECT_EQ(value("日期"), "2024-02-29");
    EXPECT_EQ(value("客户电话"), "0571-1");
    // 2 + 3 pieces; the amount is 2 × 10.5 + 3 × 1 = 24.
    EXPECT_EQ(value("总数量"), "5");
    EXPECT_EQ(value("总金额"), "24");
    EXPECT_EQ(value("大写"), "贰拾肆元整");

    std::unique_ptr<Dataset> rows = b->printDataset();
    // One record per bill line, in line order.
    ASSERT_EQ(rows->recordCount(), 2);
    rows->first();
    EXPECT_EQ(rows->displayText(rows->fieldIndex("型号")), odd);
    EXPECT_EQ(rows->displayText(rows->fieldIndex("行备注")), odd);
    EXPECT_EQ(rows->displayText(rows->fieldIndex("行号")), "1");
}
