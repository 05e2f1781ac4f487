/*
 * Tests the product catalogue logic on ProductTest's database: naming rules and delete refusals
 * for classes and sub-classes, the ordered checks in SaveProduct, duplicate model-and-spec and
 * barcode handling, product numbering after deletes, and the search SQL. The save functions return
 * a message that is empty on success; SaveProduct also returns whether it saved, which field to
 * focus and the new id, and takes a callback that answers the duplicate question. The record
 * helper builds a product that passes every check, so each case can break one field at a time.
 */
#include "producttest.h"
#include "support/rowtext.h"

#include "common/textutil.h"

#include <QSqlQuery>

namespace {
// Only the four required fields are filled; prices, stock limits, code and barcode stay empty.
ProductRecord record(const QString& model, const QString& spec) {
    ProductRecord r;
    r.name = "电缆";
    r.xinghao = model;
    r.guige = spec;
    r.unit = "米";
    return r;
}
} // namespace

TEST_F(ProductTest, ClassNamesAndDeletes) {
    const int power = addTopClass("电力电缆");
    const int control = addTopClass("控制电缆");
    EXPECT_EQ(power, 1);
    // The name is trimmed before the uniqueness check, so padding does not make a new name; a name
    // of spaces only counts as missing.
    EXPECT_EQ(SaveProductClass(db(), 0, " 电力电缆 "), "【大类名称】已经使用，请重新输入！");
    EXPECT_EQ(SaveProductClass(db(), 0, "  "), "必须输入【大类名称】！");
    // Saving a class under its own id with its own name is no clash.
    EXPECT_EQ(SaveProductClass(db(), power, "电力电缆"), ""); // its own name
    const int yjv = addSubClass(power, "YJV");
    EXPECT_EQ(text("select FIndex from cqproductclass where FClassID=?", {yjv}), "1");
    bool tree = false;
    // Sub-class names must be unique across all parents: YJV under another top class is refused.
    EXPECT_EQ(SaveProductSubClass(db(), 0, control, "YJV", &tree), "【电缆分类】已经使用，请重新输入！");
    EXPECT_EQ(SaveProductSubClass(db(), 0, 0, "KVV", &tree), "必须选择【电缆大类】！");
    // The flag passed by pointer is expected to be set after these refusals.
    EXPECT_TRUE(tree);
    EXPECT_EQ(SaveProductSubClass(db(), 0, control, "", &tree), "必须输入【电缆分类】！");
    // A sub-class may reuse a top-level class name, and the flag pointer may be left out.
    EXPECT_EQ(SaveProductSubClass(db(), 0, control, "电力电缆"), ""); // may share a top-level name
    // Moving a sub-class to another parent.
    EXPECT_EQ(SaveProductSubClass(db(), yjv, control, "YJV"), "");
    EXPECT_EQ(text("select FParentID from cqproductclass where FClassID=?", {yjv}), QString::number(control));

    EXPECT_EQ(ProductClassDeleteRefusal(db(), control, "控制电缆"), "电缆大类【控制电缆】下存在电缆分类，不能删除此电缆大类！");
    const int hidden = addProduct(yjv, "YJV", "1*1");
    // Hiding the product does not free its sub-class for deletion.
    db().exec("update cqproduct set FHide=1 where FModelID=?", {hidden});
    EXPECT_EQ(ProductClassDeleteRefusal(db(), yjv, "YJV"), "电缆分类【YJV】下存在电缆规格，不能删除此电缆分类！");
    addProduct(power, "BV", "1.5"); // directly under a top-level class
    // A top class with a product directly under it is refused with the sub-class wording.
    EXPECT_EQ(ProductClassDeleteRefusal(db(), power, "电力电缆"), "电缆分类【电力电缆】下存在电缆规格，不能删除此电缆分类！");
}

// Each case breaks one field of a valid record; SaveProduct must report the first failing check in
// field order and name the field to focus.
TEST_F(ProductTest, ProductChecksInOrder) {
    const int cls = addTopClass("电力电缆");
    struct Case {
        std::function<void(ProductRecord&)> change;
        const char* message;
        ProductField focus;
    };
    // Whitespace-only text counts as empty; numbers reject a decimal comma, units, a lone dot, a
    // double minus, non-ASCII digits and a dangling exponent.
    const Case cases[] = {
        {[](ProductRecord& r) { r.name = " "; }, "必须输入【名称】！", ProductField::Name},
        {[](ProductRecord& r) { r.xinghao = ""; }, "必须输入【型号】！", ProductField::Xinghao},
        {[](ProductRecord& r) { r.guige = "\t"; }, "必须输入【规格】！", ProductField::Guige},
        {[](ProductRecord& r) { r.unit = ""; }, "必须输入【单位】！", ProductField::Unit},
        {[](ProductRecord& r) { r.weight = "1,5"; }, "【重量】输入错误！", ProductField::Weight},
        {[](ProductRecord& r) { r.factoryPrice = "12元"; }, "【厂价】输入错误！", ProductField::FactoryPrice},
        {[](ProductRecord& r) { r.hongbenPrice = "."; }, "【红本价】输入错误！", ProductField::HongbenPrice},
        {[](ProductRecord& r) { r.salePrice[0] = "a"; }, "【销售价1】输入错误！", ProductField::SalePrice1},
        {[](ProductRecord& r) { r.salePrice[4] = "--1"; }, "【销售价5】输入错误！", ProductField::SalePrice5},
        {[](ProductRecord& r) { r.minStock = "十"; }, "【最小库存】输入错误！", ProductField::MinStock},
        {[](ProductRecord& r) { r.maxStock = "1e"; }, "【最大库存】输入错误！", ProductField::MaxStock},
    };
    for (const Case& c : cases) {
        ProductRecord r = record("YJV", "3*2.5");
        c.change(r);
        const ProductSaveResult res = SaveProduct(db(), "1", 0, cls, r, [](const QString&) { return true; });
        EXPECT_FALSE(res.saved);
        EXPECT_EQ(res.message, c.message);
        EXPECT_EQ(res.focus, c.focus) << c.message;
    }
    // None of the refused cases may leave a row.
    EXPECT_EQ(text("select count(*) from cqproduct"), "0");

    // Optional numbers are stored as numbers, empty prices as no value, empty stock limits as -1.
    ProductRecord r = record(" YJV ", " 3*2.5 ");
    r.factoryPrice = " 12.5 ";
    r.bianma = " C01 ";
    const ProductSaveResult ok = SaveProduct(db(), "1", 0, cls, r, [](const QString&) { return true; });
    ASSERT_TRUE(ok.saved);
    // The stored row shows trimmed texts, the empty 红本价 as no value, both empty stock limits as
    // -1, not hidden, and FIndex 1 as the first product of the class.
    EXPECT_EQ(RowText(db(), "select FXinghao,FGuige,FBianma,FFactoryPrice,FHongbenPrice,FMinStock,FMaxStock,FHide,FIndex"
                  " from cqproduct where FModelID=?",
                  {ok.modelId}),
              "YJV|3*2.5|C01|12.5||-1|-1|0|1");
    // A price left empty is no value, not a text in a number column.
    EXPECT_TRUE(db().scalar("select FHongbenPrice from cqproduct where FModelID=?", {ok.modelId}).isNull());
    // A stored 12.5 reads back as the text "12.5".
    EXPECT_EQ(LoadProduct(db(), ok.modelId).factoryPrice, "12.5");
}

// Mode "1" refuses a duplicate model and spec, "2" asks through the callback and saves on yes, and
// "0" or "" neither asks nor refuses.
TEST_F(ProductTest, DuplicateModelAndSpecFollowsTheParameter) {
    const int cls = addTopClass("电力电缆");
    addProduct(cls, "YJV", "3*2.5mm");
    const QString refused = "【型号规格】已经使用，系统不允许有重复的型号规格存在，请重新输入！";
    const QString question = "【型号规格】已经使用，是否继续保存？";
    struct Case { const char* mode; const char* model; const char* spec; bool answer; bool saved; QString message; bool asked; };
    const Case cases[] = {
        {"1", "yjv", "3*2.5MM", true, false, refused, false}, // only a-z change case
        {"1", "YJV3", "*2.5mm", true, false, refused, false}, // compared as one text
        {"1", "YJV", "3*2.5mm ", true, false, refused, false},
        {"2", "yjv", "3*2.5mm", false, false, "", true},
        {"2", "yjv", "3*2.5mm", true, true, "", true},
        {"0", "YJV", "3*2.5mm", true, true, "", false},
        {"", "YJV", "3*2.5mm", true, true, "", false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const ProductSaveResult r = SaveProduct(db(), c.mode, 0, cls, record(c.model, c.spec), [&](const QString& q) {
            asked = true;
            EXPECT_EQ(q, question);
            return c.answer;
        });
        EXPECT_EQ(r.saved, c.saved) << c.mode << c.model << c.spec;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(asked, c.asked);
    }
    // Full-width letters are not folded: ＹＪＶ is another model.
    EXPECT_TRUE(SaveProduct(db(), "1", 0, cls, record("ＹＪＶ", "3*2.5mm"), {}).saved);
    // Quotes and backslashes are plain characters too.
    EXPECT_TRUE(SaveProduct(db(), "1", 0, cls, record("O'K\\", "1"), {}).saved);
    // Only the letters fold; the quote and backslash must match exactly.
    EXPECT_EQ(SaveProduct(db(), "1", 0, cls, record("o'k\\", "1"), {}).message, refused);
    // Wildcards in the input are plain characters.
    EXPECT_TRUE(SaveProduct(db(), "1", 0, cls, record("YJ%", "3*2.5mm"), {}).saved);
    EXPECT_TRUE(SaveProduct(db(), "1", 0, cls, record("Y_V", "3*2.5mm"), {}).saved);
    // Editing a product without changing model and spec is no duplicate.
    const int id = text("select FModelID from cqproduct where FXinghao='Y_V'").toInt();
    ProductRecord same = record("Y_V", "3*2.5mm");
    same.name = "改名";
    // The product's own row is excluded from the duplicate check, so renaming it saves.
    EXPECT_TRUE(SaveProduct(db(), "1", id, cls, same, {}).saved);
    EXPECT_EQ(text("select FName from cqproduct where FModelID=?", {id}), "改名");
}

TEST_F(ProductTest, BarcodesAreUniqueIgnoringLatinCase) {
    const int cls = addTopClass("电力电缆");
    ProductRecord a = record("YJV", "1");
    a.tiaoma = "ab-01";
    const ProductSaveResult first = SaveProduct(db(), "1", 0, cls, a, {});
    ASSERT_TRUE(first.saved);
    ProductRecord b = record("YJV", "2");
    // The barcode is trimmed and compared ignoring Latin case, so it clashes with ab-01.
    b.tiaoma = " AB-01 ";
    const ProductSaveResult second = SaveProduct(db(), "1", 0, cls, b, {});
    EXPECT_EQ(second.message, "【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！");
    EXPECT_EQ(second.focus, ProductField::Tiaoma);
    EXPECT_TRUE(SaveProduct(db(), "1", first.modelId, cls, a, {}).saved); // itself
    b.tiaoma = "";
    // Empty barcodes are not checked, so any number of products may have none.
    EXPECT_TRUE(SaveProduct(db(), "1", 0, cls, b, {}).saved);
    ProductRecord c = record("YJV", "3"); // a second empty barcode is fine
    EXPECT_TRUE(SaveProduct(db(), "1", 0, cls, c, {}).saved);
}

// Product ids are never reused: deleting a product also removes its quota rows, and new ids skip
// any id still found in quota rows.
TEST_F(ProductTest, DeletedProductsTakeTheirQuotaAndTheirNumber) {
    const int cls = addTopClass("电力电缆");
    const int p1 = addProduct(cls, "YJV", "1");
    const int p2 = addProduct(cls, "YJV", "2");
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(p2, 2);
    addQuota(p2, addMaterial("铜", 60), "100");
    DeleteProduct(db(), p2);
    EXPECT_EQ(text("select count(*) from cqconsume where FModelID=?", {p2}), "0");
    // Leftover quota rows from older databases must not pass to a new product either.
    db().exec("insert into cqconsume(FModelID,FEntryID,FMaterialID,FConsume) values(3,1,1,1)");
    const int p3 = addProduct(cls, "YJV", "3");
    // The stale quota row for id 3 makes the next product skip to 4.
    EXPECT_EQ(p3, 4);
    db().exec("delete from cqproduct where FModelID=4");
    // Id 4 was deleted directly, yet the next id is 5; FIndex is 2 because product 1 is the only
    // other one left in the class.
    EXPECT_EQ(addProduct(cls, "YJV", "4"), 5);
    EXPECT_EQ(text("select FIndex from cqproduct where FModelID=5"), "2");
}

TEST_F(ProductTest, SearchNeedsEveryWordInModelOrSpec) {
    const int cls = addTopClass("电力电缆");
    addProduct(cls, "YJV22", "3*2.5");
    addProduct(cls, "YJV", "4*10");
    addProduct(cls, "VV22", "3*2.5");
    addProduct(cls, "KVV", "10%");
    auto models = [this](const QString& text) {
        QVariantList binds;
        QSqlQuery q = db().exec(ProductSearchSql(db(), SplitBySpace(text), binds), binds);
        QStringList out;
        while (q.next()) out << fieldText(q.value(4)) + "/" + fieldText(q.value(5));
        return out.join(",");
    };
    EXPECT_EQ(models("yjv"), "YJV/4*10,YJV22/3*2.5");
    // Every word must appear in the model or the spec; the words may match different columns.
    EXPECT_EQ(models("YJV   2.5"), "YJV22/3*2.5");     // one word in the model, one in the spec
    EXPECT_EQ(models("22 3*2.5"), "VV22/3*2.5,YJV22/3*2.5");
    EXPECT_EQ(models("10%"), "KVV/10%");                // % is a character, not a wildcard
    EXPECT_EQ(models("YJV 6"), "");
}
