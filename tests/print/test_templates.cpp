#include "printtestutil.h"

#include "data/delivered.h"
#include "print/defaulttemplates.h"
#include "print/rendercommand.h"
#include "support/testhome.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace printtest;

namespace {

struct Kind {
    const char* file;
    QStringList header;
    int qtyColumn;      // index in the CSV row of the quantity (-1: none)
    int amountColumn;   // index of the amount
    QStringList vars;   // variables the document window passes
};

QList<Kind> kinds() {
    const QStringList lineFields{"内码", "行号", "编码", "产品名称", "型号", "规格", "数量", "价格", "单位", "金额", "颜色", "包装", "行备注"};
    const QStringList stockFields{"内码", "行号", "编码", "产品名称", "型号", "规格", "数量", "价格", "单位", "金额", "盘号", "仓位", "颜色", "包装", "行备注"};
    const QStringList receiptFields{"finterid", "fdate", "fbillno", "foutstockno", "fcs", "FInvoiceNo", "fcontractno", "fzhidan", "fjingshou", "fyewuyuan", "fmemo", "famount"};
    const QStringList firm{"公司名称=华信电线电缆有限公司", "公司地址=浙江省杭州市萧山区工业路88号", "公司电话=0571-88886666",
                           "公司传真=0571-88886667", "开户银行=工商银行萧山支行", "银行账号=1202 0000 1234 5678", "公司税号=913301000000000000"};
    return {
        {"报价单.ept", lineFields, 6, 9, firm + QStringList{"客户=杭州远东建设有限公司", "单号=BJ20261213001", "日期=2026-12-13", "有效日期=2026-12-31", "制单=张三", "经手=李四", "业务员=王五", "客户电话=0571-12345678", "大写=壹仟贰佰叁拾肆元伍角整", "备注=含税含运费"}},
        {"销售单.ept", lineFields, 6, 9, firm + QStringList{"客户=杭州远东建设有限公司", "单号=XS20261213001", "日期=2026-12-13", "送货地址=杭州市滨江区", "合同号=HT-001", "车牌=浙A12345", "制单=张三", "大写=壹仟贰佰叁拾肆元伍角整"}},
        {"收款单.ept", receiptFields, -1, 11, firm + QStringList{"客户名称=杭州远东建设有限公司", "收款单号=SK20261213001", "收款日期=2026-12-13", "合同号=HT-001", "大写=壹仟贰佰叁拾肆元伍角整"}},
        {"进仓单.ept", stockFields, 6, 9, firm + QStringList{"仓库=成品仓", "部门=生产部", "单号=JC0001", "日期=2026-12-13", "制单=张三", "经手=李四", "大写=壹仟贰佰叁拾肆元伍角整"}},
        {"出仓单.ept", stockFields, 6, 9, firm + QStringList{"仓库=成品仓", "部门=销售部", "单号=CC0001", "日期=2026-12-13", "制单=张三", "经手=李四", "大写=壹仟贰佰叁拾肆元伍角整"}},
    };
}

QString writeCsv(const QString& path, const Kind& k, int rows) {
    QStringList out{k.header.join(',')};
    for (int i = 1; i <= rows; ++i) {
        QStringList r;
        for (const QString& f : k.header) {
            if (f == "行号" || f == "finterid") r << QString::number(i);
            else if (f == "数量") r << QString::number(i);
            else if (f == "价格") r << "2.5";
            else if (f == "金额" || f == "famount") r << QString::number(i * 2.5);
            else if (f == "产品名称") r << QStringLiteral("交联电缆%1").arg(i);
            else if (f == "规格") r << QStringLiteral("3*%1+1").arg(i);
            else if (f == "fdate") r << "2026-12-13";
            else if (f == "fbillno") r << QStringLiteral("SK%1").arg(i, 4, 10, QLatin1Char('0'));
            else r << QString();
        }
        out << r.join(',');
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(out.join('\n').toUtf8());
    return path;
}

}  // namespace

TEST(DefaultTemplates, InstalledOnceAndNeverOverwritten) {
    QTemporaryDir home;
    InstallPrintTemplates(home.path());
    for (const QString& name : DefaultTemplateNames()) {
        TReportControl page;
        ASSERT_TRUE(Ept::Load(home.filePath(name), page, false)) << name.toStdString();
        EXPECT_GT(page.lines.size(), 8);
    }
    QFile f(home.filePath("报价单.ept"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    InstallPrintTemplates(home.path());
    QFile g(home.filePath("报价单.ept"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("mine"));
}

TEST(DefaultTemplates, AmountsAndSpecsFitTheirColumnsAndHeaderRowsAlign) {
    // The widest amount a line carries (9,999,999.99 as the "0.00" format writes it) and a common
    // spec must print whole in their columns, detail, page sum and total alike, without being
    // drawn smaller. Widths: the text's advance in the cell's face against the cell less margins.
    for (const QString& name : DefaultTemplateNames()) {
        SCOPED_TRACE(name.toStdString());
        auto t = BuildTemplate(DefaultTemplateDescription(name));
        ASSERT_TRUE(t);
        int detail = -1;
        for (int i = 0; i < t->lines.size() && detail < 0; ++i)
            for (const TReportCell* c : t->lines[i]->cells)
                if (c->text.startsWith('#')) detail = i;
        ASSERT_GT(detail, 0);
        auto fits = [](const TReportCell* c, const QString& text) {
            return QFontMetricsF(c->font.toQFont()).horizontalAdvance(text) <= c->width - 2 * c->margin;
        };
        // A typical line keeps the detail line's own height: widening one column must not wrap
        // the product name into a third line (that made the 10,000-line bill 715 pages, not 501).
        QHash<QString, QString> typical{{"产品名称", "交联聚乙烯绝缘电力电缆"}, {"规格", "3*185+1*95"},
                                        {"金额", "9999999.99"}, {"famount", "9999999.99"}, {"数量", "12345.50"}};
        // The stock bills' narrower name column has always taken three lines for such a name.
        if (name.contains("仓单")) typical.remove("产品名称");
        for (TReportCell* c : t->lines[detail]->cells) {
            const QString value = typical.value(c->text.section('.', 1).toLower(), typical.value(c->text.section('.', 1)));
            if (value.isEmpty()) continue;
            TReportCell probe;
            probe.copyLookFrom(*c);
            probe.text = value;
            EXPECT_LE(TReportControl::measureCell(probe), t->lines[detail]->setHeight) << c->text.toStdString();
        }
        int amountColumn = -1;
        for (const TReportCell* c : t->lines[detail]->cells) {
            const QString field = c->text.section('.', 1).toLower();
            if (field == "金额" || field == "famount") {
                amountColumn = c->index + 1;
                EXPECT_TRUE(fits(c, "9999999.99"));
            } else if (field == "规格") {
                EXPECT_TRUE(fits(c, "3*185+1*95"));
            }
        }
        ASSERT_GT(amountColumn, 0);
        int sums = 0;
        for (const TReportLine* l : t->lines)
            for (const TReportCell* c : l->cells)
                if (c->text.contains(QStringLiteral("(%1)").arg(amountColumn))) {
                    ++sums;
                    EXPECT_TRUE(fits(c, "9999999.99")) << c->text.toStdString();
                }
        EXPECT_EQ(sums, 2);  // page sum and total

        // The header rows with underlined fields: their right-hand fields start at one x.
        QSet<int> starts;
        for (int i = 0; i < detail; ++i) {
            const TReportCell* last = t->lines[i]->cells.last();
            if (t->lines[i]->cells.size() > 2 && last->borders[TReportCell::Bottom].present && !last->borders[TReportCell::Top].present)
                starts.insert(last->left);
        }
        EXPECT_EQ(starts.size(), 1) << "rows start their right-hand fields at " << starts.size() << " places";
    }
}

// Quantities and prices print in the masks a new home starts with, in the lines and in the sums
// of their columns, as amounts print in "0.00".
TEST(DefaultTemplates, FiguresPrintInTheDeliveredMasks) {
    QHash<QString, QString> delivered;
    for (const ParameterDefault& p : deliveredParameters()) delivered.insert(p.name, p.value);
    const QHash<QString, QString> masks{{"数量", delivered.value("数量精度")}, {"价格", delivered.value("单价精度")},
                                        {"金额", "0.00"}, {"famount", "0.00"}};
    for (const QString& name : DefaultTemplateNames()) {
        SCOPED_TRACE(name.toStdString());
        auto t = BuildTemplate(DefaultTemplateDescription(name));
        ASSERT_TRUE(t);
        QHash<int, QString> columnMask;
        for (const TReportLine* l : t->lines)
            for (const TReportCell* c : l->cells) {
                const QString field = c->text.section('.', 1);
                if (!c->text.startsWith('#') || !masks.contains(field)) continue;
                EXPECT_EQ(c->format, masks.value(field)) << field.toStdString();
                columnMask.insert(c->index + 1, masks.value(field));
            }
        EXPECT_FALSE(columnMask.isEmpty());
        const QRegularExpression sum("^`SUM(PAGE|ALL)\\((\\d+)\\)$");
        for (const TReportLine* l : t->lines)
            for (const TReportCell* c : l->cells) {
                const auto m = sum.match(c->text);
                if (m.hasMatch()) {
                    EXPECT_EQ(c->format, columnMask.value(m.captured(2).toInt())) << c->text.toStdString();
                }
            }
    }
}

TEST(DefaultTemplates, FortyFiveLinesPrintAsAForm) {
    QTemporaryDir home;
    InstallPrintTemplates(home.path());
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.file);
        const QString csv = writeCsv(home.filePath("rq.csv"), k, 45);
        const QString pdf = home.filePath(QString(k.file) + ".pdf");
        QStringList args{k.file, "--csv", "rq=" + csv, "--pdf", pdf, "--pages", home.filePath("pages")};
        for (const QString& v : k.vars) args << "--var" << v;
        ASSERT_EQ(RunRenderCommand(home.path(), args), 0);
        if (!qEnvironmentVariableIsEmpty("COSALE_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("COSALE_KEEP_PDF") + "/" + k.file + ".pdf");
        const int pages = PdfPages(pdf);
        ASSERT_EQ(pages, 3);
        // Lines 1-20, 21-40 and 41-45; page sums of quantity (the line number) and amount.
        const int lines[3] = {20, 20, 5};
        const char* qty[3] = {"210.00", "610.00", "215.00"};
        const char* amount[3] = {"525.00", "1525.00", "537.50"};
        const QRegularExpression lineRe(k.qtyColumn < 0 ? "SK\\d{4}\\b" : "交联电缆\\d+");
        for (int p = 1; p <= pages; ++p) {
            const QString text = PdfText(pdf, p);
            EXPECT_TRUE(text.contains("华信电线电缆有限公司")) << p;
            EXPECT_TRUE(text.contains(QStringLiteral("第 %1/3 页").arg(p))) << text.toStdString();
            EXPECT_EQ(text.count(lineRe), lines[p - 1]) << p;
            QString sumLine;
            for (const QString& l : text.split('\n'))
                if (l.contains("本页小计")) sumLine = l.simplified();
            const QStringList sums = sumLine.split(' ');
            ASSERT_GE(sums.size(), 2) << p;
            EXPECT_EQ(sums.last(), amount[p - 1]) << p;
            if (k.qtyColumn >= 0) {
                EXPECT_EQ(sums[sums.size() - 2], qty[p - 1]) << p;
            }
            // Totals and the amount in capitals only on the last page.
            EXPECT_EQ(text.contains("壹仟贰佰叁拾肆元伍角整"), p == 3);
            EXPECT_EQ(text.contains("2587.50"), p == 3);
            EXPECT_EQ(text.contains(QRegularExpression("\\b1035\\.00\\b")), p == 3 && k.qtyColumn >= 0);
            if (k.qtyColumn >= 0) {
                EXPECT_TRUE(text.contains(QRegularExpression("\\b2\\.50\\b"))) << "the price in its mask";
            }
        }
    }
}

TEST(RenderCommand, FailuresExitNonZeroAndPagesAreKeptOnRequest) {
    QTemporaryDir home;
    InstallPrintTemplates(home.path());
    const Kind k = kinds()[3];
    const QString csv = writeCsv(home.filePath("rq.csv"), k, 3);
    // Bad command lines.
    EXPECT_EQ(RunRenderCommand(home.path(), {}), 2);
    EXPECT_EQ(RunRenderCommand(home.path(), {"进仓单.ept", "--csv", "rq=" + csv}), 2);
    EXPECT_EQ(RunRenderCommand(home.path(), {"进仓单.ept", "--bogus", "--pdf", home.filePath("x.pdf")}), 2);
    // A template that is not there, data that is not there, a field the data lacks.
    EXPECT_EQ(RunRenderCommand(home.path(), {"无.ept", "--csv", "rq=" + csv, "--pdf", home.filePath("x.pdf")}), 1);
    EXPECT_EQ(RunRenderCommand(home.path(), {"进仓单.ept", "--csv", "rq=" + home.filePath("none.csv"), "--pdf", home.filePath("x.pdf")}), 1);
    QFile thin(home.filePath("thin.csv"));
    ASSERT_TRUE(thin.open(QIODevice::WriteOnly));
    thin.write("行号,数量\n1,2\n");
    thin.close();
    EXPECT_EQ(RunRenderCommand(home.path(), {"进仓单.ept", "--csv", "rq=" + thin.fileName(), "--pdf", home.filePath("x.pdf")}), 1);
    EXPECT_FALSE(QFile::exists(home.filePath("x.pdf")));
    // A damaged template.
    QFile bad(home.filePath("bad.ept"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a template");
    bad.close();
    EXPECT_EQ(RunRenderCommand(home.path(), {bad.fileName(), "--csv", "rq=" + csv, "--pdf", home.filePath("x.pdf")}), 1);
    // With --add-space and --pages: one page, filled, its file kept.
    const QString pages = home.filePath("kept");
    ASSERT_EQ(RunRenderCommand(home.path(), {home.filePath("进仓单.ept"), "--csv", "rq=" + csv, "--add-space",
                                             "--var", "公司名称=华信", "--pdf", home.filePath("y.pdf"), "--pages", pages}), 0);
    EXPECT_EQ(QDir(pages).entryList({"*.tmp"}, QDir::Files), QStringList{"1.tmp"});
    TReportControl page;
    ASSERT_TRUE(Ept::Load(pages + "/1.tmp", page, false));
    EXPECT_GT(page.trailingNumber, 20);  // three records and blank lines down to the footer
    EXPECT_EQ(PdfPages(home.filePath("y.pdf")), 1);
    // Without --pages nothing is left in the home's Temp folder.
    ASSERT_EQ(RunRenderCommand(home.path(), {"进仓单.ept", "--csv", "rq=" + csv, "--pdf", home.filePath("z.pdf")}), 0);
    EXPECT_TRUE(QDir(home.filePath("Temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Data that would print wrong without a word is refused with the line to look at; a failure is
// told once, and a template that cannot be read is named.
TEST(RenderCommand, HostileInputIsRefusedAndEachFailureToldOnce) {
    QTemporaryDir home;
    InstallPrintTemplates(home.path());
    const QString pdf = home.filePath("out.pdf");
    auto render = [&](const QString& templ, const QString& csv) {
        return RunCosale({"--home", home.path(), "render", templ, "--csv", "rq=" + csv, "--pdf", pdf});
    };
    const struct {
        const char* csv;
        const char* says;
    } refused[] = {
        {"unbalanced.csv", "第 2 行的引号没有配对"},  // the rest of the file would be one field
        {"nul.csv", "第 2 行含有空字符"},             // the cell would be cut at the NUL
        {"badutf8.csv", "第 2 行不是有效的 UTF-8"},   // the bytes would print as "?"
    };
    for (const auto& c : refused) {
        const ProcessResult r = render("销售单.ept", QStringLiteral(COSALE_FIXTURES "/products/fuzz-csv/") + c.csv);
        EXPECT_EQ(r.exitCode, 1) << c.csv;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // The layout's refusal, for an empty dataset without space filling and for a cell taller than
    // any page: said once.
    const Kind k = kinds()[1];
    const QString empty = writeCsv(home.filePath("empty.csv"), k, 0);
    QFile tall(home.filePath("tall.csv"));
    ASSERT_TRUE(tall.open(QIODevice::WriteOnly));
    tall.write(k.header.join(',').toUtf8() + "\n1,1,P1," + QString("电").repeated(100000).toUtf8() + ",YJV,3*4,1,2,米,2,,,\n");
    tall.close();
    for (const QString& csv : {empty, tall.fileName()}) {
        const ProcessResult r = render("销售单.ept", csv);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.count("表格未能完全处理"), 1) << r.err.toStdString();
    }
    QFile bad(home.filePath("坏.ept"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\x57\xAA\x01");
    bad.close();
    const ProcessResult r = render(bad.fileName(), empty);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), "打开文件错误：" + bad.fileName()) << r.err.toStdString();
}
