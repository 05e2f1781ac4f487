#include "producttest.h"

#include "common/gridmodel.h"
#include "data/dberror.h"

namespace {
class ProductQuotaTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        cls = addTopClass("电力电缆");
        p1 = addProduct(cls, "YJV", "1");
        p2 = addProduct(cls, "YJV", "2");
        cu = addMaterial("铜", 60);
        pvc = addMaterial("PVC", 10);
        al = addMaterial("铝", 20);
    }
    QString column(int modelId, int col) {
        GridModel g;
        LoadQuotaGrid(g, QString::number(modelId), db());
        QStringList out;
        for (int r = 1; r < g.rowCountAll(); ++r) out << g.cell(col, r);
        return out.join(",");
    }
    QString rows(int modelId) {
        return text("select group_concat(FEntryID||':'||FMaterialID||':'||FGB||':'||FConsume||':'||FConsumeUnit||':'||FWasteRate, ';') "
                    "from (select * from cqconsume where FModelID=? order by FEntryID) q",
                    {modelId});
    }
    int cls = 0, p1 = 0, p2 = 0, cu = 0, pvc = 0, al = 0;
};
} // namespace

TEST_F(ProductQuotaTest, LineNumbersGridAndChecks) {
    EXPECT_EQ(addQuota(p1, cu, "120"), 1);
    EXPECT_EQ(addQuota(p1, pvc, "80", "75", "5"), 2);
    EXPECT_EQ(addQuota(p1, al, "10"), 3);
    DeleteQuotaRow(db(), p1, 2);
    EXPECT_EQ(addQuota(p1, pvc, "80"), 4); // numbers are not closed up
    EXPECT_EQ(column(p1, kQuotaEntry), "1,3,4");
    EXPECT_EQ(column(p1, 0), "1,2,3");
    EXPECT_EQ(column(p1, kQuotaName), "铜,铝,PVC");
    EXPECT_EQ(text("select FGB from cqconsume where FModelID=? and FEntryID=1", {p1}), "0");
    EXPECT_EQ(text("select FWasteRate from cqconsume where FModelID=? and FEntryID=1", {p1}), "0");
    EXPECT_EQ(column(p2, kQuotaEntry), ""); // one empty row

    struct Case { int material; const char* consume; const char* gb; const char* waste; int entry; const char* message; QuotaField focus; };
    const Case cases[] = {
        {0, "1", "", "", 0, "必须输入【原材料】！", QuotaField::Material},
        {cu, " ", "", "", 0, "必须输入【实际消耗】！", QuotaField::Consume},
        {cu, "1kg", "", "", 0, "【实际消耗】输入错误！", QuotaField::Consume},
        {cu, "1", "x", "", 0, "【国标消耗】输入错误！", QuotaField::GB},
        {cu, "1", "", "5%", 0, "【损耗率(%)】输入错误！", QuotaField::WasteRate},
        {cu, "1", "", "", 0, "【铜】在消耗定额中已经存在，不允许重复！", QuotaField::Material},
        {cu, "1", "", "", 3, "【铜】在消耗定额中已经存在，不允许重复！", QuotaField::Material},
        {cu, "2", "", "", 1, "", QuotaField::None}, // a line may keep its own material
    };
    for (const Case& c : cases) {
        QuotaInput in{c.material, "铜", c.gb, c.consume, "公斤/公里", c.waste};
        const QuotaSaveResult r = SaveQuotaRow(db(), p1, c.entry, in);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.focus, c.focus) << c.message;
    }
    EXPECT_EQ(LoadQuotaRow(db(), p1, 1).consume, "2");
    // A deleted material's line leaves the grid but stays in the table.
    db().exec("delete from cqmaterial where FItemID=?", {al});
    EXPECT_EQ(column(p1, kQuotaEntry), "1,4");
    EXPECT_EQ(text("select count(*) from cqconsume where FModelID=?", {p1}), "3");
}

TEST_F(ProductQuotaTest, PasteCopiesExactlyAfterTheQuestions) {
    addQuota(p1, cu, "120", "110", "5");
    addQuota(p1, pvc, "80");
    DeleteQuotaRow(db(), p1, 1);
    addQuota(p1, al, "7.5");
    db().exec("update cqconsume set FConsumeUnit='公斤/米' where FModelID=? and FEntryID=3", {p1});
    const QString source = rows(p1);
    QStringList asked;
    auto answer = [&](bool yes) {
        return [&asked, yes](const QString& q) {
            asked << q;
            return yes;
        };
    };
    EXPECT_EQ(PasteQuota(db(), 0, p2, answer(true)).error, "您还没有复制任何产品的消耗定额！");
    EXPECT_EQ(PasteQuota(db(), p1, p1, answer(true)).error, "复制和粘贴必须在不同的产品间进行，请选择另一个产品再使用粘贴功能！");
    EXPECT_FALSE(PasteQuota(db(), p1, 0, answer(true)).pasted);
    EXPECT_TRUE(asked.isEmpty());

    QuotaPasteResult r = PasteQuota(db(), p1, p2, answer(true));
    EXPECT_TRUE(r.pasted);
    EXPECT_TRUE(asked.isEmpty()); // an empty target needs no question
    EXPECT_EQ(r.information, "成功将原产品【YJV 1】的消耗定额数据，复制到产品【YJV 2】中。");
    EXPECT_EQ(rows(p2), source); // line numbers and units included

    // Pasting over a quota asks; No keeps it.
    db().exec("update cqconsume set FConsume=1 where FModelID=?", {p2});
    EXPECT_FALSE(PasteQuota(db(), p1, p2, answer(false)).pasted);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "产品【YJV 2】已有消耗定额数据，继续粘贴将使用产品【YJV 1】的消耗定额数据覆盖其原有的消耗定额，继续吗？");
    EXPECT_NE(rows(p2), source);

    // From a product without a quota: both questions, then the target is empty.
    const int p3 = addProduct(cls, "YJV", "3");
    asked.clear();
    EXPECT_TRUE(PasteQuota(db(), p3, p2, answer(true)).pasted);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], "原产品【YJV 3】没有消耗定额数据，继续粘贴将清空产品【YJV 2】原有的消耗定额，继续吗？");
    EXPECT_EQ(rows(p2), "");
}

TEST_F(ProductQuotaTest, AFailedPasteLeavesTheTargetAsItWas) {
    addQuota(p1, cu, "120");
    addQuota(p1, pvc, "80", "", "99");
    addQuota(p2, al, "5");
    const QString before = rows(p2);
    RefuseWrites(db(), "refuse", "cqconsume", "insert", "new.FWasteRate=99", "refused");
    EXPECT_THROW(PasteQuota(db(), p1, p2, [](const QString&) { return true; }), DbError);
    EXPECT_EQ(rows(p2), before);
}
