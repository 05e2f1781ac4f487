#include "common/classtable.h"
#include "common/gridexport.h"
#include "common/testhome.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "materials/materiallogic.h"
#include "materials/ui/frmaddmaterialclass.h"
#include "materials/ui/frmchangeprice.h"
#include "materials/ui/frmmaterial.h"
#include "support/gridclicks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {
class MaterialTest : public HomeTest {
protected:
    void TearDown() override {
        SetDialogRunner(nullptr);
        SetExportOpener(nullptr);
        HomeTest::TearDown();
    }
    int addClass(const QString& name) {
        int id = 0;
        EXPECT_EQ(SaveTreeClass(db(), "cqmaterial", 0, name, &id), "");
        return id;
    }
    MaterialSaveResult addMaterial(int classId, const QString& name, const QString& price = "10") {
        return SaveMaterial(db(), 0, classId, MaterialRecord{name, price, "公斤", "", "", "", ""});
    }
    int logRows() { return text("select count(*) from cqchangeprice").toInt(); }
};

// Types `text` into a grid cell through its editor and presses Enter, as a user would.
void typeIntoCell(GridView* grid, int col, int row, const QString& text) {
    const QModelIndex i = grid->grid()->index(row - 1, col - 1);
    grid->setCurrentIndex(i);
    grid->edit(i);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->del();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}
} // namespace

TEST_F(MaterialTest, NumbersStartAtOneAndAreNeverHandedOutTwice) {
    const int cls = addClass("铜材");
    EXPECT_EQ(cls, 1);
    EXPECT_EQ(text("select FIndex from cqmaterial where FItemID=1"), "1");
    const MaterialSaveResult a = addMaterial(cls, "铜杆");
    EXPECT_EQ(a.itemId, 2);
    EXPECT_EQ(text("select FIndex from cqmaterial where FItemID=2"), "1");
    const MaterialSaveResult b = addMaterial(cls, "铜丝");
    EXPECT_EQ(text("select FIndex from cqmaterial where FItemID=?", {b.itemId}), "2");
    // The newest material is deleted; its quota rows stay behind. A new material must not
    // inherit them through a reused number.
    db().exec("insert into cqconsume(FModelID,FEntryID,FMaterialID,FConsume) values(1,1,?,5)", {b.itemId});
    db().exec("delete from cqmaterial where FItemID=?", {b.itemId});
    const MaterialSaveResult c = addMaterial(cls, "铝杆");
    EXPECT_EQ(c.itemId, b.itemId + 1);
    EXPECT_EQ(addClass("塑料"), b.itemId + 2); // classes share the number space
}

TEST_F(MaterialTest, SaveChecksInOrderAndNamesAreUniqueAcrossClasses) {
    const int cu = addClass("铜材");
    const int pl = addClass("塑料");
    struct Case { QString name, price, unit; int cls; QString message; MaterialField focus; };
    const Case cases[] = {
        {" ", "1", "公斤", cu, "必须输入【材料简称】！", MaterialField::Name},
        {"铜杆", "", "公斤", cu, "必须输入【价格】！", MaterialField::Price},
        {"铜杆", "abc", "公斤", cu, "必须输入【价格】！", MaterialField::Price},
        {"铜杆", "1", "  ", cu, "必须输入【单位】！", MaterialField::Unit},
        {"铜杆", "1", "公斤", 0, "必须选择【原材料分类】！", MaterialField::ClassTree},
    };
    for (const Case& c : cases) {
        const MaterialSaveResult r = SaveMaterial(db(), 0, c.cls, MaterialRecord{c.name, c.price, c.unit, "", "", "", ""});
        EXPECT_EQ(r.message, c.message) << c.name.toStdString() << c.price.toStdString();
        EXPECT_EQ(r.focus, c.focus);
    }
    EXPECT_EQ(text("select count(*) from cqmaterial where FParentID<>0"), "0");
    const MaterialSaveResult a = addMaterial(cu, "O'Brien\\线");
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(addMaterial(pl, "O'Brien\\线").message, "【材料简称】已经使用，请重新输入！");
    EXPECT_EQ(addMaterial(pl, "o'brien\\线").message, ""); // letter case counts
    EXPECT_EQ(addMaterial(pl, "铜材").message, "");          // may share a class's name
    // Renaming to its own name is accepted; the edit may move it to another class.
    EXPECT_EQ(SaveMaterial(db(), a.itemId, pl, MaterialRecord{"O'Brien\\线", "7.5", "米", "", "", "", ""}).message, "");
    EXPECT_EQ(text("select FParentID from cqmaterial where FItemID=?", {a.itemId}), QString::number(pl));
    EXPECT_EQ(text("select FPrice from cqmaterial where FItemID=?", {a.itemId}), "7.5");
    EXPECT_EQ(logRows(), 0); // the dialog's price is not logged
    EXPECT_EQ(SaveTreeClass(db(), "cqmaterial", 0, "铜材"), "【分类名称】已经使用，请重新输入！");
    EXPECT_EQ(SaveTreeClass(db(), "cqmaterial", cu, " 铜材 "), "");
    EXPECT_EQ(SaveTreeClass(db(), "cqmaterial", 0, "\t"), "必须输入【分类名称】！");
}

TEST_F(MaterialTest, GridPriceChangesAreLoggedAndBadOnesRefused) {
    const int cls = addClass("铜材");
    const int id = addMaterial(cls, "铜杆", "65.5").itemId;
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 8, 7));
    QString old;
    for (const char* bad : {"", "  ", "-1", "-", "."}) {
        EXPECT_FALSE(ChangeMaterialPrice(db(), id, bad, "张三", when, &old)) << bad;
        EXPECT_EQ(old, "65.5");
    }
    EXPECT_EQ(logRows(), 0);
    EXPECT_TRUE(ChangeMaterialPrice(db(), id, "0", "张三", when));
    EXPECT_TRUE(ChangeMaterialPrice(db(), id, "70.25", "张三", when));
    EXPECT_EQ(text("select FPrice from cqmaterial where FItemID=?", {id}), "70.25");
    EXPECT_EQ(text("select foldprice||'>'||fnewprice||'|'||fmatname||'|'||fuser from cqchangeprice where finterid=1"),
              "65.5>0|铜杆|张三");
    EXPECT_EQ(text("select foldprice||'>'||fnewprice from cqchangeprice where finterid=2"), "0>70.25");
    EXPECT_TRUE(text("select ftime from cqchangeprice where finterid=1").contains("09:08:07"));
}

// The log's time follows the program's date format, whatever the desktop's locale; rows already
// written keep their text.
TEST_F(MaterialTest, PriceLogTimeUsesTheProgramsDateFormat) {
    const int id = addMaterial(addClass("铜材"), "铜杆", "1").itemId;
    const QDateTime when(QDate(2026, 12, 13), QTime(2, 14, 50));
    const QLocale desktop = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    struct Case { const char* format; const char* written; };
    const Case cases[] = {{"", "2026-12-13 02:14:50"}, {"yyyy-MM-dd", "2026-12-13 02:14:50"},
                          {"yyyy/M/d", "2026/12/13 02:14:50"}, {"dd.MM.yyyy", "13.12.2026 02:14:50"}};
    int row = 0;
    for (const Case& c : cases) {
        SysParas().DateFormat = c.format;
        ASSERT_TRUE(ChangeMaterialPrice(db(), id, QString::number(++row), "张三", when));
        EXPECT_EQ(text("select ftime from cqchangeprice where finterid=?", {row}), c.written) << c.format;
    }
    QLocale::setDefault(desktop);
    SysParas().DateFormat = "yyyy/M/d";
    EXPECT_EQ(text("select ftime from cqchangeprice where finterid=1"), "2026-12-13 02:14:50");
}

TEST_F(MaterialTest, WindowAddsClassesAndMaterialsEditsPricesAndDeletes) {
    SysParas().LoginUserName = "管理员";
    TfrmMaterial w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "原材价格");
    // Owned by whoever opens it and above it, but never above the dialogs of the program.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.windowType(), Qt::Tool);

    QString caption;
    SetDialogRunner([&](QDialog* d) {
        d->show();
        caption = d->windowTitle();
        d->findChild<QLineEdit*>("edClass")->setText("铜材");
        d->findChild<QPushButton*>("btnYES")->click();
        return d->result();
    });
    w.sbaddclass->click();
    EXPECT_EQ(caption, "原材料分类 - 新增");
    ASSERT_EQ(w.tvmaterial->topLevelItemCount(), 1);
    w.tvmaterial->setCurrentItem(w.tvmaterial->topLevelItem(0));

    SetDialogRunner([&](QDialog* d) {
        d->show();
        caption = d->windowTitle();
        auto* dlg = static_cast<TfrmAddMaterial*>(d);
        EXPECT_EQ(dlg->edUnit->currentText(), "公斤");
        EXPECT_GT(dlg->edUnit->count(), 0);
        dlg->edModel->setText("  铜杆 ");
        dlg->edPrice->setText("65.5");
        dlg->edMemo->setPlainText("T2 电工用");
        dlg->btnYES->click();
        return d->result();
    });
    w.sbAddMaterial->click();
    EXPECT_EQ(caption, "原材料 - 新增");
    GridModel* g = w.advgrid->grid();
    ASSERT_EQ(g->rowCountAll(), 2);
    EXPECT_EQ(g->cell(3, 1), "铜杆");
    EXPECT_EQ(g->cell(4, 1), "65.5");
    EXPECT_FALSE(g->flags(g->index(0, 2)) & Qt::ItemIsEditable); // name is read-only
    EXPECT_EQ(g->color(3, 1), QColor(0xE4, 0xE4, 0xE4));
    EXPECT_EQ(g->data(g->index(0, 3), Qt::ToolTipRole).toString(), "直接输入单价，输入完毕，回车确认");

    typeIntoCell(w.advgrid, 4, 1, "-3");
    EXPECT_EQ(g->cell(4, 1), "65.5");
    EXPECT_EQ(logRows(), 0);
    typeIntoCell(w.advgrid, 4, 1, "");
    EXPECT_EQ(g->cell(4, 1), "65.5");
    typeIntoCell(w.advgrid, 4, 1, "0");
    EXPECT_EQ(g->cell(4, 1), "0");
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(text("select fuser from cqchangeprice"), "管理员");

    // A double click on the price edits it in place; on the other cells it opens the material.
    caption.clear();
    SetDialogRunner([&](QDialog* d) {
        d->show();
        caption = d->windowTitle() + ":" + static_cast<TfrmAddMaterial*>(d)->edModel->text();
        return int(QDialog::Rejected);
    });
    DoubleClickRow(w.advgrid, 1, 4);
    EXPECT_TRUE(w.advgrid->isEditing());
    EXPECT_EQ(caption, "");
    auto* editor = w.advgrid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    DoubleClickRow(w.advgrid, 1, 3);
    EXPECT_EQ(caption, "原材料 - 编辑:铜杆");

    // Deleting the class with a material: the question first, then the refusal.
    msgs.answers << false;
    w.sbdeleteclass->click();
    EXPECT_EQ(msgs.lastText(), "确实要删除原材料分类【铜材】吗？");
    msgs.answers << true;
    w.sbdeleteclass->click();
    EXPECT_EQ(msgs.lastText(), "原材料分类【铜材】下存在原材料，不能删除此原材料分类！");

    // A material used by a product is kept; an unused one goes after Yes.
    w.advgrid->setCurrentCell(3, 1);
    const QString id = g->cell(1, 1);
    db().exec("insert into cqrelate(FMaterialID,FClassID) values(?,1)", {id});
    msgs.answers << true;
    w.sbdeleteMaterial->click();
    EXPECT_EQ(msgs.lastText(), "原材料【铜杆】已经被产品调用，不能删除此原材料！");
    db().exec("delete from cqrelate");
    msgs.answers << false;
    w.sbdeleteMaterial->click();
    EXPECT_EQ(text("select count(*) from cqmaterial where FItemID=?", {id}), "1");
    msgs.answers << true;
    w.sbdeleteMaterial->click();
    EXPECT_EQ(text("select count(*) from cqmaterial where FItemID=?", {id}), "0");
    EXPECT_EQ(g->cell(3, 1), "");

    // Closing only hides the window; the menu brings it back.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.testAttribute(Qt::WA_DeleteOnClose));
    w.bringForward();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MaterialTest, WindowExportsItsGrid) {
    const int cls = addClass("铜材");
    addMaterial(cls, "铜杆", "65.5");
    QStringList opened;
    SetExportOpener([&](const QString& f) {
        opened << f;
        return true;
    });
    TfrmMaterial w;
    w.show();
    w.tvmaterial->setCurrentItem(w.tvmaterial->topLevelItem(0));
    msgs.fileNames << path("材料.xls");
    w.sbexcel->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(w.sbexcel->isEnabled());
    EXPECT_TRUE(w.advgrid->isEnabled());
    const auto sheets = ReadXls(opened[0]);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].at({0, 1}), "材料简称"); // the key columns (width 0) are left out
    EXPECT_EQ(sheets[0].at({1, 1}), "铜杆");
    EXPECT_EQ(sheets[0].at({1, 2}), "65.5");
}

TEST_F(MaterialTest, PriceLogWindowListsNewestFirstExportsAndClears) {
    const int cls = addClass("铜材");
    const int id = addMaterial(cls, "铜杆", "1").itemId;
    ChangeMaterialPrice(db(), id, "2", "甲", QDateTime::currentDateTime());
    ChangeMaterialPrice(db(), id, "3", "乙", QDateTime::currentDateTime());
    TfrmChangePrice w;
    w.show();
    GridModel* g = w.advgrid->grid();
    ASSERT_EQ(g->rowCountAll(), 3);
    EXPECT_EQ(g->cell(1, 1), "2");
    EXPECT_EQ(g->cell(5, 1), "3");
    EXPECT_EQ(g->cell(6, 1), "乙");
    EXPECT_EQ(g->columnWidth(1), 0);
    EXPECT_EQ(g->alignment(4, 1), GridModel::Align::Right);

    QStringList opened;
    SetExportOpener([&](const QString& f) {
        opened << f;
        return true;
    });
    msgs.fileNames << path("log");
    w.sbexcel->click();
    ASSERT_EQ(opened, QStringList{path("log.XLS")});
    QStringList names;
    const auto sheets = ReadXls(opened[0], &names);
    EXPECT_EQ(names, QStringList{"材料价格变更记录"});
    EXPECT_EQ(sheets[0].at({0, 1}), "FINTERID"); // shown with width 5 for the export
    EXPECT_EQ(g->columnWidth(1), 0);

    msgs.answers << false;
    w.sbdelbill->click();
    EXPECT_EQ(msgs.lastText(), "确实要清除所有的原材料价格变更记录吗？");
    EXPECT_EQ(logRows(), 2);
    msgs.answers << true;
    w.sbdelbill->click();
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(g->rowCountAll(), 2); // one empty data row
    EXPECT_EQ(g->cell(0, 1), "");
    ChangeMaterialPrice(db(), id, "4", "甲", QDateTime::currentDateTime());
    EXPECT_EQ(text("select finterid from cqchangeprice"), "1");
}
