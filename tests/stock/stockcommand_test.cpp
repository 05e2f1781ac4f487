// `cosale report ...` runs the same specs as the windows and writes them to a file.
#include "common/csv.h"
#include "common/ui/gridview.h"
#include "stock/stockquery.h"
#include "stock/ui/frmquerystock.h"
#include "stocktest.h"
#include "../common/testhome.h"

#include <QFile>

namespace {
// Every test here runs the real command line against the ledger that SetUp seeds, so the reports
// read the same rows that the window reads.
class StockCommandTest : public StockTest {
protected:
    // Seeds two products, with issues entered as type 2. The P01 reel nets 100 − 30 = 70 and the
    // BV reel nets 5 − 5 = 0. A report that hides zero stock therefore shows one product line, and
    // one run with --all shows two.
    void SetUp() override {
        StockTest::SetUp();
        add({.date = "2025-02-01", .qty = 100, .colour = "黑", .batch = "P01"});
        add({.type = 2, .date = "2025-03-02", .qty = 30, .colour = "黑", .batch = "P01"});
        add({.date = "2025-03-03", .model = "BV", .spec = "2.5", .qty = 5, .batch = "P02"});
        add({.type = 2, .date = "2025-03-04", .model = "BV", .spec = "2.5", .qty = 5, .batch = "P02"});
    }

    // Returns an empty list when the file cannot be opened, so a missing output shows up as a
    // failed size or isEmpty check. The bytes are read as UTF-8 before parsing.
    QList<QStringList> readCsv(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return ParseCsv(QString::fromUtf8(f.readAll()));
    }

    // Puts --home first so the child process reads the fixture's database; the caller's args
    // follow the report verb.
    ProcessResult report(const QStringList& args) { return RunCosale(QStringList{"--home", home(), "report"} + args); }
};
} // namespace

TEST_F(StockCommandTest, CsvHoldsWhatTheWindowShows) {
    const QString out = path("库存.csv");
    const ProcessResult r = report({"stock-query", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QList<QStringList> lines = readCsv(out);
    // The header, the P01 line and the totals row; the BV line nets zero and is left out by
    // default.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringList({"产品名称", "型号", "规格", "颜色", "包装", "存货量", "单位", "盘号", "仓库", "仓位"}));
    EXPECT_EQ(lines[1], QStringList({"电力电缆", "YJV", "3*95+1*50", "黑", "", "70.00", "米", "P01", "仓库一", ""}));
    EXPECT_EQ(lines[2][5], "70.00"); // the totals row last

    // The window on the same database shows the same figures.
    Tfrmquerystock w;
    w.show();
    const GridModel& g = *w.advgrid->grid();
    ASSERT_EQ(g.rowCountAll(), 3);
    // Grid row 0 holds the titles and grid columns start at 1. So grid column 6 matches CSV field
    // 5, the stock quantity, and column 8 matches field 7, the reel.
    EXPECT_EQ(g.cell(6, 1), lines[1][5]);
    EXPECT_EQ(g.cell(8, 1), lines[1][7]);
    EXPECT_EQ(g.cell(6, 2), lines[2][5]);
}

// Each case's line count is the header, the product lines and a totals row. The warning report has
// no totals row, hence 1 + 1.
TEST_F(StockCommandTest, EveryReportAndFormatWrites) {
    const struct {
        QStringList args;
        QString firstTitle;
        int lines;
    } cases[] = {
        {{"stock-query", "--option", "4", "--all"}, "产品名称", 1 + 2 + 1},
        {{"stock-query", "--model", "bv", "--all", "--as-of", "2025-03-03"}, "产品名称", 1 + 1 + 1},
        {{"stock-summary", "--from", "2025-03-01", "--to", "2025-03-31"}, "名称", 1 + 1 + 1},
        {{"stock-summary", "--from", "2025-03-01", "--to=2025-03-31", "--all"}, "名称", 1 + 2 + 1},
        {{"stock-in", "--from", "2025-01-01", "--to", "2025-12-31", "--ignore-colour", "--ignore-place"}, "名称", 1 + 2 + 1},
        {{"stock-out", "--from", "2025-01-01", "--to", "2025-12-31"}, "名称", 1 + 2 + 1},
        {{"stock-warning", "--above"}, "型号", 1 + 1},
    };
    // n numbers the outputs r1 to r7 in case order, so the checks below can reopen r3, the first
    // summary, and r6, the issues report.
    int n = 0;
    for (const auto& c : cases) {
        const QString out = path(QString("r%1.csv").arg(++n));
        const ProcessResult r = report(c.args + QStringList{"--out", out});
        ASSERT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        const QList<QStringList> lines = readCsv(out);
        ASSERT_FALSE(lines.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_EQ(lines[0].first(), c.firstTitle) << c.args.join(' ').toStdString();
        EXPECT_EQ(lines.size(), c.lines) << c.args.join(' ').toStdString();
    }
    // The summary's CSV titles carry their group caption.
    EXPECT_EQ(readCsv(path("r3.csv"))[0][4], "上期结存数量");
    EXPECT_EQ(readCsv(path("r6.csv"))[2][7], "30.00"); // issues positive

    // The upper-case .XLS extension, and --out placed before the dates, must still be accepted.
    const QString xlsx = path("汇总.xlsx"), xls = path("汇总.XLS");
    ASSERT_EQ(report({"stock-summary", "--from", "2025-03-01", "--to", "2025-03-31", "--out", xlsx}).exitCode, 0);
    ASSERT_EQ(report({"stock-summary", "--out", xls, "--from", "2025-03-01", "--to", "2025-03-31"}).exitCode, 0);
    // The xlsx keeps the two title levels apart: the group caption in row 0, the column caption in
    // row 1, and the data from row 2.
    const SheetCells x = ReadXlsx(xlsx);
    EXPECT_EQ(x.at({0, 5}), "上期结存");
    EXPECT_EQ(x.at({1, 5}), "数量");
    EXPECT_EQ(x.at({2, 2}), "YJV");
    QStringList sheets;
    const auto b = ReadXls(xls, &sheets);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(sheets.first(), "收发存汇总报表");
    EXPECT_EQ(b[0].at({2, 11}), "70.00");
}

TEST_F(StockCommandTest, BadInputExitsOneWithOneLineAndWritesNothing) {
    const QString out = path("x.csv");
    const QList<QStringList> bad = {
        {"stock-summary", "--from", "2025-03-31", "--to", "2025-03-01", "--out", out}, // backwards period
        {"stock-summary", "--from", "2025-02-30", "--to", "2025-03-01", "--out", out}, // no such day
        {"stock-summary", "--to", "2025-03-01", "--out", out},
        {"stock-query", "--option", "5", "--out", out},
        {"stock-query", "--option", "x", "--out", out},
        {"stock-query", "--colour", "黑", "--out", out},
        {"stock-query", "--model"},
        {"stock-query"},
        {"stock-query", "--out", path("x.txt")},
        {"no-such-report", "--out", out},
        {},
        {"stock-query", "--out", path("no/such/folder/x.csv")},
    };
    // Every bad input must exit 1 with exactly one non-empty line on stderr.
    for (const QStringList& args : bad) {
        const ProcessResult r = report(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(' ').toStdString();
    }
    // All cases share one output path, so this one check shows that none of them wrote a file.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(path("x.txt")));

    // Help needs no --home and must name every report.
    const ProcessResult help = RunCosale({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* name : {"stock-query", "stock-summary", "stock-in", "stock-out", "stock-warning"})
        EXPECT_TRUE(help.out.contains(name)) << name;
}
