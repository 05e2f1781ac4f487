// The stock bills on the document shape: signs, numbers, checks, bad input, printing.
#include "stockbilltest.h"
#include "support/rowtext.h"

#include "documents/crosstotals.h"
#include "print/dataset.h"

namespace {
// Scans the name/value pairs in order and returns the first match. When the name is absent it
// returns the visible text "<missing>", so a missing name fails the comparison and is not mistaken
// for an expected empty value.
QString variable(const PrintVariables& vars, const QString& name) {
    for (const auto& [n, v] : vars)
        if (n == name) return v;
    return "<missing>";
}
} // namespace

// An out-stock line typed as quantity 5 and price 2 is stored negated: fqty -5, famount -10, ftype
// 2, and FSaleInterID 0 because the line was not imported. The reloaded model, its totals, the
// print variables and the print dataset all show 5 and 10.
TEST_F(StockBillTest, OutStockIsStoredNegatedAndShownAbsoluteEverywhere) {
    auto out = bill(OutStockBillKind());
    EXPECT_EQ(out->title(), " 产品出仓单 - 新增");
    EXPECT_EQ(out->header("fstock"), "成品仓");
    typeLine(*out, 1, "YJV", "3*95+1*50", "5", "2");
    out->setCell("FBatchNo", 1, "P01");
    expectSaved(*out);
    EXPECT_EQ(out->title(), " 产品出仓单 - 编辑");
    // The expected text lists the selected columns in order, separated by '|'.
    EXPECT_EQ(RowText(db(), "select fqty,fprice,famount,ftype,fbatchno,FSaleInterID from cqstockbill"), "-5|2|-10|2|P01|0");
    EXPECT_EQ(out->header("fbillno"), "CC0001");
    // The first out-stock number consumed leaves the out-stock counter at 1, which matches CC0001.
    EXPECT_EQ(text("select fparameter from pisysparameter where fname='单据编号(出仓)'"), "1");

    // A second model reads the stored row back by interId. That way the positive figures come from
    // the conversion on load, not from the first model's cells in memory.
    auto again = std::make_unique<DocumentModel>(OutStockBillKind(), data(), paras());
    ASSERT_TRUE(again->load(out->interId()));
    EXPECT_EQ(again->cell("FQty", 1), "5.00");
    EXPECT_EQ(again->cell("FAmount", 1), "10.00");
    // Totals carry two decimals because StockBillTest sets QtyPrecision and PricePrecision to
    // "0.00".
    EXPECT_EQ(again->totals().qty, "5.00");
    EXPECT_EQ(again->totals().amount, "10.00");

    const PrintVariables vars = again->printVariables();
    // Print variables drop the trailing zeros that the grid shows, so the value is "5" and not
    // "5.00".
    EXPECT_EQ(variable(vars, "总数量"), "5");
    EXPECT_EQ(variable(vars, "总金额"), "10");
    EXPECT_EQ(variable(vars, "大写"), "壹拾元整");
    EXPECT_EQ(variable(vars, "仓库"), "成品仓");
    EXPECT_EQ(variable(vars, "单号"), "CC0001");
    EXPECT_EQ(variable(vars, "公司名称"), "澜川电线电缆有限公司");
    QStringList names;
    for (const auto& v : vars) names << v.first;
    // Only the first seven names are checked, and these seven must come in this order.
    EXPECT_EQ(names.mid(0, 7), QStringList({"仓库", "部门", "备注", "单号", "日期", "制单", "经手"}));
    // The dataset has one record per bill line. The 盘号 field carries the FBatchNo cell.
    const auto rows = again->printDataset();
    ASSERT_EQ(rows->recordCount(), 1);
    rows->first();
    EXPECT_EQ(rows->displayText(rows->fieldIndex("数量")), "5");
    EXPECT_EQ(rows->displayText(rows->fieldIndex("金额")), "10");
    EXPECT_EQ(rows->displayText(rows->fieldIndex("盘号")), "P01");
}

// The in-stock line keeps its positive sign (ftype 1). Both kinds draw interIds from one sequence,
// so the out bill saved second gets 2.
TEST_F(StockBillTest, InStockKeepsItsSignsAndBothKindsShareOneNumberSpace) {
    auto in = bill(InStockBillKind());
    EXPECT_EQ(in->title(), " 产品进仓单 - 新增");
    typeLine(*in, 1, "YJV", "3*95+1*50", "100", "30");
    expectSaved(*in);
    EXPECT_EQ(in->header("fbillno"), "JC0001");
    auto out = bill(OutStockBillKind());
    typeLine(*out, 1, "YJV", "3*95+1*50", "30", "30");
    expectSaved(*out);
    EXPECT_EQ(in->interId(), "1");
    EXPECT_EQ(out->interId(), "2");
    // The sum 100 + (-30) = 70 shows that only the out-stock quantity is stored negated.
    EXPECT_EQ(text("select sum(fqty) from cqstockbill"), "70");
    EXPECT_EQ(text("select group_concat(ftype) from cqstockbill"), "1,2");
    EXPECT_EQ(in->printVariables().at(0).second, "成品仓");
    // The amount is 100 × 30 = 3000, printed without decimals.
    EXPECT_EQ(variable(in->printVariables(), "总金额"), "3000");

    // StockBillKindOf maps an ftype to the kind object itself, so the comparison is by address. An
    // unknown ftype such as 3 gives nullptr.
    EXPECT_EQ(StockBillKindOf(data(), 1), &InStockBillKind());
    EXPECT_EQ(StockBillKindOf(data(), 2), &OutStockBillKind());
    EXPECT_EQ(StockBillKindOf(data(), 3), nullptr);
}

TEST_F(StockBillTest, ResaveKeepsNumbersAndRenumbersLines) {
    auto in = bill(InStockBillKind());
    typeLine(*in, 1, "YJV", "3*95", "1", "1");
    typeLine(*in, 2, "VV", "3*4", "2", "1");
    typeLine(*in, 3, "BV", "2.5", "3", "1");
    expectSaved(*in);
    in->removeLine(1);
    ASSERT_TRUE(in->moveLines(2, 2, -1));
    expectSaved(*in);
    EXPECT_EQ(in->interId(), "1");
    EXPECT_EQ(in->header("fbillno"), "JC0001");
    EXPECT_EQ(text("select group_concat(FEntryID||fxinghao, ',') from (select * from cqstockbill order by FEntryID) s"), "1BV,2VV");
    EXPECT_EQ(text("select fparameter from pisysparameter where fname='单据编号(进仓)'"), "1");
}

// Typed numbers that a stock bill cannot hold are refused with a message; the cell keeps its text.
TEST_F(StockBillTest, BadNumbersAreRefusedInTheCell) {
    // An empty message marks a case the edit accepts. An empty quantity is accepted here and only
    // refused at save.
    struct Case {
        const char* field;
        const char* typed;
        const char* message;  // "" = accepted
    } cases[] = {
        {"FQty", "0", "【数量】必须大于0！"},
        {"FQty", "-3", "【数量】必须大于0！"},
        {"FQty", "abc", "【数量】只能输入数字！"},
        {"FQty", "1,5", "【数量】只能输入数字！"},
        {"FQty", "2", ""},
        {"FQty", "", ""},
        {"FPrice", "-1", "【单价】不能为负数！"},
        {"FPrice", "0", ""},
        {"FAmount", "-10", "【金额】不能为负数！"},
        {"FAmount", "x", "【金额】只能输入数字！"},
    };
    // Each case runs on both kinds, on a fresh bill prefilled with 7.00 / 1.00 / 7.00, so a
    // refused edit can be checked against known cell text.
    for (const DocumentKind* kind : {&InStockBillKind(), &OutStockBillKind()})
        for (const Case& c : cases) {
            auto m = bill(*kind);
            m->setCell("FQty", 1, "7.00");
            m->setCell("FPrice", 1, "1.00");
            m->setCell("FAmount", 1, "7.00");
            const CellOutcome o = m->cellEdited(m->col(c.field), 1, QString::fromUtf8(c.typed));
            const QString want = QString::fromUtf8(c.message);
            // The trace labels each failure with the kind id and the case.
            SCOPED_TRACE(std::string(kind->id.toStdString()) + " " + c.field + "=" + c.typed);
            EXPECT_EQ(o.accepted, want.isEmpty());
            EXPECT_EQ(o.message, want);
            if (!want.isEmpty()) {
                // On a refusal the cell keeps its prefilled text: 1.00 for FPrice, 7.00 for the
                // other fields.
                EXPECT_EQ(m->cell(c.field, 1), QString(c.field) == "FPrice" ? "1.00" : "7.00");
            }
        }
}

// Each refused save must leave the database exactly as it was. A blank, all-space or unknown
// warehouse is reported against field fstock. A line fault is reported with its row number and an
// empty field.
TEST_F(StockBillTest, SaveRefusalsWriteNothing) {
    db().exec("insert into cqstock(FItemID,FName)values(2,'仓库一')");
    // The snapshot is taken after 仓库一 is added, so the comparison covers only the refused saves.
    const QString before = DumpDatabase(db());
    struct Case {
        const char* stock;
        const char* qty;
        const char* message;
        const char* field;
    } cases[] = {
        {"", "5", "必须选择【仓库】！", "fstock"},
        {"  ", "5", "必须选择【仓库】！", "fstock"},
        {"仓库九", "5", "必须选择【仓库】！", "fstock"},
        {"仓库一", "", "第1行【数量】必须大于0！", ""},
        // A number cell filled from elsewhere with something that is not a number.
        {"仓库一", "1,5", "第1行【数量】“1,5”不是有效的数字！", ""},
    };
    for (const Case& c : cases) {
        auto m = bill(InStockBillKind());
        m->setHeader("fstock", QString::fromUtf8(c.stock));
        typeLine(*m, 1, "YJV", "3*95", "1", "2");
        // setCell skips the edit checks, which is how "1,5" reaches the save check.
        m->setCell("FQty", 1, QString::fromUtf8(c.qty));
        const DocumentModel::SaveResult r = m->save();
        EXPECT_FALSE(r.saved) << c.stock << c.qty;
        EXPECT_EQ(r.check.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.check.field, QString::fromUtf8(c.field));
        // A refused save assigns no interId, so the bill is still new.
        EXPECT_TRUE(m->isNew());
    }
    EXPECT_EQ(DumpDatabase(db()), before);

    auto ok = bill(InStockBillKind());
    // The spaces around the name are trimmed before the lookup, and the stored warehouse has none.
    ok->setHeader("fstock", " 仓库一 ");
    typeLine(*ok, 1, "YJV", "3*95", "1", "2");
    expectSaved(*ok);
    EXPECT_EQ(text("select fstock from cqstockbill"), "仓库一");
}

// Bill numbers must be unique across both kinds. The refused out bill keeps CC0001 in storage.
TEST_F(StockBillTest, BillNumberInUseIsRefusedAcrossBothKinds) {
    auto in = bill(InStockBillKind());
    typeLine(*in, 1, "YJV", "3*95", "1", "2");
    expectSaved(*in);
    auto out = bill(OutStockBillKind());
    typeLine(*out, 1, "YJV", "3*95", "1", "2");
    expectSaved(*out);
    out->setHeader("fbillno", "JC0001");
    const DocumentModel::SaveResult r = out->save();
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.check.message, "单号已被使用。单号不允许重复，请更改！");
    EXPECT_EQ(text("select fbillno from cqstockbill where FInterID=2"), "CC0001");
}
