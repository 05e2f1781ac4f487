// The stock windows bind the controls to the list specs; the figures are tested headless.
#include "common/gridexport.h"
#include "common/ui/gridview.h"
#include "common/ui/quickdatemenu.h"
#include "documents/ui/documentwindow.h"
#include "stock/ui/frmquerystock.h"
#include "stock/ui/frmstockreport.h"
#include "stocktest.h"
#include "../common/testhome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {
class StockWindowTest : public StockTest {
protected:
    // Three lines dated relative to today keep the default two-day period and the quick ranges
    // working on any run day: 100 YJV in forty days ago, 30 out yesterday (stored as -30), and 5
    // BV in today. YJV's balance is 100 - 30 = 70.
    void SetUp() override {
        StockTest::SetUp();
        // The export opener is replaced by a lambda that only returns true. TearDown puts nullptr
        // back so that later tests don't inherit it.
        SetExportOpener([](const QString&) { return true; });
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
        const QString old = QDate::currentDate().addDays(-40).toString("yyyy-MM-dd");
        add({.date = old, .qty = 100, .price = 1, .colour = "黑", .batch = "P01", .place = "A1"});
        add({.type = 2, .date = yesterday, .qty = 30, .price = 1, .colour = "黑", .batch = "P01", .place = "A1"});
        add({.date = today, .model = "BV", .spec = "2.5", .qty = 5, .price = 2});
    }
    void TearDown() override {
        SetExportOpener(nullptr);
        StockTest::TearDown();
    }
};
} // namespace

TEST_F(StockWindowTest, QueryWindowSearchesOnShowAndFollowsItsControls) {
    Tfrmquerystock w;
    w.show();
    const GridModel& g = *w.advgrid->grid();
    // Showing the window searches by itself, giving BV at 5 and YJV at 70, which is 100 in less 30
    // out.
    EXPECT_EQ(rows(g, {2, 6}), QStringList({"BV|5.00", "YJV|70.00"}));
    EXPECT_EQ(w.edxinghao->count(), 2);
    EXPECT_EQ(w.edxx->count(), 5);
    EXPECT_TRUE(w.cb21->isChecked());

    w.edxinghao->setCurrentText("Y");
    w.edxx->setCurrentIndex(4);
    // Typing "Y" into the model box and picking the fifth edxx entry leaves only YJV and gives
    // column 8 a width of 0.
    ASSERT_TRUE(w.sbsearchClick());
    EXPECT_EQ(rows(g, {2, 6}), QStringList({"YJV|70.00"}));
    EXPECT_EQ(g.columnWidth(8), 0);

    // 截至日期: before the out-stock line, and a text that is no date.
    w.edjiezhi->setText(QDate::currentDate().addDays(-2).toString("yyyy-MM-dd"));
    // Two days back falls after the 40-day-old in-stock line but before yesterday's out-stock
    // line, so the balance is the full 100.
    ASSERT_TRUE(w.sbsearchClick());
    EXPECT_EQ(rows(g, {6}), QStringList({"100.00"}));
    // Month 13 is no date, so the search returns false with a message naming the field and leaves
    // the grid alone.
    w.edjiezhi->setText("2025-13-01");
    EXPECT_FALSE(w.sbsearchClick());
    EXPECT_TRUE(msgs.lastText().contains("【截至日期】"));
    EXPECT_EQ(rows(g, {6}), QStringList({"100.00"})); // the grid stays as it was

    w.edxinghao->setCurrentText("YJV");
    w.fillSpecs();
    EXPECT_EQ(w.edguige->count(), 1);
    EXPECT_EQ(w.edguige->itemText(0), "3*95+1*50");

    // The scripted dialog answers with a name without extension, and the file is expected as
    // 库存.XLS.
    msgs.fileNames << path("库存");
    QTest::mouseClick(w.sbexcel, Qt::LeftButton);
    const auto sheets = ReadXls(path("库存.XLS"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].at({0, 1}), "产品名称");
    EXPECT_TRUE(w.sbexcel->isEnabled());
}

TEST_F(StockWindowTest, ReportWindowGeneratesTheActivePageForTheLastTwoDays) {
    TfrmStockReport w;
    w.show();
    // The default period is yesterday to today. Over the checked columns YJV reads 100.00, blank,
    // 30.00, 70.00: the 100 lies before the period and the 30 within it. BV's 5 falls inside the
    // period.
    EXPECT_EQ(w.dtpfrom->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(w.dtpto->date(), QDate::currentDate());
    EXPECT_EQ(w.pc->currentIndex(), 0);
    const GridModel& s = *w.advgrid01->grid();
    EXPECT_EQ(rows(s, {2, 5, 7, 9, 11}), QStringList({"BV||5.00||5.00", "YJV|100.00||30.00|70.00"}));
    EXPECT_EQ(w.pc->count(), 4);
    EXPECT_EQ(w.pc->tabText(1), "产品进仓报表");

    // A backwards period: the message, no query; the page keeps what it showed.
    w.dtpfrom->setDate(QDate::currentDate().addDays(1));
    // A from-date after the to-date is refused before any query runs.
    EXPECT_FALSE(w.sbsearchClick());
    EXPECT_FALSE(msgs.shown.isEmpty());
    EXPECT_EQ(rows(s, {2}).size(), 2);

    // The quick range 今年 with a fixed today, on the out-stock page.
    w.pc->setCurrentIndex(2);
    // Fixing the menu's idea of today makes 今年 span 1 January to 31 December of the current year.
    w.pm->today = [] { return QDate::currentDate(); };
    w.pm->action(QuickRange::Year)->trigger();
    EXPECT_EQ(w.dtpfrom->date(), QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_EQ(w.dtpto->date(), QDate(QDate::currentDate().year(), 12, 31));
    const GridModel& out = *w.advgrid03->grid();
    // Yesterday's out-stock line lies in this year's range only when yesterday is in the current
    // year, which is false on 1 January.
    if (QDate::currentDate().addDays(-1).year() == QDate::currentDate().year()) {
        EXPECT_EQ(rows(out, {2, 8}), QStringList({"YJV|30.00"}));
    }
    // The in-stock page was never searched, so its single row is blank.
    EXPECT_EQ(rows(*w.advgrid02->grid(), {1}), QStringList({""})); // other pages untouched

    // The warning page ignores the period.
    db().exec("insert into cqproduct(FXinghao,FGuige,FUnit,FMinStock,FMaxStock)values('YJV','3*95+1*50','米',80,-1)");
    w.pc->setCurrentIndex(3);
    // A from-date five days ahead would refuse the search on other pages, but the warning page
    // still searches.
    w.dtpfrom->setDate(QDate::currentDate().addDays(5));
    ASSERT_TRUE(w.sbsearchClick());
    const GridModel& warn = *w.advgrid04->grid();
    EXPECT_EQ(rows(warn, {1, 4, 6}), QStringList({"YJV|80.00|70.00"}));
    EXPECT_TRUE(warn.gradientEnd(1, 1).isValid());

    // Export under the page caption.
    msgs.fileNames << path("警戒.xlsx");
    QTest::mouseClick(w.sbexcel, Qt::LeftButton);
    EXPECT_EQ(ReadXlsx(path("警戒.xlsx")).at({1, 1}), "YJV");
}
