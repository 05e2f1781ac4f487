// The stock bill list: one row per bill of the chosen kind and period, out-stock figures positive.
#include "stockbilltest.h"

#include "common/gridmodel.h"
#include "common/listfill.h"
#include "stock/stockbilllist.h"

// The five bills fall around March: two on the edges of the period, one in it of the other kind,
// and two just outside it.
class StockBillListTest : public StockBillTest {
protected:
    void SetUp() override {
        StockBillTest::SetUp();
        // This overrides the "0.00" set by StockBillTest, so quantities show three decimals while
        // row amounts keep two.
        paras().QtyPrecision = "0.000";
        // The first bill's quantity is 5 + 1.5 = 6.5, and its amount is 5×2 + 1.5×4 = 16.
        addBill(InStockBillKind(), "2026-03-01", "生产部", {{"5", "2"}, {"1.5", "4"}});
        addBill(OutStockBillKind(), "2026-03-01", "销售部", {{"5", "2"}});
        addBill(InStockBillKind(), "2026-03-31", "", {{"10", "1"}});
        addBill(InStockBillKind(), "2026-04-01", "", {{"7", "1"}});
        addBill(InStockBillKind(), "2026-02-28", "", {{"9", "1"}});
    }

    // Saves one bill with the given date and department, clerk 张三, and one YJV line per
    // quantity/price pair, rows counted from 1.
    void addBill(const DocumentKind& kind, const QString& date, const QString& department,
                 const QList<QPair<QString, QString>>& lines) {
        auto m = bill(kind);
        m->setHeader("FDate", date);
        m->setHeader("fdepartment", department);
        m->setHeader("fzhidan", "张三");
        int row = 0;
        for (const auto& [qty, price] : lines) typeLine(*m, ++row, "YJV", "3*95", qty, price);
        expectSaved(*m);
    }

    void list(GridModel& g, const DocumentKind& kind, const QDate& from, const QDate& to) {
        FillList(g, StockBillListSpec(kind, from, to, paras()), data());
    }
};

// Both ends of the period count: the bills of 03-01 and 03-31 are listed, those of 04-01 and 02-28
// are not, and the out bill is left out. The footer shows 6.5 + 10 = 16.500 and 16 + 10 = 26.000.
TEST_F(StockBillListTest, OneRowPerBillOfTheKindWithinThePeriodBothEndsIncluded) {
    GridModel g;
    list(g, InStockBillKind(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(g.lastDataRow(), 2);
    QStringList titles;
    // Titles are read from column 1 on, so column 0's title is not checked.
    for (int c = 1; c < g.colCount(); ++c) titles << g.cell(c, 0);
    EXPECT_EQ(titles, QStringList({"ID", "单号", "日期", "部门", "仓库", "数量", "金额", "制单人", "经手人", "备注"}));
    // The ID column is present but has zero width.
    EXPECT_EQ(g.columnWidth(StockBillListId), 0);
    QStringList first;
    for (int c = 0; c < g.colCount(); ++c) first << g.cell(c, 1);
    EXPECT_EQ(first, QStringList({"1", "1", "JC0001", "2026-03-01", "生产部", "成品仓", "6.500", "16.00", "张三", "", ""}));
    EXPECT_EQ(g.cell(StockBillListDate, 2), "2026-03-31");
    EXPECT_EQ(g.cell(StockBillListQty, g.footerRow()), "16.500");
    EXPECT_EQ(g.cell(StockBillListAmount, g.footerRow()), "26.000");
}

// The out bill is stored as -5 and -10, but the list shows 5.000 and 10.00.
TEST_F(StockBillListTest, OutStockBillsShowPositiveFigures) {
    GridModel g;
    list(g, OutStockBillKind(), QDate(2026, 3, 1), QDate(2026, 3, 1));
    ASSERT_EQ(g.lastDataRow(), 1);
    EXPECT_EQ(g.cell(StockBillListBillNo, 1), "CC0001");
    EXPECT_EQ(g.cell(StockBillListQty, 1), "5.000");
    EXPECT_EQ(g.cell(StockBillListAmount, 1), "10.00");
    // The question joins the kind's name, the bill number and the department with a dash.
    EXPECT_EQ(StockBillDeleteQuestion(OutStockBillKind(), "CC0001", "销售部"), "确实要删除产品出仓单【CC0001-销售部】吗？");
}
