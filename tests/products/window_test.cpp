#include "producttest.h"
#include "support/rowtext.h"

#include "common/gridmodel.h"
#include "common/gridsetting.h"
#include "common/gridexport.h"
#include "common/ui/gridview.h"
#include "support/gridclicks.h"
#include "materials/ui/frmmaterial.h"
#include "products/productcost.h"
#include "products/productpick.h"
#include "products/ui/frmaddproduct.h"
#include "products/ui/frmbom.h"
#include "products/ui/frmimport.h"
#include "products/ui/frmproduct.h"
#include "products/ui/productbrowser.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Saves a picture of the window when PRODUCT_SHOTS names a folder (for looking at the layout).
void Shot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("PRODUCT_SHOTS");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

// Stands in for a document window until the documents exist.
class PickTarget : public QWidget, public ProductPickTarget {
public:
    QList<int> picked;
    void ProductPicked(int modelId) override { picked << modelId; }
};

void pump() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class ProductWindowTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        power = addTopClass("电力电缆");
        yjv = addSubClass(power, "交联电缆");
        control = addTopClass("控制电缆");
        p1 = addProduct(yjv, "YJV", "3*2.5", "交联电力电缆");
        p2 = addProduct(yjv, "YJV", "3*4", "交联电力电缆");
        p3 = addProduct(yjv, "YJV22", "3*2.5", "铠装电缆");
    }
    // Selects the tree node named `name`.
    static void selectNode(QTreeWidget* tree, const QString& name) {
        const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        tree->setCurrentItem(found.first());
    }
    static int rowOf(GridView* grid, int modelId) {
        for (int r = 1; r < grid->grid()->rowCountAll(); ++r)
            if (grid->grid()->cell(1, r) == QString::number(modelId)) return r;
        return -1;
    }
    int power = 0, yjv = 0, control = 0, p1 = 0, p2 = 0, p3 = 0;
};
} // namespace

TEST_F(ProductWindowTest, CatalogueBuildsTheTreeAndMaintainsProducts) {
    TfrmProduct w;
    w.show();
    ProductBrowser* b = w.browser;
    ASSERT_EQ(b->tvproduct->topLevelItemCount(), 2);
    EXPECT_EQ(b->tvproduct->topLevelItem(0)->child(0)->text(0), "交联电缆");
    EXPECT_TRUE(b->tvproduct->topLevelItem(0)->isSelected()); // the first top-level class
    EXPECT_EQ(b->advgrid->grid()->cell(1, 1), "");           // it holds no products itself

    QString caption;
    SetDialogRunner([&](QDialog* d) {
        d->show();
        caption = d->windowTitle();
        d->findChild<QLineEdit*>("edClass")->setText(" 通信电缆 ");
        d->findChild<QPushButton*>("btnYES")->click();
        return d->result();
    });
    b->sbaddclass->click();
    EXPECT_EQ(caption, "电缆大类 - 新增");
    EXPECT_EQ(b->tvproduct->topLevelItemCount(), 3);
    EXPECT_EQ(b->sbtvce->text(), "展开");

    SetDialogRunner([&](QDialog* d) {
        d->show();
        auto* dlg = static_cast<TfrmAddModel*>(d);
        caption = dlg->windowTitle();
        dlg->edModel->setText("KVV");
        dlg->btnYES->click(); // no parent chosen yet
        EXPECT_EQ(msgs.lastText(), "必须选择【电缆大类】！");
        dlg->tvproduct->setCurrentItem(dlg->tvproduct->topLevelItem(1));
        Shot(dlg, "addmodel");
        dlg->btnYES->click();
        return d->result();
    });
    b->sbaddmodel->click();
    EXPECT_EQ(caption, "电缆分类 - 新增");
    EXPECT_EQ(b->sbtvce->text(), "收起");
    selectNode(b->tvproduct, "KVV");
    EXPECT_EQ(text("select FParentID from cqproductclass where FName='KVV'"), QString::number(control));

    // A product through the dialog: a number that does not read is refused with its message.
    int modelId = 0;
    SetDialogRunner([&](QDialog* d) {
        d->show();
        auto* dlg = static_cast<TfrmAddGuige*>(d);
        caption = dlg->windowTitle();
        dlg->edname->setText("控制电缆");
        dlg->edXinghao->setText("KVV");
        dlg->edGuige->setText("4*1.5");
        dlg->edUnit->setEditText("米");
        dlg->edFactoryPrice->setText("12,5");
        dlg->btnYES->click();
        EXPECT_EQ(msgs.lastText(), "【厂价】输入错误！");
        EXPECT_TRUE(dlg->isVisible());
        dlg->edFactoryPrice->setText("12.5");
        Shot(dlg, "addguige");
        dlg->btnYES->click();
        modelId = dlg->savedId();
        return d->result();
    });
    b->sbAddGuige->click();
    EXPECT_EQ(caption, "新增型号规格  分类:KVV");
    ASSERT_GT(modelId, 0);
    EXPECT_EQ(b->advgrid->grid()->cell(1, 1), QString::number(modelId)); // listed after the save
    EXPECT_EQ(RowText(db(), "select FMinStock,FMaxStock,FFactoryPrice from cqproduct where FModelID=?", {modelId}), "-1|-1|12.5");

    // The class with a product cannot go; after the product is deleted it can.
    msgs.answers = {true};
    b->sbdelete->click();
    EXPECT_EQ(msgs.lastText(), "电缆分类【KVV】下存在电缆规格，不能删除此电缆分类！");
    b->advgrid->setCurrentCell(1, 1);
    msgs.answers = {true};
    b->sbdeleteGuige->click();
    EXPECT_EQ(msgs.shown[msgs.shown.size() - 1].text, "确实要删除电缆产品【控制电缆 KVV 4*1.5】吗？");
    EXPECT_EQ(text("select count(*) from cqproduct where FModelID=?", {modelId}), "0");
    msgs.answers = {true};
    b->sbdelete->click();
    EXPECT_EQ(text("select count(*) from cqproductclass where FName='KVV'"), "0");

    // The search lists every product whose model or spec holds each word, over all classes.
    b->edsearch->setText("yjv  2.5");
    QTest::keyClick(b->edsearch, Qt::Key_Return);
    EXPECT_EQ(b->advgrid->grid()->rowCountAll(), 3);
    EXPECT_EQ(b->advgrid->grid()->cell(5, 1) + " " + b->advgrid->grid()->cell(5, 2), "YJV YJV22");
    Shot(&w, "product");

    // The list exports to a workbook with the sheet "产品列表".
    SetExportOpener([](const QString&) { return true; });
    msgs.fileNames = {path("products.xls")};
    b->sbexcel->click();
    QStringList sheets;
    const auto book = ReadXls(path("products.xls"), &sheets);
    EXPECT_EQ(sheets, QStringList({"产品列表"}));
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].at({2, 3}), "YJV22"); // the hidden key columns are left out
    EXPECT_TRUE(b->sbexcel->isEnabled());
}

// Stock limits left empty are stored as -1 and listed as empty cells; prices leave as numbers;
// an empty class highlights no row.
TEST_F(ProductWindowTest, ListShowsUnsetStockLimitsEmptyAndExportsNumbers) {
    db().exec("update cqproduct set FFactoryPrice=52.5, FMinStock=10 where FModelID=?", {p1});
    TfrmProduct w;
    w.show();
    ProductBrowser* b = w.browser;
    selectNode(b->tvproduct, "交联电缆");
    GridModel* g = b->advgrid->grid();
    const int minCol = GridFieldColumn("cqproduct", "FMinStock", db());
    const int maxCol = GridFieldColumn("cqproduct", "FMaxStock", db());
    const int priceCol = GridFieldColumn("cqproduct", "FFactoryPrice", db());
    ASSERT_GT(minCol, 0);
    const int r1 = rowOf(b->advgrid, p1), r2 = rowOf(b->advgrid, p2);
    EXPECT_EQ(g->cell(minCol, r1), "10");
    EXPECT_EQ(g->cell(maxCol, r1), "");
    EXPECT_EQ(g->cell(minCol, r2), "");
    EXPECT_EQ(text("select FMaxStock from cqproduct where FModelID=?", {p1}), "-1") << "the stored value stays";

    SetExportOpener([](const QString&) { return true; });
    msgs.fileNames = {path("p.xls")};
    b->sbexcel->click();
    std::map<std::pair<int, int>, bool> numeric;
    const auto book = ReadXls(path("p.xls"), nullptr, &numeric);
    ASSERT_EQ(book.size(), 1u);
    // Sheet columns: row number, then the shown columns (the two hidden keys left out).
    const int sheetPrice = priceCol - 2, sheetSpec = GridFieldColumn("cqproduct", "FGuige", db()) - 2;
    EXPECT_EQ(book[0].at({r1, sheetPrice}), "52.5");
    EXPECT_TRUE(numeric[std::make_pair(r1, sheetPrice)]);
    EXPECT_EQ(book[0].at({r1, sheetSpec}), "3*2.5");
    EXPECT_FALSE(numeric[std::make_pair(r1, sheetSpec)]);

    selectNode(b->tvproduct, "控制电缆");
    EXPECT_EQ(g->cell(1, 1), "");
    EXPECT_EQ(b->advgrid->currentRow(), -1);
    EXPECT_TRUE(b->advgrid->selectionModel()->selectedIndexes().isEmpty()) << "no highlighted empty row";
}

TEST_F(ProductWindowTest, ProductDialogEnterMovesOnAndEditKeepsTheProduct) {
    TfrmAddGuige dlg;
    dlg.setMode(p1, yjv, "交联电缆");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "编辑型号规格  分类:交联电缆");
    EXPECT_EQ(dlg.edXinghao->text(), "YJV");
    EXPECT_EQ(dlg.edMinstock->text(), "-1");
    QApplication::setActiveWindow(&dlg);
    dlg.edname->setFocus();
    QTest::keyClick(dlg.edname, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.edXinghao);
    EXPECT_FALSE(dlg.saved());
    dlg.edname->setText("改名");
    dlg.btnYES->click();
    EXPECT_TRUE(dlg.saved()); // its own model and spec are no duplicate
    EXPECT_EQ(text("select FName||FClassID||'/'||FIndex from cqproduct where FModelID=?", {p1}), "改名" + QString::number(yjv) + "/1");
}

TEST_F(ProductWindowTest, QuotaWindowAddsCopiesAndPastes) {
    const int cu = addMaterial("铜", 60), pvc = addMaterial("PVC", 10), steel = addMaterial("钢带", 5);
    TfrmBOM w;
    w.show();
    ProductBrowser* b = w.browser;
    selectNode(b->tvproduct, "交联电缆");
    ASSERT_EQ(b->advgrid->grid()->rowCountAll(), 4);
    b->advgrid->setCurrentCell(1, rowOf(b->advgrid, p1));
    EXPECT_EQ(w.ptitle2->text(), "   电缆消耗定额表 【YJV 3*2.5】");
    for (int viewCol = 0; viewCol < 3; ++viewCol) EXPECT_TRUE(w.advgridbom->isColumnHidden(viewCol)); // the three keys
    EXPECT_FALSE(w.advgridbom->isColumnHidden(3));

    // Three materials through the dialog, which stays open between them.
    SetDialogRunner([&](QDialog* d) {
        d->show();
        auto* dlg = static_cast<TfrmAddBOM*>(d);
        EXPECT_EQ(dlg->windowTitle(), "消耗定额构成【YJV 3*2.5】 - 新增");
        dlg->tvmaterial->setCurrentItem(dlg->tvmaterial->topLevelItem(0));
        const struct { int id; const char* consume; } rows[] = {{cu, "120"}, {pvc, "80"}, {steel, "40"}};
        for (const auto& r : rows) {
            dlg->SpeedButton2->click();
            DoubleClickRow(dlg->advgrid, rowOf(dlg->advgrid, r.id));
            dlg->edConsume->setText(r.consume);
            dlg->SpeedButton1->click();
            EXPECT_EQ(dlg->windowTitle(), "消耗定额构成【YJV 3*2.5】 - 编辑");
        }
        dlg->SpeedButton1->click(); // a second save changes the same line
        Shot(dlg, "addbom");
        return d->result();
    });
    w.addgc->click();
    EXPECT_EQ(w.advgridbom->grid()->cell(4, 1), ""); // the grid waits for the queued notice
    pump();
    EXPECT_EQ(w.advgridbom->grid()->cell(4, 1) + "," + w.advgridbom->grid()->cell(4, 2) + "," + w.advgridbom->grid()->cell(4, 3),
              "铜,PVC,钢带");
    EXPECT_EQ(text("select count(*) from cqconsume where FModelID=?", {p1}), "3");
    EXPECT_EQ(CalcStructureCost("YJV", "3*2.5"), "8.20"); // (120*60 + 80*10 + 40*5) / 1000

    // A double click on a quota line opens that line: the first and the last.
    QStringList opened;
    SetDialogRunner([&](QDialog* d) {
        d->show();
        opened << static_cast<TfrmAddBOM*>(d)->edname->text();
        return int(QDialog::Rejected);
    });
    DoubleClickRow(w.advgridbom, 1);
    DoubleClickRow(w.advgridbom, 3);
    EXPECT_EQ(opened, QStringList({"铜", "钢带"}));

    // Copy to another product.
    w.sbcopy->click();
    EXPECT_TRUE(msgs.lastText().startsWith("成功复制产品消耗定额：【YJV 3*2.5】。\n"));
    b->advgrid->setCurrentCell(1, rowOf(b->advgrid, p3));
    w.sbpaste->click();
    EXPECT_EQ(msgs.lastText(), "成功将原产品【YJV 3*2.5】的消耗定额数据，复制到产品【YJV22 3*2.5】中。");
    EXPECT_EQ(w.advgridbom->grid()->rowCountAll(), 4);
    EXPECT_EQ(CalcStructureCost("YJV22", "3*2.5"), "8.20");
    w.sbpaste->click(); // over an existing quota: asked, No keeps it
    EXPECT_EQ(msgs.shown.last().kind, ScriptedMessages::Shown::Question);

    // Deleting a line asks first.
    w.advgridbom->setCurrentCell(4, 2);
    msgs.answers = {true};
    w.deletegc->click();
    EXPECT_EQ(msgs.shown.last().text, "确实要删除原材料构成【PVC】吗？");
    EXPECT_EQ(w.advgridbom->grid()->cell(2, 2), "3");
    Shot(&w, "bom");
}

TEST_F(ProductWindowTest, SelectionPostsPicksToItsDocumentOnly) {
    auto* target = new PickTarget;
    TfrmProductSelect* w = new TfrmProductSelect;
    w->setTarget(target);
    w->show();
    ProductBrowser* b = w->browser;
    EXPECT_EQ(b->ptitle->text(), "   电缆产品规格列表 (操作方法:双击电缆产品)");
    selectNode(b->tvproduct, "交联电缆");
    for (int i = 0; i < 3; ++i) DoubleClickRow(b->advgrid, rowOf(b->advgrid, p2));
    EXPECT_TRUE(target->picked.isEmpty()); // queued, not sent
    pump();
    EXPECT_EQ(target->picked, QList<int>({p2, p2, p2}));
    EXPECT_EQ(text("select count(*) from cqproduct"), "3"); // nothing edited

    // Enter anywhere in the window picks the current row.
    w->activateWindow();
    b->advgrid->setFocus();
    b->advgrid->setCurrentCell(1, rowOf(b->advgrid, p3));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b->advgrid, Qt::Key_Return);
    pump();
    EXPECT_EQ(target->picked.last(), p3);

    // An empty row sends nothing; a closed document receives nothing.
    selectNode(b->tvproduct, "控制电缆");
    DoubleClickRow(b->advgrid, 1);
    pump();
    EXPECT_EQ(target->picked.size(), 4);
    selectNode(b->tvproduct, "交联电缆");
    DoubleClickRow(b->advgrid, 1);
    delete target;
    pump(); // the pick for the closed document is dropped
    w->close();
}

TEST_F(ProductWindowTest, SelectionStartsWithADocumentsSearch) {
    PickTarget target;
    TfrmProductSelect w;
    w.setTarget(&target);
    w.setSearchText("YJV 2.5");
    w.show();
    EXPECT_EQ(w.browser->edsearch->text(), "YJV 2.5");
    EXPECT_EQ(w.browser->advgrid->grid()->rowCountAll(), 3);
    EXPECT_EQ(w.browser->advgrid->grid()->cell(1, 1) + "," + w.browser->advgrid->grid()->cell(1, 2),
              QString::number(p1) + "," + QString::number(p3));
    Shot(&w, "select");
}

TEST_F(ProductWindowTest, ImportDialogLoadsChecksAndInserts) {
    addProduct(yjv, "BV", "1.5", "铜芯线"); // the fixture's second row exists already
    DeleteProduct(db(), p1);               // its first one does not
    TfrmImport dlg;
    dlg.setClass(yjv, "交联电缆");
    dlg.show();
    EXPECT_FALSE(dlg.btnImportToDataBase->isEnabled());
    dlg.btnImportToAdvGridClick();
    EXPECT_EQ(msgs.lastText(), "请先选择一个含有符合要求的产品信息的EXCEL文件。");

    msgs.fileNames = {QStringLiteral(COSALE_FIXTURES "/products/specs.XLSX.xls")}; // missing: refused clearly
    dlg.sbselectexcelClick();
    EXPECT_TRUE(msgs.lastText().contains("不存在"));
    msgs.fileNames = {QStringLiteral(COSALE_FIXTURES "/products/fuzz-xls/specs.xls")};
    dlg.sbselectexcelClick();
    EXPECT_EQ(dlg.cbsheetname->count(), 2);
    dlg.btnImportToAdvGridClick();
    ASSERT_TRUE(dlg.btnImportToDataBase->isEnabled());
    GridModel* g = dlg.advgrid->grid();
    EXPECT_EQ(g->cell(1, 0), "产品名称");
    EXPECT_EQ(g->cell(1, 1), "产品名称"); // the sheet's own title row, to be deleted by the user
    dlg.btnImportToDataBaseClick();
    EXPECT_EQ(g->color(0, 1), QColor(Qt::white));
    EXPECT_EQ(g->color(0, 3), QColor(Qt::blue)); // BV 1.5
    EXPECT_EQ(text("select count(*) from cqproduct"), "3");
    Shot(&dlg, "import");

    dlg.advgrid->setCurrentIndex(g->index(2, 1)); // one cell of the BV row
    dlg.sbdeleterowClick();
    dlg.advgrid->selectRow(0);
    dlg.sbdeleterowClick();
    EXPECT_EQ(g->rowCountAll(), 3);
    dlg.btnImportToDataBaseClick();
    EXPECT_EQ(msgs.lastText(), "在型号【交联电缆】下成功导入了【2】个规格。");
    EXPECT_FALSE(dlg.progress->isVisible());
    EXPECT_EQ(text("select group_concat(FXinghao||' '||FGuige||' '||FUnit, ',') from cqproduct where FModelID>4"), "YJV 3*2.5 米,KVV 4*1.5 米");
}

TEST_F(ProductWindowTest, APriceTypedInTheMaterialWindowChangesTheCost) {
    const int cu = addMaterial("铜", 60), pvc = addMaterial("PVC", 10);
    addQuota(p1, cu, "120");
    addQuota(p1, pvc, "80");
    EXPECT_EQ(CalcStructureCost("YJV", "3*2.5"), "8.00");
    TfrmMaterial w;
    w.show();
    w.tvmaterial->setCurrentItem(w.tvmaterial->topLevelItem(0));
    const int row = rowOf(w.advgrid, cu);
    ASSERT_GT(row, 0);
    const QModelIndex i = w.advgrid->grid()->index(row - 1, 4 - 1);
    w.advgrid->setCurrentIndex(i);
    w.advgrid->edit(i);
    auto* editor = w.advgrid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->del();
    QTest::keyClicks(editor, "70");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(CalcStructureCost("YJV", "3*2.5"), "9.20");
    EXPECT_EQ(GetMaterialPriceList(db(), "YJV", "3*2.5"), "铜:70,PVC:10");
}
