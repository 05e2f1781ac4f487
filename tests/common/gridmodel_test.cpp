#include "common/gridmodel.h"

#include <gtest/gtest.h>

namespace {
void makeGrid(GridModel& g, const QList<QStringList>& rows) {
    std::vector<QStringList> texts;
    texts.push_back(QStringList{"", "A", "B"});
    for (const QStringList& r : rows) texts.push_back(r);
    g.assignRows(3, std::move(texts));
}
} // namespace

TEST(GridModel, SortsNumericallyWhenEveryCellIsANumberElseByText) {
    GridModel g;
    std::vector<QStringList> texts{{"", "A", "B"}, {"1", "10", "b"}, {"2", "9", "a"}, {"3", "", "c"}, {"4", "100", "B"}};
    g.assignRows(3, std::move(texts));
    g.sortByColumn(1, true);
    EXPECT_EQ(g.cell(1, 1), "");
    EXPECT_EQ(g.cell(1, 2), "9");
    EXPECT_EQ(g.cell(1, 3), "10");
    EXPECT_EQ(g.cell(1, 4), "100");
    // Row numbers are written anew, the titles stay.
    EXPECT_EQ(g.cell(0, 1), "1");
    EXPECT_EQ(g.cell(0, 4), "4");
    EXPECT_EQ(g.cell(1, 0), "A");
    g.sortByColumn(1, false);
    EXPECT_EQ(g.cell(1, 1), "100");
}

TEST(GridModel, SortLeavesTheFooterRowInPlace) {
    GridModel g;
    std::vector<QStringList> texts{{"", "A", "B"}, {"1", "3", ""}, {"2", "1", ""}, {"", "合计", ""}};
    g.assignRows(3, std::move(texts));
    g.setFooterVisible(true);
    g.sortByColumn(1, true);
    EXPECT_EQ(g.cell(1, 1), "1");
    EXPECT_EQ(g.cell(1, 3), "合计");
}

TEST(GridModel, FindWrapsSkipsHiddenColumnsAndHonoursCase) {
    GridModel g;
    makeGrid(g, {{"1", "abc", "x"}, {"2", "ABC", "abc"}});
    EXPECT_EQ(g.findText("abc", -1, -1, true, Qt::CaseInsensitive), QPoint(1, 1));
    EXPECT_EQ(g.findText("abc", 1, 1, true, Qt::CaseInsensitive), QPoint(1, 2));
    EXPECT_EQ(g.findText("abc", 1, 1, true, Qt::CaseSensitive), QPoint(2, 2));
    EXPECT_EQ(g.findText("abc", 2, 2, true, Qt::CaseSensitive), QPoint(1, 1)); // wraps
    EXPECT_EQ(g.findText("abc", 1, 1, false, Qt::CaseSensitive), QPoint(2, 2)); // backwards wraps
    g.setColumnWidth(2, 0);
    EXPECT_EQ(g.findText("x", -1, -1, true, Qt::CaseInsensitive), QPoint(-1, -1));
    EXPECT_EQ(g.findText("", -1, -1, true, Qt::CaseInsensitive), QPoint(-1, -1));
}

TEST(GridModel, ColumnAlignmentAppliesToCellsWithoutTheirOwn) {
    GridModel g;
    makeGrid(g, {{"1", "x", "y"}});
    g.setColumnAlignment(1, GridModel::Align::Right);
    EXPECT_EQ(g.alignment(1, 1), GridModel::Align::Right);
    EXPECT_EQ(g.alignment(1, 0), GridModel::Align::Default); // titles are not data
    g.setAlignment(1, 1, GridModel::Align::Center);
    EXPECT_EQ(g.alignment(1, 1), GridModel::Align::Center);
}

TEST(GridModel, ReadOnlyColumnsAndTheFooterAreNotEditable) {
    GridModel g;
    makeGrid(g, {{"1", "x", "y"}, {"", "", ""}});
    g.setColumnReadOnly(1, true);
    g.setFooterVisible(true);
    EXPECT_FALSE(g.flags(g.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(g.flags(g.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(g.flags(g.index(1, 1)) & Qt::ItemIsEditable); // footer
    g.setEditable(false);
    EXPECT_FALSE(g.flags(g.index(0, 1)) & Qt::ItemIsEditable);
}

TEST(GridModel, FooterShowsSumsOfItsColumns) {
    GridModel g;
    makeGrid(g, {{"1", "1.5", "a"}, {"2", "2.25", "b"}, {"", "", ""}});
    g.setFooterVisible(true);
    g.setFooterSumColumns({1});
    g.updateFooter();
    EXPECT_EQ(g.cell(1, 3), "3.75");
    EXPECT_EQ(g.cell(2, 3), "");
    g.insertRowsAt(3); // a new data row goes above the footer
    g.setCell(1, 3, "1");
    g.updateFooter();
    EXPECT_EQ(g.cell(1, 4), "4.75");
}

TEST(GridModel, MovesABlockOfRowsAndKeepsTheMergesListed) {
    GridModel g;
    makeGrid(g, {{"1", "a", ""}, {"2", "b", ""}, {"3", "c", ""}});
    EXPECT_TRUE(g.moveRowBlock(2, 3, -1));
    EXPECT_EQ(g.cell(1, 1), "b");
    EXPECT_EQ(g.cell(1, 2), "c");
    EXPECT_EQ(g.cell(1, 3), "a");
    EXPECT_FALSE(g.moveRowBlock(1, 2, -1));
    g.setSpan(1, 1, 2, 1);
    ASSERT_EQ(g.spans().size(), 1);
    EXPECT_EQ(g.spans().first(), QRect(1, 1, 2, 1));
    g.setSpan(1, 1, 1, 1);
    EXPECT_TRUE(g.spans().isEmpty());
}

TEST(GridModel, RowNumberTextsAreTheNumbersInAnyOrderOfAsking) {
    // Shared texts are made ahead of the rows asked for; past them, out of order, and at the
    // edges every text must still be the number itself.
    for (qsizetype n : {qsizetype(5), qsizetype(1), qsizetype(1024), qsizetype(1025), qsizetype(65536),
                        qsizetype(65537), qsizetype(0), qsizetype(-3), qsizetype(300)})
        EXPECT_EQ(RowNumberText(n), QString::number(n)) << n;
    for (qsizetype n = 1; n <= 70000; ++n)
        if (RowNumberText(n) != QString::number(n)) {
            ADD_FAILURE() << n;
            break;
        }
}
