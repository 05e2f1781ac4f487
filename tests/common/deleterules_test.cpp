// The delete rules of the master-data windows (materials, customers, contacts, auxiliary lists),
// run without the windows: what may go, what is refused with which message, and that a refusal
// writes nothing.
#include "common/classtable.h"
#include "common/testhome.h"
#include "data/dberror.h"
#include "materials/materiallogic.h"
#include "partners/partnerlogic.h"

#include <functional>

namespace {
// Helpers write class and member rows straight into the test database, so a case can start from
// states such as a hidden member.
class DeleteRulesTest : public HomeTest {
protected:
    // Adds a top-level class (parent 0) through SaveTreeClass and returns the id it reports; an
    // empty returned string is success, any other text fails the test and leaves the id at 0.
    int addClass(const QString& table, const QString& name) {
        int id = 0;
        EXPECT_EQ(SaveTreeClass(db(), table, 0, name, &id), "");
        return id;
    }
    int addMember(const QString& table, int classId, const QString& name, bool hidden = false) {
        // Members take the next free id of the table and are inserted directly, with FHide 1 when
        // hidden and FIndex fixed at 1.
        const int id = NextTreeItemId(db(), table);
        db().exec("insert into " + table + "(FItemID,FParentID,FName,FHide,FIndex) values(?,?,?,?,1)",
                  {id, classId, name, hidden ? 1 : 0});
        return id;
    }
    int rows(const QString& table, int id) {
        // Counts rows with that FItemID: 1 while the row exists, 0 once a delete has removed it.
        return text("select count(*) from " + table + " where FItemID=?", {id}).toInt();
    }
};
} // namespace

TEST_F(DeleteRulesTest, ClassesWithMembersAndMaterialsInUseStay) {
    const int copper = addClass("cqmaterial", "铜材");
    const int rod = addMember("cqmaterial", copper, "铜杆");
    const int plastic = addClass("cqmaterial", "塑料");
    const int pvc = addMember("cqmaterial", plastic, "PVC");
    // The cqrelate link makes PVC count as used by a product, which is what refuses its delete
    // below.
    db().exec("insert into cqrelate(FMaterialID,FClassID) values(?,1)", {pvc});
    const int emptyMaterials = addClass("cqmaterial", "空类");
    // PE goes under plastic, not the empty class, so emptyMaterials stays memberless and PE has no
    // product link.
    const int unused = addMember("cqmaterial", plastic, "PE");

    const int dealers = addClass("picuslink", "经销商");
    addMember("picuslink", dealers, "甲公司", true); // a hidden member still holds its class
    const int noCustomers = addClass("picuslink", "空类");
    // The only member of noCustomers; the customer case deletes it, and the later class case then
    // finds the class empty.
    const int customer = addMember("picuslink", noCustomers, "乙公司");
    const int friends = addClass("piperlink", "同学");
    addMember("piperlink", friends, "张三");
    const int noContacts = addClass("piperlink", "空类");

    struct Case {
        const char* what;
        QString table;
        int id;
        std::function<QString()> refusal; // the rule; "" lets the row go
        // remove is nullptr for the cases expected to be refused; a case whose rule lets the row
        // go needs one, or the count check after it fails.
        std::function<void()> remove;
        QString expected;
    };
    const Case cases[] = {
        {"material class with a material", "cqmaterial", copper,
         [&] { return MaterialClassDeleteRefusal(db(), copper, "铜材"); }, nullptr,
         "原材料分类【铜材】下存在原材料，不能删除此原材料分类！"},
        {"empty material class", "cqmaterial", emptyMaterials,
         [&] { return MaterialClassDeleteRefusal(db(), emptyMaterials, "空类"); },
         [&] { DeleteMaterialRow(db(), emptyMaterials); }, ""},
        {"material used by a product", "cqmaterial", pvc, [&] { return MaterialDeleteRefusal(db(), pvc, "PVC"); }, nullptr,
         "原材料【PVC】已经被产品调用，不能删除此原材料！"},
        {"unused material", "cqmaterial", unused, [&] { return MaterialDeleteRefusal(db(), unused, "PE"); },
         [&] { DeleteMaterialRow(db(), unused); }, ""},
        {"customer class with a hidden customer", "picuslink", dealers,
         [&] { return PartnerClassDeleteRefusal(db(), CustomerKind(), dealers, "经销商"); }, nullptr,
         "客户分类【经销商】下存在客户名单，不能删除此客户分类！"},
        {"customer", "picuslink", customer, [] { return QString(); },
         [&] { DeletePartnerRow(db(), CustomerKind(), customer); }, ""},
        {"customer class emptied", "picuslink", noCustomers,
         [&] { return PartnerClassDeleteRefusal(db(), CustomerKind(), noCustomers, "空类"); },
         [&] { DeletePartnerRow(db(), CustomerKind(), noCustomers); }, ""},
        {"contact class with a contact", "piperlink", friends,
         [&] { return PartnerClassDeleteRefusal(db(), LinkerKind(), friends, "同学"); }, nullptr,
         "联系人分类【同学】下存在联系人名单，不能删除此联系人分类！"},
        {"empty contact class", "piperlink", noContacts,
         [&] { return PartnerClassDeleteRefusal(db(), LinkerKind(), noContacts, "空类"); },
         [&] { DeletePartnerRow(db(), LinkerKind(), noContacts); }, ""},
        {"warehouse", "cqstock", 1, [] { return QString(); }, [&] { DeleteAssistant(db(), "cqstock", 1); }, ""},
    };
    // Cases run in order: a class emptied by an earlier case may go afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each target must exist before its rule runs; for the warehouse case this requires row 1
        // of cqstock in the starting data.
        ASSERT_EQ(rows(c.table, c.id), 1);
        const QString refusal = c.refusal();
        EXPECT_EQ(refusal, c.expected);
        // The delete runs only when the rule returns no refusal text.
        if (refusal.isEmpty() && c.remove) c.remove();
        // A refused row is still there (1) and an allowed one is gone (0), which shows that a
        // refusal writes nothing.
        EXPECT_EQ(rows(c.table, c.id), refusal.isEmpty() ? 0 : 1);
    }
    // rod was never a target; because its class was refused, both the row and its parent link to
    // copper survive.
    EXPECT_EQ(rows("cqmaterial", rod), 1);
    EXPECT_EQ(PartnerClassOf(db(), CustomerKind(), customer), 0) << "a deleted row has no class";
    EXPECT_EQ(TreeParentOf(db(), "cqmaterial", rod), copper);
}

TEST_F(DeleteRulesTest, AuxiliaryListsAreOnlyTheKnownTables) {
    const QStringList units = AssistantNames(db(), "cqunit");
    ASSERT_FALSE(units.isEmpty());
    // The unit names and the loaded rows start with the same entry, so both read cqunit in the
    // same order.
    EXPECT_EQ(LoadAssistantRows(db(), "cqunit").first().name, units.first());
    // A table name from anywhere else never reaches a statement.
    EXPECT_THROW(DeleteAssistant(db(), "cqmaterial", 1), AppError);
    EXPECT_THROW(LoadAssistantRows(db(), "cqunit; drop table cqproduct"), AppError);
    EXPECT_EQ(SaveAssistant(db(), "cqcolor", 0, "紫"), "");
    EXPECT_THROW(SaveAssistant(db(), "picuslink", 0, "紫"), AppError);
    // The refused save left picuslink without the name.
    EXPECT_EQ(text("select count(*) from picuslink where FName='紫'"), "0");
}
