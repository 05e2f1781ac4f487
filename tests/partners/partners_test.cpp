#include "common/gridexport.h"
#include "common/gridsetting.h"
#include "common/testhome.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "support/gridclicks.h"
#include "partners/partnerlogic.h"
#include "partners/ui/frmassistant.h"
#include "partners/ui/frmcustomer.h"
#include "partners/ui/frmlinker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {
class PartnerTest : public HomeTest {
protected:
    void TearDown() override {
        SetDialogRunner(nullptr);
        SetExportOpener(nullptr);
        HomeTest::TearDown();
    }
    int addClass(const PartnerKind& kind, const QString& name) {
        int id = 0;
        EXPECT_EQ(SaveTreeClassFor(kind, name, &id), "");
        return id;
    }
    QString SaveTreeClassFor(const PartnerKind& kind, const QString& name, int* id);
    int add(const PartnerKind& kind, int cls, PartnerValues v) {
        int id = 0;
        EXPECT_EQ(SavePartner(db(), kind, 0, cls, v, "2026-01-02", &id), "");
        return id;
    }
    QStringList names(const PartnerKind& kind, const QString& search) {
        QVariantList binds;
        QSqlQuery q = db().exec(PartnerSearchSql(db(), kind, search, binds), binds);
        GridModel g;
        FillGridFromQuery(g, q, kind.table);
        QStringList out;
        for (int r = 1; r <= g.lastDataRow(); ++r)
            if (!g.cell(3, r).isEmpty()) out << g.cell(3, r);
        return out;
    }
};
} // namespace

#include "common/classtable.h"
QString PartnerTest::SaveTreeClassFor(const PartnerKind& kind, const QString& name, int* id) {
    return SaveTreeClass(db(), kind.table, 0, name, id);
}

TEST_F(PartnerTest, SearchMatchesEveryWordLiterallyInTheSearchFields) {
    const int cls = addClass(CustomerKind(), "经销商");
    add(CustomerKind(), cls, {{"fname", "华南电缆 100%"}, {"fphone", "020-1234"}});
    add(CustomerKind(), cls, {{"fname", "华北线缆"}, {"ffax", "010_99"}});
    add(CustomerKind(), cls, {{"fname", "O'Neil\\电气"}, {"flinkerphone", "13800"}});
    add(CustomerKind(), cls, {{"fname", "1000 华南"}, {"fmemo", "020"}});
    struct Case { const char* search; QStringList found; };
    const Case cases[] = {
        {"华南 020", {"华南电缆 100%"}},              // both words, one in the phone
        {"  华  ", {"华南电缆 100%", "华北线缆", "1000 华南"}},
        {"100%", {"华南电缆 100%"}},                  // % is a character, not a wildcard
        {"0_0", {}},                                  // _ likewise (as a wildcard it would match 010 and 020)
        {"010_", {"华北线缆"}},
        {"O'Neil\\", {"O'Neil\\电气"}},
        {"电 13800", {"O'Neil\\电气"}},
        {"020 1000", {}},                             // memo is not searched
    };
    for (const Case& c : cases) EXPECT_EQ(names(CustomerKind(), c.search), c.found) << c.search;

    const int lc = addClass(LinkerKind(), "朋友");
    add(LinkerKind(), lc, {{"fname", "张三"}, {"fmobile", "13912345678"}});
    add(LinkerKind(), lc, {{"fname", "李四"}, {"fxiaolingtong", "8888"}, {"fqq", "1391"}});
    EXPECT_EQ(names(LinkerKind(), "1391"), QStringList{"张三"});
    EXPECT_EQ(names(LinkerKind(), "8888"), QStringList{"李四"});
}

TEST_F(PartnerTest, SaveStoresTrimmedFieldsAndKeepsAddDateOnEdit) {
    const int cls = addClass(CustomerKind(), "经销商");
    int id = 0;
    EXPECT_EQ(SavePartner(db(), CustomerKind(), 0, cls, {{"fname", " \t"}}, "2026-01-02"), "请输入【客户名称】。");
    EXPECT_EQ(SavePartner(db(), CustomerKind(), 0, cls, {{"fname", " 甲公司 "}, {"fphone", " 1 "}}, "2026-01-02", &id), "");
    EXPECT_GT(id, cls);
    EXPECT_EQ(text("select fname||'|'||fphone||'|'||fadddate||'|'||fhide||'|'||findex from picuslink where fitemid=?", {id}),
              "甲公司|1|2026-01-02|0|1");
    // Two customers may share a name.
    EXPECT_EQ(SavePartner(db(), CustomerKind(), 0, cls, {{"fname", "甲公司"}}, "2026-01-03"), "");
    PartnerValues v = LoadPartner(db(), CustomerKind(), id);
    v["faddress"] = "广州";
    const int other = addClass(CustomerKind(), "直销");
    EXPECT_EQ(SavePartner(db(), CustomerKind(), id, other, v, "2030-12-31"), "");
    EXPECT_EQ(text("select faddress||'|'||fparentid||'|'||fadddate from picuslink where fitemid=?", {id}),
              QString("广州|%1|2026-01-02").arg(other));
    EXPECT_EQ(SavePartner(db(), LinkerKind(), 0, 0, {{"fname", ""}}, "x"), "请输入【姓名】。");
}

TEST_F(PartnerTest, CustomerWindowAddsSearchesAndDeletes) {
    // With exactly one class nothing is selected at first.
    const int cls = addClass(CustomerKind(), "经销商");
    add(CustomerKind(), cls, {{"fname", "旧客户"}});
    {
        TfrmCustomer w;
        w.show();
        EXPECT_TRUE(w.tvcustomer->selectedItems().isEmpty());
        EXPECT_EQ(w.advgrid->grid()->cell(3, 1), "");
    }
    const int direct = addClass(CustomerKind(), "直销");
    TfrmCustomer w;
    w.show();
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
    ASSERT_EQ(w.tvcustomer->selectedItems().size(), 1);
    GridModel* g = w.advgrid->grid();
    EXPECT_EQ(g->cell(3, 1), "旧客户");

    // Add through the dialog; Enter moves on instead of closing it.
    QString caption;
    SetDialogRunner([&](QDialog* d) {
        d->show();
        caption = d->windowTitle();
        auto* dlg = static_cast<TfrmModCustomer*>(d);
        EXPECT_EQ(dlg->pages->count(), 3);
        EXPECT_EQ(dlg->pages->currentIndex(), 0);
        auto* name = static_cast<QLineEdit*>(dlg->input("fname"));
        dlg->btnSave->click();
        EXPECT_EQ(msgs.shown.last().kind, ScriptedMessages::Shown::Error);
        EXPECT_EQ(msgs.lastText(), "请输入【客户名称】。");
        name->setText("新客户 50%");
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        dlg->setValue("fphone", "020-888");
        dlg->setValue("fgroup", "A组");
        dlg->setValue("fmemo", "第一行");
        dlg->btnSave->click();
        return d->result();
    });
    w.sbAddGuige->click();
    EXPECT_EQ(caption, "客户资料 - 新增");
    ASSERT_EQ(g->lastDataRow(), 2);
    EXPECT_EQ(g->cell(3, 2), "新客户 50%");

    // Edit: opening and cancelling still refreshes.
    w.advgrid->setCurrentCell(3, 2);
    db().exec("update picuslink set fname='改名客户' where fname='新客户 50%'");
    SetDialogRunner([&](QDialog* d) {
        d->show();
        caption = d->windowTitle();
        auto* dlg = static_cast<TfrmModCustomer*>(d);
        EXPECT_EQ(dlg->value("fphone"), "020-888");
        auto* group = static_cast<QComboBox*>(dlg->input("fgroup"));
        EXPECT_GE(group->findText("A组"), 0);
        dlg->btnExit->click();
        return d->result();
    });
    DoubleClickRow(w.advgrid, 2); // the last row
    EXPECT_EQ(caption, "客户资料 - 编辑");
    EXPECT_EQ(g->cell(3, 2), "改名客户");

    // A record found by a search and edited keeps its own class, whatever class the tree shows.
    const int other = add(CustomerKind(), direct, {{"fname", "直销甲"}, {"fphone", "777"}});
    w.tvcustomer->setCurrentItem(w.tvcustomer->topLevelItem(0));
    w.edsearch->setText("直销甲");
    w.sbsearch->click();
    ASSERT_EQ(g->cell(3, 1), "直销甲");
    w.advgrid->setCurrentCell(3, 1);
    SetDialogRunner([&](QDialog* d) {
        d->show();
        static_cast<TfrmModCustomer*>(d)->btnSave->click();
        return d->result();
    });
    DoubleClickRow(w.advgrid, 1); // the first row
    EXPECT_EQ(text("select FParentID from picuslink where FItemID=?", {other}), QString::number(direct));
    db().exec("delete from picuslink where FItemID=?", {other});

    // Search with two words over all classes, then delete from the result.
    w.edsearch->setText("改名 888");
    w.sbsearch->click();
    ASSERT_EQ(g->cell(3, 1), "改名客户");
    EXPECT_EQ(g->cell(3, 2), "");
    w.advgrid->setCurrentCell(3, 1);
    msgs.answers << false;
    w.sbdeleteGuige->click();
    EXPECT_EQ(msgs.lastText(), "确实要删除客户【改名客户】吗？");
    EXPECT_EQ(g->cell(3, 1), "改名客户");
    msgs.answers << true;
    w.sbdeleteGuige->click();
    EXPECT_EQ(text("select count(*) from picuslink where fname='改名客户'"), "0");
    EXPECT_EQ(g->cell(3, 1), "");

    // A class whose only customer is hidden cannot be deleted.
    db().exec("update picuslink set fhide=1 where fname='旧客户'");
    w.tvcustomer->setCurrentItem(w.tvcustomer->topLevelItem(0));
    msgs.answers << true;
    w.sbdelete->click();
    EXPECT_EQ(msgs.lastText(), "客户分类【经销商】下存在客户名单，不能删除此客户分类！");
    w.tvcustomer->setCurrentItem(w.tvcustomer->topLevelItem(1));
    msgs.answers << true;
    w.sbdelete->click();
    EXPECT_EQ(w.tvcustomer->topLevelItemCount(), 1);

    // Export.
    QStringList opened;
    SetExportOpener([&](const QString& f) {
        opened << f;
        return true;
    });
    msgs.fileNames << path("kh.xlsx");
    w.sbexcel->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(ReadXlsx(opened[0]).at({0, 1}), "客户名称");
}

TEST_F(PartnerTest, LinkerWindowClassesAndContacts) {
    TfrmLinker w;
    w.show();
    SetDialogRunner([&](QDialog* d) {
        d->show();
        EXPECT_EQ(d->windowTitle(), "联系人分类 - 新增");
        d->findChild<QLineEdit*>("edClass")->setText("同学");
        d->findChild<QPushButton*>("btnYES")->click();
        return d->result();
    });
    w.sbaddclass->click();
    ASSERT_EQ(w.tvlinker->topLevelItemCount(), 1);
    w.tvlinker->setCurrentItem(w.tvlinker->topLevelItem(0));
    SetDialogRunner([&](QDialog* d) {
        d->show();
        auto* dlg = static_cast<TfrmModLinker*>(d);
        EXPECT_EQ(dlg->pages->count(), 4);
        auto* sex = static_cast<QComboBox*>(dlg->input("fsex"));
        EXPECT_EQ(sex->count(), 2);
        dlg->setValue("fname", "王五");
        dlg->setValue("fmobile", "13700001111");
        dlg->btnSave->click();
        return d->result();
    });
    w.sbAddLinker->click();
    EXPECT_EQ(w.advgrid->grid()->cell(3, 1), "王五");
    w.edsearch->setText("0000");
    w.sbsearch->click();
    EXPECT_EQ(w.advgrid->grid()->cell(3, 1), "王五");
    msgs.answers << true;
    w.sbdelete->click();
    EXPECT_EQ(msgs.lastText(), "联系人分类【同学】下存在联系人名单，不能删除此联系人分类！");
}

TEST_F(PartnerTest, AssistantListsAddRenameAndDelete) {
    db().exec("delete from cqunit");
    TfrmAssistant w;
    w.show();
    ASSERT_EQ(w.tvlinker->topLevelItemCount(), 4);
    EXPECT_EQ(w.tvlinker->currentItem()->text(0), "计量单位");
    GridModel* g = w.advgrid->grid();
    EXPECT_EQ(g->rowCountAll(), 2);
    EXPECT_EQ(g->columnWidth(1), 0);

    auto addName = [&](const QString& name) {
        SetDialogRunner([&, name](QDialog* d) {
            d->show();
            d->findChild<QLineEdit*>("edName")->setText(name);
            d->findChild<QPushButton*>("btnYES")->click();
            d->reject();
            return d->result();
        });
        w.sbAddLinker->click();
    };
    addName("米");
    EXPECT_EQ(text("select FItemID from cqunit where FName='米'"), "1");
    addName("米");
    EXPECT_EQ(msgs.lastText(), "【名称】已经使用，请重新输入！");
    addName("  ");
    EXPECT_EQ(msgs.lastText(), "必须输入【名称】！");
    addName("100%_'\\");
    EXPECT_EQ(g->cell(2, 2), "100%_'\\");

    // Colours: rename to another colour's name refused, to its own accepted.
    w.tvlinker->setCurrentItem(w.tvlinker->topLevelItem(2));
    ASSERT_EQ(g->cell(2, 1), "红");
    int shown = int(msgs.shown.size());
    QString caption;
    SetDialogRunner([&](QDialog* d) {
        d->show();
        caption = d->windowTitle();
        auto* e = d->findChild<QLineEdit*>("edName");
        EXPECT_EQ(e->text(), "红");
        e->setText("黄");
        d->findChild<QPushButton*>("btnYES")->click();
        e->setText("红");
        d->findChild<QPushButton*>("btnYES")->click();
        return d->result();
    });
    w.advgrid->setCurrentCell(2, 1);
    DoubleClickRow(w.advgrid, 1);
    EXPECT_EQ(caption, "颜色 - 编辑");
    ASSERT_EQ(msgs.shown.size(), shown + 1);
    EXPECT_EQ(msgs.lastText(), "【名称】已经使用，请重新输入！");

    w.tvlinker->setCurrentItem(w.tvlinker->topLevelItem(1));
    w.advgrid->setCurrentCell(2, 1);
    msgs.answers << false;
    w.sbdeleteLinker->click();
    EXPECT_EQ(msgs.lastText(), "确实要删除仓库【成品仓】吗？");
    msgs.answers << true;
    w.sbdeleteLinker->click();
    EXPECT_EQ(text("select count(*) from cqstock"), "0");
}
