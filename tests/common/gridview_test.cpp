#include "common/testhome.h"
#include "common/ui/frmgridsetting.h"
#include "common/ui/gridview.h"
#include "common/ui/trees.h"
#include "support/gridclicks.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QValidator>

namespace {
void fill(GridModel& g) {
    std::vector<QStringList> t{{"", "名称", "数量", "单位", "ID"},
                               {"1", "电缆", "10", "米", "7"},
                               {"2", "电线", "2", "卷", "8"},
                               {"3", "护套", "30", "米", "9"}};
    g.assignRows(5, std::move(t));
    g.setColumnWidth(4, 0);
}

QWidget* openEditor(GridView& v, int col, int row) {
    const QModelIndex i = v.grid()->index(row - 1, col - 1);
    v.setCurrentIndex(i);
    v.edit(i);
    return v.indexWidget(i) ? v.indexWidget(i) : v.viewport()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}
} // namespace

TEST(GridView, PicksTheEditorOfTheColumnWhenEditingStarts) {
    GridView v;
    fill(*v.grid());
    v.resize(500, 300);
    v.show();
    EXPECT_TRUE(v.isColumnHidden(3)); // width 0 hides the column
    v.setColumnEditor(1, GridView::Editor::Text);
    v.setColumnEditor(2, GridView::Editor::PositiveInt);
    v.setColumnEditor(3, GridView::Editor::List);
    int asked = 0;
    v.listItems = [&](int col, int row) {
        ++asked;
        return col == 3 && row == 2 ? QStringList{"米", "卷", "盘"} : QStringList{};
    };

    auto* number = qobject_cast<QLineEdit*>(openEditor(v, 2, 1));
    ASSERT_NE(number, nullptr);
    int pos = 0;
    QString typed = "-5";
    EXPECT_EQ(number->validator()->validate(typed, pos), QValidator::Invalid);
    typed = "12";
    EXPECT_EQ(number->validator()->validate(typed, pos), QValidator::Acceptable);
    QTest::keyClick(number, Qt::Key_Escape);
    QApplication::processEvents();

    auto* list = qobject_cast<QComboBox*>(openEditor(v, 3, 2));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(asked, 1); // filled just before it opened
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), "卷");
    list->setEditText("不在列表");
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents(); // the view commits a closed editor through a queued call
    EXPECT_EQ(v.grid()->cell(3, 2), "卷"); // a fixed list refuses other text
    list = qobject_cast<QComboBox*>(openEditor(v, 3, 2));
    ASSERT_NE(list, nullptr);
    list->setEditText("盘");
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(v.grid()->cell(3, 2), "盘");

    v.setColumnEditor(1, GridView::Editor::None);
    openEditor(v, 1, 1);
    EXPECT_FALSE(v.isEditing());

    // Merges and check boxes reach the view from the model.
    v.grid()->setSpan(1, 1, 2, 1);
    EXPECT_EQ(v.columnSpan(0, 0), 2);
    v.grid()->setCheckBox(2, 3, true, false);
    const QModelIndex box = v.grid()->index(2, 1);
    EXPECT_TRUE(v.grid()->flags(box) & Qt::ItemIsUserCheckable);
    v.grid()->setData(box, Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(v.grid()->isChecked(2, 3));
}

TEST(GridView, ValidationHookCanRefuseOrRewrite) {
    GridView v;
    fill(*v.grid());
    v.show();
    v.setColumnEditor(2, GridView::Editor::Number);
    v.cellValidate = [](int, int, QString& text) {
        if (text.startsWith('-')) return false;
        text = text + ".0";
        return true;
    };
    QList<QPoint> edited;
    QObject::connect(&v, &GridView::cellEdited, [&](int c, int r) { edited << QPoint(c, r); });
    for (const char* t : {"-4", "4"}) {
        auto* e = qobject_cast<QLineEdit*>(openEditor(v, 2, 3));
        ASSERT_NE(e, nullptr);
        e->setText(t);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(v.grid()->cell(2, 3), "4.0");
    EXPECT_EQ(edited, QList<QPoint>{QPoint(2, 3)});
}

TEST(GridView, RowOperationsSortingAndSearch) {
    GridView v;
    fill(*v.grid());
    v.show();
    GridModel* g = v.grid();
    // Move the block of rows 2..3 up.
    v.setCurrentCell(1, 2);
    v.selectionModel()->select(QItemSelection(g->index(1, 0), g->index(2, 0)), QItemSelectionModel::Select);
    EXPECT_TRUE(v.moveSelectedRows(-1));
    EXPECT_EQ(g->cell(1, 1), "电线");
    EXPECT_EQ(g->cell(1, 2), "护套");
    EXPECT_EQ(g->cell(1, 3), "电缆");
    EXPECT_EQ(g->cell(0, 3), "3");
    v.clearSelection();
    v.setCurrentCell(1, 1);
    v.insertRowAtCurrent();
    EXPECT_EQ(g->lastDataRow(), 4);
    EXPECT_EQ(g->cell(1, 1), "");
    EXPECT_EQ(g->cell(0, 4), "4");
    v.removeSelectedRows();
    EXPECT_EQ(g->lastDataRow(), 3);
    EXPECT_EQ(g->cell(1, 1), "电线");

    // Title clicks sort only where the window asks for it.
    emit v.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(g->cell(2, 1), "2");
    v.setSortOnTitleClick(true);
    emit v.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(g->cell(2, 1), "2");
    EXPECT_EQ(g->cell(2, 3), "30");
    emit v.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(g->cell(2, 1), "30");

    GridSearchBar bar(&v);
    bar.edit()->setText("米");
    v.setCurrentCell(1, 1);
    EXPECT_TRUE(bar.findNext());
    const int first = v.currentRow();
    EXPECT_EQ(g->cell(3, first), "米");
    EXPECT_TRUE(bar.findNext());
    EXPECT_NE(v.currentRow(), first);
    EXPECT_TRUE(bar.findPrevious());
    EXPECT_EQ(v.currentRow(), first);
    bar.edit()->setText("没有");
    EXPECT_FALSE(bar.findNext());
}

TEST(GridView, StaysLightWithManyRows) {
    GridView v;
    std::vector<QStringList> t{{"", "A", "B"}};
    for (int r = 1; r <= 100000; ++r) t.push_back({QString::number(r), QString::number(r * 2), "x"});
    v.grid()->assignRows(3, std::move(t));
    v.resize(400, 300);
    v.show();
    QApplication::processEvents();
    EXPECT_EQ(v.model()->rowCount(), 100000);
    v.setCurrentCell(2, 99999);
    EXPECT_EQ(v.grid()->cell(1, v.currentRow()), "199998");
    EXPECT_TRUE(v.viewport()->findChildren<QWidget*>().isEmpty()); // no widget per cell
}

namespace {
class SettingWindowTest : public HomeTest {};
} // namespace

TEST_F(SettingWindowTest, EditsTitlesAndWidthsAndRefusesCommas) {
    Tfrmgridsetting w;
    w.setWindowTitle("表格设置-原材料");
    w.setTableName("cqmaterial");
    w.show();
    GridModel* g = w.advgrid->grid();
    EXPECT_EQ(g->cell(2, 0), "名称");
    EXPECT_EQ(g->cell(3, 0), "宽度");
    EXPECT_EQ(g->columnWidth(1), 0);
    const int offered = text("select count(*) from picxGridsetting where ftablename='cqmaterial' and fsethide=0").toInt();
    ASSERT_EQ(g->lastDataRow(), offered + 1); // the offered rows and one empty row
    EXPECT_EQ(g->cell(1, offered + 1), "");
    int nameRow = 0, priceRow = 0;
    for (int r = 1; r <= offered; ++r) {
        if (g->cell(2, r) == "材料简称") nameRow = r;
        if (g->cell(2, r) == "价格") priceRow = r;
    }
    ASSERT_GT(nameRow, 0);
    ASSERT_GT(priceRow, 0);
    EXPECT_FALSE(g->flags(g->index(0, 0)) & Qt::ItemIsEditable); // ID column
    g->setCell(2, nameRow, "简称,名");
    w.btnsave->click();
    EXPECT_TRUE(msgs.lastText().contains("逗号"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.advgrid->currentRow(), nameRow);
    EXPECT_EQ(text("select fshowname from picxGridsetting where ftablename='cqmaterial' and ffieldname='FName'"), "材料简称");
    g->setCell(2, nameRow, "简称");
    g->setCell(3, priceRow, "");
    w.btnsave->click();
    EXPECT_EQ(msgs.lastText(), "保存成功！在您下次登录系统时才能看到效果。");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(text("select fshowname from picxGridsetting where ftablename='cqmaterial' and ffieldname='FName'"), "简称");
    EXPECT_EQ(text("select fwidth from picxGridsetting where ftablename='cqmaterial' and ffieldname='FPrice'"), "0");
}

TEST_F(SettingWindowTest, TreeLoadersFillNodesWithRecords) {
    db().exec("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(1,0,'电力电缆',0,1)");
    db().exec("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(2,0,'控制电缆',0,2)");
    db().exec("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(3,1,'低压',0,1)");
    db().exec("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(4,2,'屏蔽',0,1)");
    QTreeWidget tree;
    LoadProductClassTree(&tree);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    LoadProductSubClasses(&tree, tree.topLevelItem(0));
    LoadProductSubClasses(&tree, tree.topLevelItem(0)); // again: nothing twice
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    ASSERT_EQ(tree.topLevelItem(1)->childCount(), 1);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    const TBases sub = NodeRecord(tree.topLevelItem(0)->child(0));
    EXPECT_EQ(sub.itemId, 3);
    EXPECT_EQ(sub.parentId, 1);
    EXPECT_EQ(sub.name, "低压");
    LoadCustomerClassTree(&tree); // clears first
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(SelectedNode(&tree), nullptr);
}

TEST(GridView, FooterStaysInSightAndButtonsInCellsClick) {
    GridView v;
    std::vector<QStringList> t{{"", "名称", "金额", ""}};
    for (int r = 1; r <= 500; ++r) t.push_back({QString::number(r), "x", "1,000.5", ""});
    t.push_back({"合计", "", "", ""});
    v.grid()->assignRows(4, std::move(t));
    v.grid()->setFooterVisible(true);
    v.grid()->setFooterSumColumns({2}, 1);
    v.grid()->updateFooter();
    v.resize(400, 300);
    v.show();
    QApplication::processEvents();
    EXPECT_EQ(v.grid()->cell(2, 501), "500250.0"); // separators ignored
    EXPECT_TRUE(v.isRowHidden(500));              // the footer row is drawn by the bar, not as a row
    ASSERT_TRUE(v.footerBar()->isVisible());
    EXPECT_GT(v.footerBar()->height(), 0);
    EXPECT_LE(v.footerBar()->geometry().bottom(), v.height());
    v.grid()->setFooterVisible(false);
    EXPECT_FALSE(v.isRowHidden(500));
    EXPECT_FALSE(v.footerBar()->isVisible());

    v.setColumnButton(3, "详情");
    QList<QPoint> clicked;
    QObject::connect(&v, &GridView::buttonClicked, [&](int c, int r) { clicked << QPoint(c, r); });
    const QRect cell = v.visualRect(v.grid()->index(1, 2));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicked, QList<QPoint>{QPoint(3, 2)});
}

// A click on the empty area below the rows keeps the highlighted row, and "the current record"
// is only ever a row the user sees highlighted.
TEST(GridView, CurrentRecordIsTheRowTheUserSeesSelected) {
    GridView v;
    fill(*v.grid());
    v.setSelectionBehavior(QAbstractItemView::SelectRows);
    v.resize(500, 300);
    v.show();
    EXPECT_EQ(v.recordRow(), -1) << "nothing chosen yet";
    v.setCurrentCell(1, 2);
    EXPECT_EQ(v.recordRow(), 2);

    const QPoint below(20, v.viewport()->height() - 5);
    ASSERT_FALSE(v.indexAt(below).isValid());
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(v.selectionModel()->isRowSelected(1, QModelIndex())) << "the highlight stays";
    EXPECT_EQ(v.recordRow(), 2);

    // Ctrl+click takes the highlight off the current row: then there is no current record.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ControlModifier, v.visualRect(v.grid()->index(1, 0)).center());
    EXPECT_EQ(v.currentRow(), 2);
    EXPECT_EQ(v.recordRow(), -1);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.visualRect(v.grid()->index(2, 0)).center());
    EXPECT_EQ(v.recordRow(), 3);
}

// The columns an export writes as numbers: the model's declared ones and the number editors'.
TEST(GridView, NumberColumnsComeFromEditorsAndMasks) {
    GridView v;
    fill(*v.grid());
    v.setColumnEditor(1, GridView::Editor::Text);
    v.setColumnEditor(2, GridView::Editor::Number);
    v.setColumnEditor(3, GridView::Editor::PositiveInt);
    v.grid()->setColumnNumberMask(2, "0.00");
    const QHash<int, QString> cols = v.numberColumns();
    EXPECT_EQ(cols.size(), 2);
    EXPECT_EQ(cols.value(2), "0.00");
    EXPECT_TRUE(cols.contains(3));
    EXPECT_EQ(cols.value(3), "");
    // The declaration outlives a refill, as widths do; a narrower content drops it.
    fill(*v.grid());
    EXPECT_EQ(v.grid()->numberColumns().value(2), "0.00");
    v.grid()->assignRows(2, {{"", "a"}});
    EXPECT_TRUE(v.grid()->numberColumns().isEmpty());
}

TEST(GridView, ColumnsWidenToShowTheirTotalsWhole) {
    GridView v;
    std::vector<QStringList> t{{"", "名称", "金额"}};
    for (int r = 1; r <= 3; ++r) t.push_back({QString::number(r), "x", "12345678901.25"});
    t.push_back({"合计", "", ""});
    v.grid()->assignRows(3, std::move(t));
    v.grid()->setColumnWidth(2, 40);
    v.grid()->setFooterVisible(true);
    v.grid()->setFooterSumColumns({2}, 2);
    v.grid()->updateFooter();
    v.resize(400, 300);
    v.show();
    QApplication::processEvents();
    QFont bold = v.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    ASSERT_EQ(v.grid()->cell(2, 4), "37037036703.75");
    EXPECT_GE(v.columnWidth(1), fm.horizontalAdvance("37037036703.75"));
    EXPECT_EQ(v.columnWidth(0), 64); // a column whose total fits keeps its width

    // A total that grows after an edit widens its column again; one that shrinks leaves it.
    v.grid()->setCell(2, 1, "999999999999999.99");
    v.grid()->updateFooter();
    EXPECT_GE(v.columnWidth(1), fm.horizontalAdvance(v.grid()->cell(2, 4)));
    const int wide = v.columnWidth(1);
    v.grid()->setCell(2, 1, "1");
    v.grid()->updateFooter();
    EXPECT_EQ(v.columnWidth(1), wide);
}

// Rows reach a window in the grid's own numbering, whichever way the clerk opens them: the first
// data row is 1 (the view counts it 0), and a double click that edits or presses a button opens nothing.
TEST(GridView, RowsOpenedByDoubleClickOrEnterAreTheGridsRows) {
    GridView v;
    std::vector<QStringList> t{{"", "名称", "数量", "", "ID"}};
    for (int r = 1; r <= 30; ++r) t.push_back({QString::number(r), QString("客户%1").arg(r), "1", "", QString::number(r)});
    t.push_back({"合计", "", "30", "", ""});
    v.grid()->assignRows(5, std::move(t));
    v.grid()->setFooterVisible(true);
    v.grid()->setColumnWidth(4, 0); // the first shown column is not always the first one
    v.setColumnButton(3, "详情");
    v.setColumnEditor(2, GridView::Editor::Number);
    v.grid()->setColumnReadOnly(1, true);
    v.resize(400, 200);
    v.show();
    QList<int> opened;
    QObject::connect(&v, &GridView::rowActivated, [&](int row) { opened << row; });

    DoubleClickRow(&v, 1);
    DoubleClickRow(&v, 30); // scrolled into sight first: the last row is below the fold
    EXPECT_EQ(opened, QList<int>({1, 30}));
    EXPECT_EQ(v.grid()->cell(4, 30), "30");

    // The number column edits in place, the button column clicks: neither opens the row.
    opened.clear();
    DoubleClickRow(&v, 2, 2);
    EXPECT_TRUE(v.isEditing());
    v.commitEdit();
    DoubleClickRow(&v, 2, 3);
    EXPECT_TRUE(opened.isEmpty());

    // Enter opens the current row from a cell not edited in place; on the number column Enter is
    // left to the window.
    EnterOnRow(&v, 1, 1);
    EnterOnRow(&v, 30, 1);
    EXPECT_EQ(opened, QList<int>({1, 30}));
    EnterOnRow(&v, 5, 2);
    EXPECT_EQ(opened, QList<int>({1, 30}));
}

// A cell whose text is cut short shows it whole as a tooltip, above its hint; one that fits shows
// none but its hint.
TEST(GridView, CutCellsShowTheirWholeTextAsTooltip) {
    GridView v;
    const QString longName = "上海浦东新区某某电线电缆贸易有限公司第一分公司";
    std::vector<QStringList> t{{"", "客户名称", "金额"}, {"1", longName, "1.00"}, {"2", "甲", "123456789012.00"}};
    v.grid()->assignRows(3, std::move(t));
    v.grid()->setColumnWidth(1, 60);
    v.grid()->setColumnWidth(2, 200);
    v.resize(400, 200);
    v.show();
    QApplication::processEvents();
    const auto tipAt = [&](int col, int row) {
        // Gone at once (hideText lets a tip fade out for a while).
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "qtooltip_label") w->hide();
        const QPoint at = v.visualRect(v.grid()->index(row - 1, col - 1)).center();
        QHelpEvent help(QEvent::ToolTip, at, v.viewport()->mapToGlobal(at));
        QApplication::sendEvent(v.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(1, 1), longName);
    EXPECT_EQ(tipAt(1, 2), "") << "甲 fits";
    EXPECT_EQ(tipAt(2, 2), "") << "the amount fits its wide column";
    v.setColumnWidth(1, 50);
    EXPECT_EQ(tipAt(2, 2), "123456789012.00") << "an amount cut short is read wrongly";
    v.grid()->setHint(1, 1, "双击打开");
    EXPECT_EQ(tipAt(1, 1), longName + "\n双击打开");
    v.grid()->setHint(1, 2, "双击打开");
    EXPECT_EQ(tipAt(1, 2), "双击打开") << "a cell that fits shows its hint alone";
    QToolTip::hideText();
}

// A clerk who types on a filled cell means to replace it, as in any spreadsheet; the drop-down
// columns once kept the old text and appended the keys to it ("米" + "卷" gave "米卷").
TEST(GridView, TypingOnAFilledCellReplacesItsText) {
    GridView v;
    fill(*v.grid());
    v.resize(500, 300);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.setColumnEditor(1, GridView::Editor::Text);
    v.setColumnEditor(2, GridView::Editor::Number);
    v.setColumnEditor(3, GridView::Editor::ListFree);
    v.listItems = [](int, int) { return QStringList{"米", "km", "pan"}; };
    // QTest types Latin keys only; the cells hold Chinese text before.
    const struct {
        int col;
        QString typed, expected;
    } cases[] = {{1, "xy", "xy"}, {2, "25", "25"}, {3, "pan", "pan"}};
    for (const auto& c : cases) {
        v.setFocus();
        v.setCurrentCell(c.col, 1);
        // The first key opens the editor; the rest go where the focus then is.
        QTest::keyClicks(&v, c.typed.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, c.typed.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(v.grid()->cell(c.col, 1), c.expected) << "column " << c.col;
    }
}
