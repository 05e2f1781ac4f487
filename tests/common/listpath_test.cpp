// The shared list path: a list spec filled into a grid (grouping, subtotals, footer, looks), the
// quick date ranges, and the files a grid is written to.
#include "common/csv.h"
#include "common/gridexport.h"
#include "common/listfill.h"
#include "common/quickdaterange.h"
#include "data/rowreader.h"
#include "data/dberror.h"
#include "testhome.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Document lines: (doc, customer, qty, amount), ordered by document as a grouped report's query is.
class ListPathTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        db().exec("create table tlines(doc integer, cs text, qty float, amount float)");
        const QVariantList rows[] = {{1, "甲", 2, 10.5}, {1, "甲", 3, 4.5}, {2, "乙", 1, -1}, {2, "乙", -1, 1}, {3, "丙", 5, 2.25}};
        for (const QVariantList& r : rows) db().exec("insert into tlines values(?,?,?,?)", r);
    }

    ListSpec linesSpec() const {
        ListSpec s;
        s.title = "测试";
        s.columns = {{"ID", 0}, {"客户", 80}, {"数量", 60, GridModel::Align::Right, "0"},
                     {"金额", 60, GridModel::Align::Right, "0.00"}};
        s.columns[1].repeated = true;
        s.columns[2].sum = true;
        s.columns[3].sum = true;
        s.columns[3].subtotalMask = "0.000";
        s.sql = "select doc, cs, qty, amount from tlines order by doc";
        s.footerLabelColumn = 2;
        s.footerLabel = "所有合计";
        s.grouping = {{1}, 2, "本单小计"};
        return s;
    }

    QStringList row(const GridModel& g, int r) {
        QStringList out;
        for (int c = 0; c < g.colCount(); ++c) out << g.cell(c, r);
        return out;
    }
};
} // namespace

TEST_F(ListPathTest, GroupingAddsSubtotalsBlanksRepeatsAndTheFooterCountsDataRowsOnly) {
    GridModel g;
    FillList(g, linesSpec(), db());
    // 5 data rows + 3 subtotal rows + the footer.
    ASSERT_EQ(g.rowCountAll(), 1 + 8 + 1);
    EXPECT_EQ(row(g, 1), QStringList({"1", "1", "甲", "2", "10.50"}));
    EXPECT_EQ(row(g, 2), QStringList({"2", "1", "", "3", "4.50"})); // customer shown on the first row only
    EXPECT_EQ(row(g, 3), QStringList({"", "", "本单小计", "5.00", "15.000"}));
    EXPECT_EQ(g.color(1, 3), QColor(220, 217, 211));
    EXPECT_FALSE(g.color(1, 2).isValid());
    // A group summing to zero leaves its subtotal cells empty; row numbers skip subtotal rows.
    EXPECT_EQ(row(g, 4).first(), "4");
    EXPECT_EQ(row(g, 6), QStringList({"", "", "本单小计", "", ""}));
    EXPECT_EQ(row(g, 8), QStringList({"", "", "本单小计", "5.00", "2.250"}));
    // The footer is the data rows' sum, not doubled by the subtotals.
    EXPECT_TRUE(g.footerVisible());
    EXPECT_EQ(row(g, 9), QStringList({"", "", "所有合计", "10.00", "17.25"}));
    EXPECT_EQ(g.columnWidth(1), 0);
}

TEST_F(ListPathTest, RowRuleDropsAndComputesAndAnEmptyListKeepsOneRow) {
    ListSpec s = linesSpec();
    s.grouping = {};
    s.columns << ListColumn{"单价", 60, GridModel::Align::Right};
    s.rowRule = [](ListRow& r) {
        if (ListCellValue(r.cells[3]) <= 0) return false;
        r.cells[5] = QString::number(ListCellValue(r.cells[4]) / ListCellValue(r.cells[3]));
        if (r.cells[2] == "丙") r.color = Qt::yellow;
        return true;
    };
    GridModel g;
    FillList(g, s, db());
    ASSERT_EQ(g.rowCountAll(), 1 + 4 + 1);
    EXPECT_EQ(row(g, 3), QStringList({"3", "2", "乙", "1", "-1.00", "-1"}));
    EXPECT_EQ(row(g, 4), QStringList({"4", "3", "丙", "5", "2.25", "0.45"}));
    EXPECT_EQ(g.color(5, 4), QColor(Qt::yellow));
    EXPECT_EQ(g.cell(3, 5), "11.00");

    s.sql = "select doc, cs, qty, amount from tlines where 1=2";
    FillList(g, s, db());
    ASSERT_EQ(g.rowCountAll(), 3); // titles, one empty data row, the footer with zero sums
    EXPECT_EQ(g.cell(0, 1), "");
    EXPECT_EQ(g.cell(4, 2), "0.00");
}

TEST_F(ListPathTest, NullsStayEmptyNumbersAsTextAreFormattedAndAFailedStatementKeepsTheGrid) {
    ListSpec s;
    s.columns = {{"A", 50, GridModel::Align::Right, "0.00"}, {"B", 50}};
    s.footer = false;
    s.sql = "select null, ' x ' union all select ' 2.675', 'y' union all select 'abc', ''";
    GridModel g;
    FillList(g, s, db());
    EXPECT_EQ(g.cell(1, 1), "");
    EXPECT_EQ(g.cell(2, 1), "x");
    EXPECT_EQ(g.cell(1, 2), "2.68");
    EXPECT_EQ(g.cell(1, 3), "abc");
    s.sql = "select nosuchcolumn from tlines";
    EXPECT_THROW(FillList(g, s, db()), DbError);
    EXPECT_EQ(g.cell(1, 2), "2.68");
}

// Lists read the engine's values directly; they must read as every other statement's do, and a
// repeated text must not stick to the rows after it.
TEST_F(ListPathTest, ValuesReadStraightFromTheEngineReadAsThroughExec) {
    const struct {
        const char* sql;
        QVariantList binds;
    } statements[] = {
        {"select 7, 3.0, 2.5, 1e20, -0.0, null, ' 甲 ', x'41'", {}},
        {"select ?, ? is null, ? is null, ?, ?, ?, ?", {QString(), QString(), QString(""), QDate(2025, 1, 2), 12.5, qint64(1) << 40, true}},
        {"select cs, qty, amount from tlines order by doc, qty", {}},
        // A column whose kind of value changes from row to row.
        {"select 1, 'a' union all select null, 2.5 union all select 'b', null union all select 2.5, 3", {}},
    };
    for (const auto& st : statements) {
        QSqlQuery q = db().exec(st.sql, st.binds);
        RowReader r(db(), st.sql, st.binds);
        ASSERT_EQ(r.columnCount(), q.record().count()) << st.sql;
        int rows = 0;
        while (q.next()) {
            ASSERT_TRUE(r.next()) << st.sql;
            ++rows;
            for (int k = 0; k < r.columnCount(); ++k) {
                const QVariant v = q.value(k);
                EXPECT_EQ(r.text(k), fieldText(v)) << st.sql << " row " << rows << " column " << k;
                EXPECT_EQ(r.isNull(k), v.isNull()) << st.sql << " column " << k;
                const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
                EXPECT_EQ(r.isNumber(k), number && !v.isNull()) << st.sql << " column " << k;
                if (number && !v.isNull()) {
                    EXPECT_EQ(r.number(k), v.toDouble());
                }
            }
        }
        EXPECT_FALSE(r.next()) << st.sql;
        EXPECT_GT(rows, 0);
    }
    EXPECT_THROW(RowReader(db(), "select nosuchcolumn from tlines"), DbError);

    // Masked columns format numbers stored as numbers or as text; equal neighbours share a text.
    ListSpec s;
    s.columns = {{"A", 50, GridModel::Align::Right, "0.00"}, {"B", 50}};
    s.footer = false;
    s.sql = "select 1.005, '甲' union all select 1.005, '甲' union all select '1.005', '乙' union all "
            "select 2, '乙 ' union all select -0.001, null";
    GridModel g;
    FillList(g, s, db());
    const QStringList a = {"1.01", "1.01", "1.01", "2.00", "0.00"}, b = {"甲", "甲", "乙", "乙", ""};
    for (int r = 0; r < a.size(); ++r) {
        EXPECT_EQ(g.cell(1, r + 1), a[r]) << r;
        EXPECT_EQ(g.cell(2, r + 1), b[r]) << r;
    }
}

// A subtotal row's background covers its cells but not the row number, and a cell that gets a
// look of its own (an alignment) keeps it.
TEST_F(ListPathTest, RowBackgroundsSurviveACellLookOfItsOwn) {
    GridModel g;
    FillList(g, linesSpec(), db());
    const QColor shade(220, 217, 211);
    EXPECT_FALSE(g.color(0, 3).isValid());
    EXPECT_EQ(g.color(4, 3), shade);
    g.setAlignment(4, 3, GridModel::Align::Left);
    EXPECT_EQ(g.color(4, 3), shade);
    g.setColor(2, 3, Qt::red);
    EXPECT_EQ(g.color(2, 3), QColor(Qt::red));
    EXPECT_EQ(g.color(3, 3), shade);
    g.clearCells();
    EXPECT_FALSE(g.color(4, 3).isValid());
}

TEST(ListPath, FooterDecimalsFollowTheLongestMask) {
    EXPECT_EQ(FooterDecimals({"0"}), 2);
    EXPECT_EQ(FooterDecimals({"0.0"}), 2);
    EXPECT_EQ(FooterDecimals({"0.000", "0.00"}), 3);
    EXPECT_EQ(FooterDecimals({"0.00", "0.0000"}), 4);
}

TEST(QuickDateRange, WeeksMonthsLeapYearsAndYearTurns) {
    struct Case {
        const char* today;
        QuickRange range;
        const char* from;
        const char* to;
    } cases[] = {
        {"2024-03-10", QuickRange::Week, "2024-03-04", "2024-03-10"},    // a Sunday ends its week
        {"2024-03-11", QuickRange::Week, "2024-03-11", "2024-03-17"},    // a Monday starts one
        {"2025-01-01", QuickRange::Week, "2024-12-30", "2025-01-05"},    // the week over the year turn
        {"2024-02-10", QuickRange::Month, "2024-02-01", "2024-02-29"},   // leap year
        {"2023-02-28", QuickRange::Month, "2023-02-01", "2023-02-28"},
        {"2100-02-01", QuickRange::Month, "2100-02-01", "2100-02-28"},   // no leap day in 2100
        {"2024-12-31", QuickRange::Month, "2024-12-01", "2024-12-31"},
        {"2024-01-01", QuickRange::Yesterday, "2023-12-31", "2023-12-31"},
        {"2024-01-01", QuickRange::TwoDays, "2023-12-31", "2024-01-01"},
        {"2024-03-01", QuickRange::ThreeDays, "2024-02-28", "2024-03-01"},
        {"2024-07-15", QuickRange::Year, "2024-01-01", "2024-12-31"},
        {"2024-07-15", QuickRange::Today, "2024-07-15", "2024-07-15"},
    };
    for (const Case& c : cases) {
        const DateRange r = QuickDateRange(c.range, QDate::fromString(c.today, "yyyy-MM-dd"));
        EXPECT_EQ(r.from.toString("yyyy-MM-dd"), c.from) << c.today << " " << int(c.range);
        EXPECT_EQ(r.to.toString("yyyy-MM-dd"), c.to) << c.today << " " << int(c.range);
    }
    EXPECT_EQ(QuickRangeItems().size(), 7);
    EXPECT_EQ(QuickRangeItems()[4].caption, "今周");
    EXPECT_TRUE(PeriodProblem(QDate(2024, 1, 1), QDate(2024, 1, 1)).isEmpty());
    EXPECT_FALSE(PeriodProblem(QDate(2024, 1, 2), QDate(2024, 1, 1)).isEmpty());
}

TEST_F(ListPathTest, FilesCarryTitleGroupsHiddenColumnsAndTheTotalsRowLast) {
    ListSpec s = linesSpec();
    s.grouping = {};
    s.columns[2].group = "本期";
    s.columns[3].group = "本期";
    s.columns[1].title = "客户,名称"; // a comma that CSV must quote
    GridModel g;
    FillList(g, s, db());
    ASSERT_EQ(g.titleGroups().size(), 1);
    EXPECT_EQ(g.titleGroups()[0].firstCol, 3);
    EXPECT_EQ(g.titleGroups()[0].cols, 2);

    const QString csv = path("out.csv");
    WriteGridFile(g, csv, s.title);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QStringList> lines = ParseCsv(QString::fromUtf8(f.readAll()));
    ASSERT_EQ(lines.size(), 1 + 5 + 1);
    EXPECT_EQ(lines[0], QStringList({"客户,名称", "本期数量", "本期金额"})); // no row numbers, no hidden ID
    EXPECT_EQ(lines[1], QStringList({"甲", "2", "10.50"}));
    EXPECT_EQ(lines.last(), QStringList({"所有合计", "10.00", "17.25"}));

    // Two title rows in both workbook formats, data below them.
    WriteGridFile(g, path("out.xls"), s.title);
    const auto xls = ReadXls(path("out.xls"));
    ASSERT_EQ(xls.size(), 1u);
    EXPECT_EQ(xls[0].at({0, 1}), "客户,名称");
    EXPECT_EQ(xls[0].at({0, 2}), "本期");
    EXPECT_EQ(xls[0].at({1, 2}), "数量");
    EXPECT_EQ(xls[0].at({1, 3}), "金额");
    EXPECT_EQ(xls[0].at({2, 1}), "甲");
    EXPECT_EQ(xls[0].at({7, 1}), "所有合计");
    WriteGridFile(g, path("out.xlsx"), s.title);
    const SheetCells xlsx = ReadXlsx(path("out.xlsx"));
    EXPECT_EQ(xlsx.at({0, 2}), "本期");
    EXPECT_EQ(xlsx.at({1, 3}), "金额");
    // Summed columns go out as numbers a sheet can add, not as texts.
    EXPECT_DOUBLE_EQ(xlsx.at({2, 3}).toDouble(), 10.5);
    EXPECT_TRUE(ZipEntry(path("out.xlsx"), "xl/worksheets/sheet1.xml").contains("<v>10.5</v>"));
    const QByteArray sheet = ZipEntry(path("out.xlsx"), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"C1:D1\"/>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"B1:B2\"/>"));

    EXPECT_THROW(WriteGridFile(g, path("out.txt"), s.title), AppError);
    EXPECT_FALSE(QFile::exists(path("out.txt")));
}
