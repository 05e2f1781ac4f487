#include "printtestutil.h"

#include "data/frmdata.h"
#include "print/displayformat.h"
#include "print/reportruntime.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace printtest;

namespace {

// A template where exactly 20 detail lines fit with header and page footer:
// 20 + 50 + 20 * 30 + 60 + 20 = 750 = page height.
//   line 0  header       `TITLE | @RQ.产品名称 | `nothing
//   line 1  detail       #RQ.行号 | #RQ.产品名称 | #RQ.数量 | #RQ.金额
//   line 2  page footer  小计 | `PAGENUM- | `SUMPAGE(3) | `SUMPAGE(4)
//   line 3  last only    合计 | `大写 | `SUMALL(3) | `SUMALL(4)
//   line 4  page footer  `PAGENUM/
std::unique_ptr<TReportControl> TwentyPerPage() {
    auto page = std::make_unique<TReportControl>();
    page->pageHeight = 750;
    page->marginPx = {20, 20, 20, 20};
    auto row = [&](int height, const QStringList& texts) {
        TReportLine* l = page->addLine();
        l->setHeight = height;
        for (const QString& t : texts) {
            TReportCell* c = l->addCell();
            c->width = 120;
            c->text = t;
        }
        return l;
    };
    row(50, {"`TITLE", "@RQ.产品名称", "`nothing"});
    row(30, {"#RQ.行号", "#RQ.产品名称", "#RQ.数量", "#RQ.金额"})->cells[3]->format = "0.00";
    row(30, {"小计", "`PAGENUM-", "`SUMPAGE(3)", "`SUMPAGE(4)"})->cells[3]->format = "0.00";
    row(30, {"合计", "`大写", "`SUMALL(3)", "`SUMALL( 4 )"})->cells[3]->format = "0,.00";
    row(30, {"`PAGENUM/"});
    page->Layout(true);
    return page;
}

struct BuildRun {
    QTemporaryDir dir;
    TReportRunTime rt;
    MessageCapture capture;
    explicit BuildRun(const TReportControl& templ) {
        Ept::Save(dir.filePath("t.ept"), templ);
        rt.homeFolder = dir.path();
        rt.pageFolder = dir.filePath("pages");
        rt.keepPages = true;
        EXPECT_TRUE(rt.setReportFile(dir.filePath("t.ept")));
    }
    QList<QStringList> pages() {
        QList<QStringList> out;
        for (int p = 1; p <= rt.pageCount(); ++p) {
            TReportControl page;
            EXPECT_TRUE(Ept::Load(rt.pageFile(p), page, false));
            out.append(PageTexts(page));
        }
        return out;
    }
    int detailLines(int page) {
        TReportControl p;
        Ept::Load(rt.pageFile(page), p, false);
        return p.trailingNumber - rt.headerLineCount();
    }
};

}  // namespace

TEST(PageBuilding, FortyFiveRecordsGiveTwentyTwentyFiveWithSumsAndPageNumbers) {
    auto data = LinesDataset(45);
    BuildRun run(*TwentyPerPage());
    run.rt.SetDataset("rq", data.get());
    run.rt.SetVarValue("title", "first");
    run.rt.SetVarValue("TITLE", "报价单");
    run.rt.SetVarValue("大写", "壹仟");
    ASSERT_EQ(run.rt.BuildPages(), 3);
    EXPECT_EQ(run.detailLines(1), 20);
    EXPECT_EQ(run.detailLines(2), 20);
    EXPECT_EQ(run.detailLines(3), 5);
    const auto pages = run.pages();
    EXPECT_EQ(pages[0][0], "报价单 | 电缆1 | ");
    EXPECT_EQ(pages[0][21], "小计 | 第 3-1 页 | 210 | 525.00");
    EXPECT_EQ(pages[0][22], "第 1/3 页");
    EXPECT_EQ(pages[1][21], "小计 | 第 3-2 页 | 610 | 1525.00");
    EXPECT_EQ(pages[1].last(), "第 2/3 页");
    EXPECT_EQ(pages[2][6], "小计 | 第 3-3 页 | 215 | 537.50");
    EXPECT_EQ(pages[2][7], "合计 | 壹仟 | 1035 | 2,587.50");
    EXPECT_EQ(pages[2][8], "第 3/3 页");
    for (int p = 0; p < 2; ++p)
        for (const QString& line : pages[p]) EXPECT_FALSE(line.startsWith("合计"));
    EXPECT_TRUE(run.capture.messages.shown.isEmpty());

    // The whole output against the reference. To regenerate after a deliberate change:
    //   COSALE_REGEN_GOLDEN=1 ./test_print --gtest_filter=PageBuilding.FortyFive*
    QString dump;
    for (int p = 0; p < pages.size(); ++p) dump += QStringLiteral("== page %1\n").arg(p + 1) + pages[p].join('\n') + '\n';
    const QString golden = QStringLiteral(COSALE_FIXTURES "/print/pages45.txt");
    if (!qEnvironmentVariableIsEmpty("COSALE_REGEN_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dump.toUtf8());
    }
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), dump.toStdString());
}

TEST(PageBuilding, LastRecordMovesWithTheFooterWhenTheFooterDoesNotFit) {
    auto data = LinesDataset(20);
    BuildRun run(*TwentyPerPage());
    run.rt.SetDataset("RQ", data.get());
    ASSERT_EQ(run.rt.BuildPages(), 2);
    EXPECT_EQ(run.detailLines(1), 19);
    EXPECT_EQ(run.detailLines(2), 1);
    const auto pages = run.pages();
    EXPECT_EQ(pages[0][20], "小计 | 第 2-1 页 | 190 | 475.00");
    EXPECT_EQ(pages[1][1], "20 | 电缆20 | 20 | 50.00");
    EXPECT_EQ(pages[1][3], "合计 |  | 210 | 525.00");
}

TEST(PageBuilding, AddSpaceFillsTheLastPageDownToTheFooter) {
    auto data = LinesDataset(5);
    BuildRun run(*TwentyPerPage());
    run.rt.SetDataset("rq", data.get());
    run.rt.AddSpace = true;
    ASSERT_EQ(run.rt.BuildPages(), 1);
    EXPECT_EQ(run.detailLines(1), 19);  // 5 records and 14 blank lines; a 15th would cross
    TReportControl page;
    ASSERT_TRUE(Ept::Load(run.rt.pageFile(1), page, false));
    page.Layout(false);
    EXPECT_LE(page.lines.last()->top + page.lines.last()->height(), page.pageHeight - page.marginPx[3]);
    EXPECT_EQ(PageTexts(page)[10], " |  |  | ");
    // The blank lines keep the detail line's borders.
    EXPECT_TRUE(page.lines[10]->cells[0]->borders[0].present);
}

TEST(PageBuilding, EmptyDatasetAndPagesTooSmall) {
    auto none = LinesDataset(0);
    {
        BuildRun run(*TwentyPerPage());
        run.rt.SetDataset("rq", none.get());
        EXPECT_THROW(run.rt.BuildPages(), BuildError);
        EXPECT_EQ(run.capture.messages.lastText(), "表格未能完全处理,请调整单元格宽度或页边距等设置");
    }
    {
        BuildRun run(*TwentyPerPage());
        run.rt.SetDataset("rq", none.get());
        run.rt.AddSpace = true;
        ASSERT_EQ(run.rt.BuildPages(), 1);
        EXPECT_EQ(run.detailLines(1), 19);
    }
    {
        auto small = TwentyPerPage();
        small->pageHeight = 150;  // header, one line and the page footer do not fit
        auto data = LinesDataset(3);
        BuildRun run(*small);
        run.rt.SetDataset("rq", data.get());
        EXPECT_THROW(run.rt.BuildPages(), BuildError);
        EXPECT_EQ(run.capture.messages.lastText(), "表格未能完全处理,请调整单元格宽度或页边距等设置");
    }
}

TEST(PageBuilding, TemplateWithoutDetailLineIsOnePage) {
    TReportControl t;
    TReportLine* l = t.addLine();
    for (const char* text : {"`客户", "@rq.产品名称", "`PAGENUM/", "`unknown", "`DATE"}) l->addCell()->text = text;
    auto data = LinesDataset(3);
    BuildRun run(t);
    run.rt.SetDataset("rq", data.get());
    run.rt.SetVarValue("客户", "远东");
    ASSERT_EQ(run.rt.BuildPages(), 1);
    const QStringList cells = run.pages()[0][0].split(" | ");
    EXPECT_EQ(cells.mid(0, 4), (QStringList{"远东", "电缆1", "第 1/1 页", ""}));
    EXPECT_EQ(cells[4], QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST(PageBuilding, UnknownDatasetOrFieldFailsTheBuild) {
    for (const char* marker : {"@XX.产品名称", "@rq.没有", "#rq.没有", "@rq"}) {
        TReportControl t;
        t.addLine()->addCell()->text = marker;
        auto data = LinesDataset(3);
        BuildRun run(t);
        run.rt.SetDataset("rq", data.get());
        run.rt.Preview(1);
        EXPECT_EQ(run.capture.texts(), QStringList{"形成报表时发生错误，请检查各项参数与模板设置等是否正确"}) << marker;
    }
}

TEST(PageBuilding, SumsSkipTextAndReadThousandsSeparators) {
    TReportControl t;
    t.addLine()->addCell()->text = "#rq.v";
    TReportLine* f = t.addLine();
    f->addCell()->text = "`SUMALL(1)";
    f->addCell()->text = "`SUMALL(1-1)";
    MemoryDataset data({"v"}, {{"1,234.50"}, {"abc"}, {QVariant()}, {"0.5"}});
    BuildRun run(t);
    run.rt.SetDataset("rq", &data);
    ASSERT_EQ(run.rt.BuildPages(), 1);
    const auto page = run.pages()[0];
    EXPECT_EQ(page.mid(0, 4), (QStringList{"1,234.50", "abc", "", "0.5"}));
    EXPECT_EQ(page[4], "1235 | ");  // a sum of exactly 0 leaves its cell empty
}

TEST(PageBuilding, MalformedSumExpressionsShowTheirMessages) {
    struct Case { const char* text; QStringList messages; const char* shown; };
    const Case cases[] = {
        {"`SUMALL(0)", {"模板文件中`SumAll()括号内参数不应为零"}, ""},
        {"`SUMPAGE(1+0)", {"模板文件中`Sumpage()括号内参数不应为零"}, "3"},
        {"`SUMALL(1+)", {"模板文件中`SumAll()括号内参数不应为零"}, "3"},
        {"`sumall(1", {"统计时发生错误，请检查`SumAll()设置是否正确"}, ""},
        {"`SUMPAGE(", {"统计时发生错误，请检查`Sumpage()设置是否正确"}, ""},
        {"`SUMPAGE(x)", {"统计时发生错误，请检查`Sumpage()设置是否正确"}, ""},
        {"`SUMALL(99)", {"统计时发生错误，请检查`SumAll()设置是否正确"}, ""},
        {"`SUMALL(1+1-1)", {}, "3"},
        {"`SUMALL(0+0)", {"模板文件中`SumAll()括号内参数不应为零", "模板文件中`SumAll()括号内参数不应为零"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TReportControl t;
        t.addLine()->addCell()->text = "#rq.v";
        t.addLine()->addCell()->text = c.text;
        MemoryDataset data({"v"}, {{1}, {2}});
        BuildRun run(t);
        run.rt.SetDataset("rq", &data);
        ASSERT_EQ(run.rt.BuildPages(), 1);
        EXPECT_EQ(run.capture.texts(), c.messages);
        EXPECT_EQ(run.pages()[0][2], QString::fromUtf8(c.shown));
    }
}

TEST(PageBuilding, ContinuousLayoutHasHeaderFirstAndFooterLast) {
    auto data = LinesDataset(45);
    BuildRun run(*TwentyPerPage());
    run.rt.SetDataset("rq", data.get());
    run.rt.RQHeadFoot = true;
    const int pages = run.rt.BuildPages();
    ASSERT_GE(pages, 2);
    const auto texts = run.pages();
    EXPECT_EQ(texts[0][0], " | 电缆1 | ");
    // Without a page footer page 1 holds 22 lines; page 2 has no header.
    EXPECT_EQ(texts[1][0], "23 | 电缆23 | 23 | 57.50");
    EXPECT_FALSE(texts[0].last().startsWith("第"));     // no footer before the last page
    EXPECT_EQ(texts.last().last(), QStringLiteral("第 %1/%1 页").arg(pages));
    int lines = 0;
    for (int p = 1; p <= pages; ++p) lines += run.detailLines(p) + (p > 1 ? run.rt.headerLineCount() : 0);
    EXPECT_EQ(lines, 45);
}

TEST(PageBuilding, MergedCellTallerThanItsLinesKeepsPagesInsideTheMargin) {
    // A narrow cell merged over two 20-pixel lines whose text needs several lines: the page's
    // layout makes the lower line taller, so page building must count that height too. Without
    // that, nine detail lines were placed where seven fit and the page ran past the bottom margin.
    const QString longText = "送货前请电话联系收货人确认地址与时间，卸货由收货方负责";
    for (bool inHeader : {true, false}) {
        SCOPED_TRACE(inHeader ? "header" : "footer");
        TReportControl t;
        t.pageHeight = 400;
        t.marginPx = {20, 20, 20, 20};
        auto row = [&t](const QStringList& texts) {
            TReportLine* l = t.addLine();
            l->setHeight = texts.first().startsWith('#') ? 30 : 20;
            for (const QString& text : texts) {
                TReportCell* c = l->addCell();
                c->width = 60;
                c->text = text;
            }
            return l;
        };
        if (inHeader) row({longText, "抬头"}), row({"", "抬头"});
        row({"#rq.行号", "#rq.产品名称"});
        if (!inHeader) row({longText, "`SUMPAGE(1)"}), row({"", "页脚"});
        const int ownerLine = inHeader ? 0 : 1;
        TReportCell* owner = t.cellAt(ownerLine, 0);
        TReportCell* covered = t.cellAt(ownerLine + 1, 0);
        owner->covered = {covered};
        covered->owner = owner;
        t.Layout(true);
        ASSERT_GT(t.lines[ownerLine + 1]->height(), 40);  // the text needs more than both lines

        auto data = LinesDataset(20);
        BuildRun run(t);
        run.rt.SetDataset("rq", data.get());
        const int pages = run.rt.BuildPages();
        int placed = 0;
        for (int p = 1; p <= pages; ++p) {
            TReportControl page;
            ASSERT_TRUE(Ept::Load(run.rt.pageFile(p), page, false));
            page.Layout(false);
            const TReportLine* last = page.lines.last();
            EXPECT_LE(last->top + last->height(), page.pageHeight - page.marginPx[3]) << "page " << p;
            placed += run.detailLines(p);
        }
        EXPECT_EQ(placed, 20);
        EXPECT_TRUE(run.capture.messages.shown.isEmpty());
    }
}

TEST(PageBuilding, WidthsOfAShownPageGoBackIntoTheTemplate) {
    auto data = LinesDataset(45);
    BuildRun run(*TwentyPerPage());
    run.rt.SetDataset("rq", data.get());
    ASSERT_EQ(run.rt.BuildPages(), 3);
    TReportControl shown;
    ASSERT_TRUE(Ept::Load(run.rt.pageFile(1), shown, false));
    shown.lines[0]->cells[1]->width = 150;   // header
    shown.lines[5]->cells[2]->width = 99;    // a detail line (not the first): not mapped
    shown.lines[1]->cells[0]->width = 60;    // the first detail line
    shown.lines[21]->cells[3]->width = 77;   // page footer
    shown.lines[22]->cells[0]->width = 300;  // page number line: the template's line 4, past the SUMALL line
    ASSERT_TRUE(run.rt.writeBackWidths(shown));
    TReportControl t;
    ASSERT_TRUE(Ept::Load(run.dir.filePath("t.ept"), t, false));
    EXPECT_EQ(t.cellAt(0, 1)->width, 150);
    EXPECT_EQ(t.cellAt(1, 0)->width, 60);
    EXPECT_EQ(t.cellAt(1, 2)->width, 120);
    EXPECT_EQ(t.cellAt(2, 3)->width, 77);
    EXPECT_EQ(t.cellAt(4, 0)->width, 120);  // page lacks the total line: only lines before it
}

TEST(Datasets, SqlQueryWithBoundValuesAndCsv) {
    QTemporaryDir dir;
    TfrmData db;
    db.open(dir.filePath("t.db"));
    db.exec("create table cqstockbill (FInterID integer, FEntryID integer, FQty float, FName text)");
    db.exec("insert into cqstockbill values (1, 1, -2.5, '电缆'), (1, 2, -3, null), (2, 1, 9, 'x')");
    SqlDataset ds(db, "select FEntryID as 行号, ABS(FQty) as 数量, FName as 产品名称 from cqstockbill where FInterID=? order by FEntryID", {1});
    EXPECT_EQ(ds.fieldNames(), (QStringList{"行号", "数量", "产品名称"}));
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldIndex("产品名称"), 2);
    EXPECT_EQ(ds.displayText(1), "2.5");
    EXPECT_EQ(ds.kind(1), Dataset::FieldKind::Number);
    ds.next();
    EXPECT_EQ(ds.displayText(1), "3");
    EXPECT_TRUE(ds.value(2).isNull());
    ds.next();
    EXPECT_TRUE(ds.eof());

    const auto rows = ParseCsv("a,b,c\r\n1,\"x, \"\"y\"\"\",\n\"line\nbreak\",2,3\n");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1], (QStringList{"1", "x, \"y\"", ""}));
    EXPECT_EQ(rows[2][0], "line\nbreak");
}

TEST(DisplayFormat, Patterns) {
    struct Case { double v; const char* pattern; const char* out; };
    const Case cases[] = {
        {1234.5, "0.00", "1234.50"},  {1234.5, "0,.00", "1,234.50"}, {1234567.891, "#,##0.0", "1,234,567.9"},
        {2.675, "0.00", "2.68"},      {-2.5, "0", "-3"},             {0.5, "#.##", ".5"},
        {-0.001, "0.00", "0.00"},     {12, "0.000", "12.000"},       {-5, "0.0;(0.0)", "(5.0)"},
        {0, "0.0;-0.0;零", "零"},      {3.14159, "0.0000", "3.1416"}, {7, "0元", "7元"},
    };
    for (const Case& c : cases) {
        QString out;
        ASSERT_TRUE(FormatDisplay(c.v, QString::fromUtf8(c.pattern), &out)) << c.pattern;
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.pattern;
    }
    QString out;
    EXPECT_FALSE(FormatDisplay(1, "0.00E+00", &out));
    EXPECT_EQ(GeneralNumber(1234.5), "1234.5");
    EXPECT_EQ(GeneralNumber(0.1 + 0.2), "0.3");
}

TEST(PageBuilding, BlobFieldsBecomePicturesAndSetDataLinesSetVariables) {
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QImage img(6, 4, QImage::Format_RGB32);
        img.fill(Qt::green);
        img.save(&buf, "PNG");
    }
    TReportControl t;
    TReportLine* l = t.addLine();
    l->addCell()->text = "@rq.logo";
    l->addCell()->text = "`客户";
    l->addCell()->text = "@rq.amount";
    l->cells[2]->format = "0,.00";
    MemoryDataset data({"logo", "amount"}, {{png, 1234567.891}});
    BuildRun run(t);
    run.rt.SetData = {"SETVARVALUE(客户,远东, 有限)", "setdataset(rq,form.query)"};
    run.rt.componentResolver = [&data](const QString& path) -> Dataset* { return path == "form.query" ? &data : nullptr; };
    run.rt.Preview(1);  // no windows installed: builds and cleans up
    EXPECT_EQ(run.rt.varValue("客户"), "远东, 有限");
    run.rt.SetDataset("rq", &data);
    ASSERT_EQ(run.rt.BuildPages(), 1);
    TReportControl page;
    ASSERT_TRUE(Ept::Load(run.rt.pageFile(1), page, false));
    EXPECT_EQ(page.cellAt(0, 0)->picture().size(), QSize(6, 4));
    EXPECT_EQ(page.cellAt(0, 0)->text, "");
    EXPECT_EQ(page.cellAt(0, 1)->text, "远东, 有限");
    EXPECT_EQ(page.cellAt(0, 2)->text, "1,234,567.89");
    EXPECT_EQ(page.cellAt(0, 2)->format, "");  // page files carry no display formats
}

TEST(PageBuilding, FixedPageFileWhenRQStringIsSet) {
    auto data = LinesDataset(45);
    BuildRun run(*TwentyPerPage());
    QDir(run.dir.path()).mkpath("RQTemp");
    run.rt.RQString = "one.ept";
    run.rt.SetDataset("rq", data.get());
    ASSERT_EQ(run.rt.BuildPages(), 3);
    TReportControl page;
    ASSERT_TRUE(Ept::Load(run.dir.filePath("RQTemp/one.ept"), page, false));
    EXPECT_EQ(PageTexts(page).last(), "第 3/3 页");  // each page replaced the one before
    EXPECT_FALSE(QDir(run.dir.filePath("pages")).exists());
}

TEST(Printing, NumberWiderThanItsCellIsDrawnSmallerNotCut) {
    // Cells 60 pixels wide: "1255996.82" needs about 65 in its face and used to lose its first
    // digit to the cell edge. Numbers that fit and texts that are not numbers keep their size.
    TReportControl t;
    t.marginPx = {20, 20, 20, 20};
    TReportLine* l = t.addLine();
    for (const char* field : {"#rq.amount", "#rq.spec"}) {
        TReportCell* c = l->addCell();
        c->width = 60;
        c->hAlign = 2;
        c->text = field;
        c->font.setFaceName("宋体");
        c->font.setPointSize(10);
    }
    l->cells[0]->format = "0.00";
    t.Layout(true);
    MemoryDataset data({"amount", "spec"}, {{1255996.82, "3*185"}, {-1234567.5, "3*185+1*95"}, {12.5, "3*185"}});
    BuildRun run(t);
    run.rt.SetDataset("rq", &data);
    const QString pdf = run.dir.filePath("out.pdf");
    QString error;
    ASSERT_TRUE(run.rt.RenderPdf(pdf, &error)) << error.toStdString();

    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    const auto pageSize = QRegularExpression(R"re(<page width="([\d.]+)")re").match(xml);
    ASSERT_TRUE(pageSize.hasMatch());
    const double scale = pageSize.captured(1).toDouble() / t.pageWidth;  // PDF points per template pixel
    QHash<QString, QRectF> words;
    const QRegularExpression wordRe(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = wordRe.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        words.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    for (const char* number : {"1255996.82", "-1234567.50", "12.50"}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(words.contains(number));
        const QRectF w = words[number];
        EXPECT_GE(w.left(), (20 + 2) * scale);  // whole, inside the cell's edges
        EXPECT_LE(w.right(), (20 + 60 - 2) * scale);
    }
    const double normal = words["12.50"].height();
    EXPECT_LT(words["1255996.82"].height(), normal - 0.3);
    EXPECT_LT(words["-1234567.50"].height(), normal - 0.3);
    // A spec is no number: it keeps its size (and its look as before).
    ASSERT_TRUE(words.contains("3*185+1*95"));
    EXPECT_NEAR(words["3*185+1*95"].height(), normal, 0.01);
}

TEST(Printing, TextsDrawnFromKeptLayoutsLookAsDrawnOneByOne) {
    // Repeated texts are laid out once and drawn from the layout; that must not move a pixel:
    // alignments, faces, a number drawn smaller, a spec cut at its cell, texts wrapped at spaces
    // and between Chinese characters, texts with spaces at the ends or a line break.
    TReportControl page;
    page.pageWidth = 760;
    page.pageHeight = 200;
    page.marginPx = {10, 10, 10, 10};
    const QStringList texts = {"米", "3*185+1*95", "1255996.82", "交联聚乙烯绝缘电力电缆", "12.50", " 前后有空格 ",
                               "YJV22-8.7/15", "含税 含运费 送货 上门 by truck", "第一行\n第二行"};
    for (int row = 0; row < 3; ++row) {
        TReportLine* l = page.addLine();
        for (int i = 0; i < texts.size(); ++i) {
            TReportCell* c = l->addCell();
            c->width = 40 + 10 * i;
            c->hAlign = row;
            c->vAlign = i % 3;
            c->text = texts[i];
            c->font.setFaceName(i % 2 ? "宋体" : "Tahoma");
            c->font.setPointSize(9 + row);
            c->font.weight = i == 4 ? 700 : 400;
        }
    }
    page.Layout(true);
    page.previewMode = true;
    auto render = [&page](bool kept) {
        SetKeptTextLayouts(kept);
        QImage image(page.pageWidth * 2, page.pageHeight * 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int pass = 0; pass < 2; ++pass) {  // the second pass draws from what the first kept
            QPainter p(&image);
            p.scale(2, 2);
            page.draw(p);
        }
        SetKeptTextLayouts(true);
        return image;
    };
    EXPECT_EQ(render(true), render(false));
}

TEST(PageBuilding, PdfTextReadsBackInBothChineseFaces) {
    auto templ = TwentyPerPage();  // cells in the default face, Tahoma, drawn with WenQuanYi Zen Hei
    templ->cellAt(0, 0)->font.setFaceName("宋体");  // drawn with AR PL UMing CN
    auto data = LinesDataset(45);
    BuildRun run(*templ);
    run.rt.SetDataset("rq", data.get());
    run.rt.SetVarValue("TITLE", "线缆报价");
    QString error;
    ASSERT_TRUE(run.rt.RenderPdf(run.dir.filePath("out.pdf"), &error)) << error.toStdString();
    const QString text = PdfText(run.dir.filePath("out.pdf"), 2);
    EXPECT_TRUE(text.contains("线缆报价"));
    EXPECT_TRUE(text.contains("电缆21"));
    EXPECT_TRUE(text.contains("第 2/3 页"));
    EXPECT_TRUE(text.contains("第 3-2 页"));
}
