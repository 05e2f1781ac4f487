// `cosale report sales|statement|ageing|bills` run the specs of the windows and write them out.
#include "common/csv.h"
#include "reportstest.h"

#include <QFile>

namespace {
// Every case reads the same small home. It has a two-line 甲公司 bill XS0001 of 10×10 + 1×5 = 105 on
// HT1, a 乙公司 sale XS0002 of 2×10 = 20, a quote on HT1 and a receipt of 40 naming XS0001. So HT1
// stands at 105 − 40 = 65 and all bills at 125 − 40 = 85.
class ReportCommandTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        bill({{.date = "2025-03-01", .contract = "HT1", .qty = 10, .price = 10}, {.date = "2025-03-01", .contract = "HT1", .qty = 1, .price = 5}});
        sale({.date = "2025-03-02", .customer = "乙公司", .qty = 2, .price = 10});
        quote({{.date = "2025-03-01", .contract = "HT1"}});
        receipt({.date = "2025-03-05", .amount = 40, .bill = billNo(1), .contract = "HT1"});
    }
    // A file that cannot be opened reads as no lines, so the line-count assertion fails before
    // first() or last() touches an empty list.
    QList<QStringList> readCsv(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return ParseCsv(QString::fromUtf8(f.readAll()));
    }
    // Each run is pointed at the fixture's home with --home, so the command reads the rows SetUp
    // wrote.
    ProcessResult report(const QStringList& args) { return RunCosale(QStringList{"--home", home(), "report"} + args); }
};
} // namespace

// The expected counts are written as the title line, then the data lines, then the totals line or
// lines. For ageing as of 2025-06-30, 1 + 2 + 1 is the titles, the two customers still owing (65
// and 20), then 所有合计.
TEST_F(ReportCommandTest, EveryReportWritesTitlesFirstAndTotalsLast) {
    const QStringList period = {"--from", "2025-03-01", "--to", "2025-03-31"};
    const struct {
        QStringList args;
        QString firstTitle;
        int lines;
        QString lastRowText; // a cell of the totals row
    } cases[] = {
        {QStringList{"sales", "--page", "0"} + period, "单号", 1 + 2 + 1 + 1 + 1 + 1, "所有合计"},
        {QStringList{"sales", "--page", "1", "--mode", "0"} + period, "客户名称", 1 + 2 + 1, "合计"},
        {QStringList{"sales", "--page", "1", "--mode", "4", "--customer", "甲"} + period, "客户名称", 1 + 1 + 1 + 1, "所有合计"},
        {QStringList{"sales", "--page", "2", "--mode", "2"} + period, "单号", 1 + 2 + 1, "所有合计"},
        {QStringList{"sales", "--page", "3"} + period, "收款日期", 1 + 1 + 1, "40.00"},
        {QStringList{"sales", "--page", "4", "--mode", "1"} + period, "合同号", 1 + 2 + 1, "所有合计"},
        {QStringList{"statement", "--customer", "甲公司", "--by-date"} + period, "日期", 1 + 3 + 1, "合计"},
        {QStringList{"statement", "--contract", "HT1"} + period, "日期", 1 + 3 + 1, "65.00"},
        {{"ageing", "--as-of", "2025-06-30", "--bands", "30,60"}, "客户名称", 1 + 2 + 1, "所有合计"},
        {{"bills", "--all"}, "日期", 1 + 2 + 1, "85.00"},
        {{"bills", "--customer", "乙公司", "--unpaid"}, "日期", 1 + 1 + 1, "20.00"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case writes its own numbered file, so a file left by an earlier case cannot satisfy
        // a later one.
        const QString out = path(QString("r%1.csv").arg(++n));
        const ProcessResult r = report(c.args + QStringList{"--out", out});
        // ASSERT stops at a failed run, so no missing file is read and counted as an empty report.
        ASSERT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        const QList<QStringList> lines = readCsv(out);
        ASSERT_EQ(lines.size(), c.lines) << c.args.join(' ').toStdString();
        EXPECT_EQ(lines.first().first(), c.firstTitle) << c.args.join(' ').toStdString();
        // The last line is recognised by one of its cells, a label or an amount such as 85.00 for
        // all bills, so a report that ends on a data row fails here.
        EXPECT_TRUE(lines.last().contains(c.lastRowText)) << c.args.join(' ').toStdString() << ": "
                                                           << lines.last().join(',').toStdString();
    }
    // The other formats.
    for (const char* suffix : {"xlsx", "xls"}) {
        const QString out = path(QString("ageing.%1").arg(suffix));
        // For xlsx and xls only the exit code and the file's existence are checked, not the
        // content.
        EXPECT_EQ(report(QStringList{"ageing", "--as-of", "2025-06-30", "--out", out}).exitCode, 0);
        EXPECT_TRUE(QFile::exists(out));
    }
}

TEST_F(ReportCommandTest, BadInputIsRefusedWithOneLineAndNoFile) {
    // The cases are a backward period, a date that does not exist (2025-02-30), a page or mode out
    // of range, and a statement with no key or with both keys. They also cover band lists that are
    // not increasing or not positive, ageing without a day, and bills asked to be both paid and
    // unpaid.
    const QStringList period = {"--from", "2025-03-01", "--to", "2025-03-31"};
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"sales", "--page", "0", "--from", "2025-04-01", "--to", "2025-03-01"}, "晚于结束日期"},
        {{"sales", "--page", "0", "--from", "2025-02-30", "--to", "2025-03-01"}, "应写成 yyyy-mm-dd"},
        {QStringList{"sales", "--page", "5"} + period, "--page"},
        {QStringList{"sales", "--page", "2", "--mode", "3"} + period, "--mode"},
        {QStringList{"statement"} + period, "--customer"},
        {QStringList{"statement", "--customer", "甲公司", "--contract", "HT1"} + period, "只写其中一个"},
        {{"ageing", "--as-of", "2025-06-30", "--bands", "60,30"}, "账龄分段"},
        {{"ageing", "--as-of", "2025-06-30", "--bands", "0"}, "账龄分段"},
        {{"ageing"}, "--as-of"},
        {{"bills", "--paid", "--unpaid"}, "只能写一个"},
    };
    for (const auto& c : cases) {
        // Every case writes to the same path, so each refused run must leave no file there; a case
        // that wrote one would also fail every case after it.
        const QString out = path("bad.csv");
        const ProcessResult r = report(c.args + QStringList{"--out", out});
        EXPECT_EQ(r.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        // Trimmed, the error text may hold no line break: a refusal is exactly one line.
        EXPECT_EQ(r.err.trimmed().count('\n'), 0);
        EXPECT_FALSE(QFile::exists(out));
    }
}
