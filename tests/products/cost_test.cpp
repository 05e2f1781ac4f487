#include "producttest.h"

#include "data/dberror.h"
#include "materials/materiallogic.h"
#include "products/productcost.h"

namespace {
class ProductCostTest : public ProductTest {
protected:
    // Model YJV, spec 3*2.5: A 120 @ 60 and B 80 @ 10 (actual), FGB 0 on both.
    void SetUp() override {
        ProductTest::SetUp();
        cls = addTopClass("电力电缆");
        product = addProduct(cls, "YJV", "3*2.5");
        a = addMaterial("A", 60);
        b = addMaterial("B", 10.5);
        addQuota(product, a, "120", "", "5");
        addQuota(product, b, "80", "0", "5");
        db().exec("update cqmaterial set FPrice=10 where FItemID=?", {b});
    }
    QString cost(const QString& model = "YJV", const QString& spec = "3*2.5") {
        return CalcStructureCost(db(), SysParas(), model, spec);
    }
    int cls = 0, product = 0, a = 0, b = 0;
};
} // namespace

TEST_F(ProductCostTest, CostFollowsBasisAndPriceMask) {
    struct Case { const char* basis; const char* mask; const char* expected; };
    const Case cases[] = {
        {"2", "0.00", "8.00"}, // (120*60 + 80*10) / 1000
        {"2", "0", "8"},
        {"2", "0.000", "8.000"},
        {"1", "0.00", "0.00"}, // national standard left 0
        {"2", "", "8"},        // no mask: general format
    };
    for (const Case& c : cases) {
        SysParas().ConsumptionBasis = c.basis;
        SysParas().PricePrecision = c.mask;
        EXPECT_EQ(cost(), c.expected) << c.basis << " " << c.mask;
    }
    // Waste rate and unit take no part; trimmed model and spec find the product.
    SysParas().ConsumptionBasis = "2";
    SysParas().PricePrecision = "0.00";
    EXPECT_EQ(cost(" YJV\t", "  3*2.5 "), "8.00");
    db().exec("update cqconsume set FGB=FConsume*2");
    SysParas().ConsumptionBasis = "1";
    EXPECT_EQ(cost(), "16.00");
}

TEST_F(ProductCostTest, UnknownProductsEmptyQuotasAndMissingPrices) {
    EXPECT_EQ(cost("YJV", "3*4"), "");
    EXPECT_EQ(GetMaterialPriceList(db(), "YJV", "3*4"), "");
    const int bare = addProduct(cls, "VV", "2*1.5");
    ASSERT_GT(bare, 0);
    EXPECT_EQ(cost("VV", "2*1.5"), "0.00");
    EXPECT_EQ(GetMaterialPriceList(db(), "VV", "2*1.5"), "");

    EXPECT_EQ(GetMaterialPriceList(db(), " YJV ", "3*2.5"), "A:60,B:10");
    db().exec("update cqmaterial set FPrice=10.5 where FItemID=?", {b});
    EXPECT_EQ(GetMaterialPriceList(db(), "YJV", "3*2.5"), "A:60,B:10.5");

    // An empty price counts 0; a deleted material counts 0 and leaves the price list.
    // Text in a number column is something only SQLite's loose typing lets in.
    if (db().engine() == SqlEngine::SQLite) {
        db().exec("update cqmaterial set FPrice='' where FItemID=?", {b});
        EXPECT_EQ(cost(), "7.20");
    }
    db().exec("update cqmaterial set FPrice=null where FItemID=?", {b});
    EXPECT_EQ(cost(), "7.20");
    db().exec("update cqmaterial set FPrice=10 where FItemID=?", {b});
    db().exec("delete from cqmaterial where FItemID=?", {a});
    EXPECT_EQ(cost(), "0.80");
    EXPECT_EQ(GetMaterialPriceList(db(), "YJV", "3*2.5"), "B:10");
}

TEST_F(ProductCostTest, SharedModelAndSpecUsesTheLowestNumber) {
    // Duplicates are allowed under mode "2"; the cost then comes from the first product.
    db().exec("insert into cqproduct(FModelID,FClassID,FName,FXinghao,FGuige) values(?,?,'x','YJV','3*2.5')", {product + 5, cls});
    addQuota(product + 5, a, "1000");
    EXPECT_EQ(cost(), "8.00");
    db().exec("update cqproduct set FHide=1 where FModelID=?", {product}); // hidden ones count too
    EXPECT_EQ(cost(), "8.00");
}

// A quote may type the model and spec in other letter case than the catalogue: a to z in either
// case is the same product, as the product dialog compares them; nothing else is folded.
TEST_F(ProductCostTest, ModelAndSpecIgnoreTheCaseOfLatinLettersOnly) {
    const int q = addProduct(cls, "Q/1", "ZR-A");
    addQuota(q, a, "1000");
    const int wide = addProduct(cls, "ＹＪＶ", "3*2.5"); // full-width letters are other letters
    addQuota(wide, b, "1000");
    struct Case { const char* model; const char* spec; const char* cost; };
    const Case cases[] = {
        {"q/1", "zr-a", "60.00"}, {"Q/1", "Zr-A", "60.00"}, {" q/1 ", "ZR-A", "60.00"},
        {"yjv", "3*2.5", "8.00"}, {"ＹＪＶ", "3*2.5", "10.00"}, {"ｙｊｖ", "3*2.5", ""}, {"q/2", "zr-a", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cost(c.model, c.spec), c.cost) << c.model << " " << c.spec;
        EXPECT_EQ(GetMaterialPriceList(db(), c.model, c.spec).isEmpty(), QString(c.cost).isEmpty()) << c.model;
    }
    EXPECT_EQ(FindProductId(db(), "q/1", "zr-a"), q);
}

TEST_F(ProductCostTest, BadBasisOrPriceGivesAClearError) {
    SysParas().ConsumptionBasis = "3";
    try {
        cost();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("国标还是实际消耗")) << e.message().toStdString();
        EXPECT_EQ(dynamic_cast<const DbError*>(&e), nullptr);
    }
    addProduct(cls, "VV", "1*1");
    EXPECT_EQ(cost("VV", "1*1"), "0.00"); // nothing to weigh, nothing wrong
    SysParas().ConsumptionBasis = "2";
    if (db().engine() == SqlEngine::SQLite) {
        db().exec("update cqmaterial set FPrice='abc' where FItemID=?", {a});
        EXPECT_THROW(cost(), AppError);
    }
}

TEST_F(ProductCostTest, APriceChangeInTheMaterialLogShowsInTheCost) {
    // The cost is read fresh each time; nothing is cached.
    EXPECT_EQ(cost(), "8.00");
    ASSERT_TRUE(ChangeMaterialPrice(db(), a, "70", "张三", QDateTime::currentDateTime()));
    EXPECT_EQ(cost(), "9.20");
}

// The book reads many products at once and must cost each exactly as the single computation does,
// at the stored prices and at what-if prices alike.
TEST_F(ProductCostTest, CostBookAgreesWithTheSingleComputation) {
    const int other = addProduct(cls, "yjv", "4*16");  // a product of the same model in other letters
    addQuota(other, a, "300");
    const int gone = addMaterial("C", 99);
    addQuota(other, gone, "10");
    db().exec("delete from cqmaterial where FItemID=?", {gone});
    addProduct(cls, "BV", "1.5");  // no quota: costs 0
    MaterialPriceSet whatIf;
    whatIf.prices.insert(a, 66);
    const QList<QPair<QString, QString>> products = {{"YJV", "3*2.5"}, {" yjv ", "4*16"}, {"BV", "1.5"}, {"NONE", "1"}, {"YJV", "4*16"}};
    StructureCostBook book(db(), SysParas(), {whatIf});
    const quint64 before = db().statementCount();
    book.load(products);
    EXPECT_EQ(db().statementCount() - before, 2u) << "the products, then their quotas";
    for (const auto& [model, spec] : products) {
        const StructureCostDetail stored = CalcStructureCostDetail(db(), SysParas(), model, spec);
        const StructureCostDetail changed = CalcStructureCostDetail(db(), SysParas(), model, spec, &whatIf);
        EXPECT_EQ(book.cost(model, spec).cost, stored.cost) << model.toStdString();
        EXPECT_EQ(book.cost(model, spec).priceList, stored.priceList) << model.toStdString();
        EXPECT_EQ(book.cost(model, spec, 1).cost, changed.cost) << model.toStdString();
        EXPECT_EQ(book.cost(model, spec, 1).priceList, changed.priceList) << model.toStdString();
    }
    EXPECT_EQ(book.cost("YJV", "3*2.5", 1).cost, "8.72");  // (120*66 + 80*10) / 1000
    EXPECT_EQ(book.cost("YJV", "3*2.5", 1).priceList, "A:66,B:10");
    EXPECT_EQ(book.cost("yjv", "4*16").cost, "18.00");      // the deleted material counts 0
    EXPECT_EQ(book.cost("BV", "1.5").cost, "0.00");
    EXPECT_EQ(book.cost("NONE", "1").cost, "");
}
