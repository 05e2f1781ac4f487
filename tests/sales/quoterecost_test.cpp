// 报价成本复核: saved structural costs against today's and what-if material prices, the list the
// window, the export and the command line share, and re-costing chosen quotes.
#include "common/csv.h"
#include "common/listfill.h"
#include "common/numberformat.h"
#include "common/ui/gridview.h"
#include "documents/ui/opendocument.h"
#include "materials/materiallogic.h"
#include "materials/pricechanges.h"
#include "salestest.h"
#include "sales/quoterecost.h"
#include "sales/ui/frmquoterecost.h"
#include "sales/ui/frmsalequote.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QToolButton>

namespace {
// Columns of the comparison.
enum { Id = 1, Bill = 2, ValidDate = 3, Customer = 4, Model = 5, Spec = 6, Price = 8, Amount = 9, CostThen = 10, CostNow = 11,
       MarginThen = 12, MarginNow = 13, ProfitThen = 14, ProfitNow = 15, Change = 16, Note = 17, Name = 18 };

class QuoteRecostTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        paras().PricePrecision = "0.00";
        paras().QtyPrecision = "0.00";
        paras().ConsumptionBasis = "2";
        paras().NameModelSpecMode = "1";
        // 金属: 铜 60, 铝 20; 绝缘: PVC 10; a class 铜 (the name of a material too) holding 铜杆 50.
        material(100, 0, "金属", 0);
        material(101, 100, "铜", 60);
        material(102, 100, "铝", 20);
        material(110, 0, "绝缘", 0);
        material(111, 110, "PVC", 10);
        material(120, 0, "铜", 0);
        material(121, 120, "铜杆", 50);
        product(1, "YJV", "3*10", {{101, 100}, {111, 50}});  // 6.50
        product(2, "BV", "2.5", {{101, 20}});                // 1.20
        product(3, "LGJ", "50", {{102, 150}});               // 3.00
        product(4, "RVV", "2*1", {{121, 10}});               // 0.50
        today = QDate::currentDate();
    }
    void material(int id, int parent, const QString& name, double price) {
        db().exec("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FHide,FIndex) values(?,?,?,?,0,?)", {id, parent, name, price, id});
    }
    void product(int id, const QString& model, const QString& spec, const QList<QPair<int, double>>& quota) {
        db().exec("insert into cqproduct(FModelID,FClassID,FName,FXinghao,FGuige,FUnit) values(?,1,'电缆',?,?,'米')", {id, model, spec});
        int entry = 0;
        for (const auto& [mat, consume] : quota)
            db().exec("insert into cqconsume(FModelID,FEntryID,FMaterialID,FConsume) values(?,?,?,?)", {id, ++entry, mat, consume});
    }
    void setPrice(int id, double price) { db().exec("update cqmaterial set FPrice=? where FItemID=?", {price, id}); }
    // A quote costed at today's prices the way the quote window does it (重算, then save).
    int quote(const QString& customer, const QList<TestLine>& lines, int validInDays = 7) {
        auto q = model(QuoteKind());
        q->setHeader("fcs", customer);
        q->setHeader("FValidDate", QDate::currentDate().addDays(validInDays).toString("yyyy-MM-dd"));
        fill(*q, lines);
        RecalcQuote(*q);
        const DocumentModel::SaveResult r = q->save();
        EXPECT_TRUE(r.saved) << r.check.message.toStdString();
        return q->interId().toInt();
    }
    QuoteRecostQuery open(const QStringList& changes = {}, const QString& threshold = "") {
        QuoteRecostQuery q;
        q.from = today;
        q.to = today.addDays(30);
        q.changes = changes;
        q.threshold = threshold;
        return q;
    }
    std::shared_ptr<QuoteRecostComparison> compare(const QuoteRecostQuery& q) {
        QuoteRecostInput in;
        const QString problem = CheckQuoteRecost(db(), q, &in);
        EXPECT_EQ(problem, "");
        return std::make_shared<QuoteRecostComparison>(db(), paras(), in);
    }
    std::unique_ptr<GridModel> grid(const QuoteRecostQuery& q) {
        auto g = std::make_unique<GridModel>();
        FillList(*g, QuoteRecostSpec(compare(q), paras()), db());
        return g;
    }
    QString stored(int quote, int entry, const char* field) {
        return text(QString("select %1 from cqsalequote where FInterID=? and FEntryID=?").arg(field), {quote, entry});
    }
    QDate today;
};
} // namespace

TEST_F(QuoteRecostTest, ComparesSavedCostsWithTodaysPricesPerLineQuoteAndInAll) {
    const int a = quote("甲公司", {{"YJV", "3*10", "100", "7.00"}, {"BV", "2.5", "200", "1.50"}});
    const int b = quote("乙公司", {{"LGJ", "50", "10", "3.20"}, {"XX", "1", "5", "2.00"}});
    quote("丙公司", {{"YJV", "3*10", "1", "9.00"}}, -1);  // expired yesterday: not open
    setPrice(101, 66);  // copper 10 % dearer

    const auto g = grid(open());
    EXPECT_EQ(GridRows(*g, {Bill, Customer, Model, Price, CostThen, CostNow, MarginThen, MarginNow, ProfitThen, ProfitNow, Change, Note}),
              QStringList({"BJ0001|甲公司|YJV|7.00|6.50|7.10|7.14|-1.43|50.00|-10.00|-60.00|亏损",
                           "||BV|1.50|1.20|1.32|20.00|12.00|60.00|36.00|-24.00|",
                           "|本单小计|||||||110.00|26.00|-84.00|",
                           "BJ0002|乙公司|LGJ|3.20|3.00|3.00|6.25|6.25|2.00|2.00|0.00|",
                           "||XX|2.00|0.00||100.00||10.00|||无此产品",
                           "|本单小计|||||||12.00|2.00||"}));
    EXPECT_EQ(g->cell(Customer, 3), "本单小计");
    EXPECT_EQ(g->cell(Name, 2), "电力电缆");
    const int total = g->footerRow();
    EXPECT_EQ(g->cell(Customer, total), "所有合计");
    EXPECT_EQ(QStringList({g->cell(Amount, total), g->cell(ProfitThen, total), g->cell(ProfitNow, total), g->cell(Change, total)}),
              QStringList({"1042.00", "122.00", "28.00", "-84.00"}));
    EXPECT_EQ(g->cell(Id, 1), QString::number(a));
    EXPECT_EQ(g->cell(Id, 4), QString::number(b));
    // The losing line is red, the others are not.
    EXPECT_TRUE(g->color(Model, 1).isValid());
    EXPECT_FALSE(g->color(Model, 2).isValid());

    // A threshold of 15 % marks the cable that still earns 12 %; the customer filter is a substring.
    const auto t = grid([&] {
        auto q = open({}, "15%");
        q.customer = "甲";
        return q;
    }());
    EXPECT_EQ(GridRows(*t, {Model, Note}), QStringList({"YJV|亏损", "BV|低于下限", "|"}));
    EXPECT_TRUE(t->color(Model, 2).isValid());
}

TEST_F(QuoteRecostTest, WhatIfPricesApplyToTheComparisonOnly) {
    quote("甲公司", {{"YJV", "3*10", "100", "7.00"}, {"LGJ", "50", "10", "3.20"}, {"RVV", "2*1", "10", "1.00"}});
    const QString before = DumpDatabase(db());
    const struct {
        QStringList changes;
        QStringList now;  // today's cost of YJV, LGJ, RVV
        QString basis;
    } cases[] = {
        {{}, {"6.50", "3.00", "0.50"}, "今日材料价格"},
        {{"铜 +10%"}, {"7.10", "3.00", "0.50"}, "假设材料价格：铜 +10%"},
        {{"铜 -5%", "铝 18.5"}, {"6.20", "2.78", "0.50"}, "假设材料价格：铜 -5%，铝 18.5"},
        // A class covers every material under it; the full-width forms of an input method read alike.
        {{"金属 ＋100％"}, {"12.50", "6.00", "0.50"}, "假设材料价格：金属 +100%"},
        // 铜 is a material and a class: the material is meant unless the class is written out.
        {{"分类:铜 +100%"}, {"6.50", "3.00", "1.00"}, "假设材料价格：分类:铜 +100%"},
        // Entries apply in the order typed, each from the stored price: the later one wins.
        {{"金属 +100%", "铜=60"}, {"6.50", "6.00", "0.50"}, "假设材料价格：金属 +100%，铜 60"},
        {{"pvc 0"}, {"6.00", "3.00", "0.50"}, "假设材料价格：pvc 0"},
    };
    for (const auto& c : cases) {
        auto cmp = compare(open(c.changes));
        QStringList now;
        for (const QuoteRecostLine& l : cmp->lines()) now << FormatMask(l.costNow, "0.00");
        EXPECT_EQ(now, c.now) << c.changes.join(',').toStdString();
        EXPECT_EQ(cmp->input().basisText(), c.basis);
        const auto g = grid(open(c.changes));
        EXPECT_EQ(g->cell(CostNow, 0), c.changes.isEmpty() ? "今日" : "假设");
    }
    EXPECT_EQ(DumpDatabase(db()), before) << "a what-if writes nothing";
    // The price list a re-cost would write names the what-if prices.
    EXPECT_EQ(compare(open({"铜 +10%"}))->cost("yjv", " 3*10 ").priceList, "铜:66,PVC:10");
}

TEST_F(QuoteRecostTest, BadEntriesAreNamedAndNoComparisonRuns) {
    const struct {
        QStringList changes;
        QString threshold;
        QString message;
        QString field;
    } cases[] = {
        {{"铜 +"}, "", "假设的材料价格【铜 +】的价格或百分比“+”不是数字。", "changes"},
        {{"+10%%"}, "", "假设的材料价格【+10%%】要写成“材料 +10%”或“材料 18.5”：材料名称、空格，再写涨跌百分比或新价格。", "changes"},
        {{"铜 +10%%"}, "", "假设的材料价格【铜 +10%%】的百分比“+10%%”不是数字。", "changes"},
        {{"镍 +5%"}, "", "假设的材料价格【镍 +5%】：没有名为“镍”的原材料或原材料分类。", "changes"},
        {{"分类:铜杆 +5%"}, "", "假设的材料价格【分类:铜杆 +5%】：没有名为“铜杆”的原材料分类。", "changes"},
        {{"铝 abc"}, "", "假设的材料价格【铝 abc】的价格或百分比“abc”不是数字。", "changes"},
        {{"铝 -3"}, "", "假设的材料价格【铝 -3】的新价格不能是负数。", "changes"},
        {{"铝 -100%"}, "", "假设的材料价格【铝 -100%】降价不能达到或超过 100%。", "changes"},
        {{"铜 +10%", "铝 x"}, "", "假设的材料价格【铝 x】的价格或百分比“x”不是数字。", "changes"},
        {{}, "abc", "【毛利率下限】“abc”不是数字，请输入百分数，如 0、5 或 -3。", "threshold"},
    };
    for (const auto& c : cases) {
        QuoteRecostQuery q = open(c.changes, c.threshold);
        QString field;
        QuoteRecostInput in;
        EXPECT_EQ(CheckQuoteRecost(db(), q, &in, &field), c.message) << c.changes.join(',').toStdString();
        EXPECT_EQ(field, c.field);
    }
    QuoteRecostQuery backwards = open();
    backwards.from = today.addDays(1);
    backwards.to = today;
    QString field;
    EXPECT_FALSE(CheckQuoteRecost(db(), backwards, nullptr, &field).isEmpty());
    EXPECT_EQ(field, "period");
    EXPECT_EQ(SplitPriceChanges(" 铜 +10%，铝 18.5;; PVC -5% \n"), QStringList({"铜 +10%", "铝 18.5", "PVC -5%"}));
}

TEST_F(QuoteRecostTest, EachDistinctProductIsCostedOnceWhateverTheLines) {
    QList<TestLine> lines;
    for (int i = 0; i < 30; ++i) lines.append({i % 2 ? "YJV" : "bv", i % 2 ? "3*10" : "2.5 ", "1", "9"});
    for (int i = 0; i < 5; ++i) quote(QString("客户%1").arg(i), lines);
    QuoteRecostInput in;
    ASSERT_EQ(CheckQuoteRecost(db(), open({"铜 +10%"}), &in), "");
    const quint64 before = db().statementCount();
    QuoteRecostComparison cmp(db(), paras(), in);
    // The lines, the products, their quotas: three statements for 150 lines of two products.
    EXPECT_EQ(db().statementCount() - before, 3u);
    EXPECT_EQ(cmp.lines().size(), 150u);
    EXPECT_EQ(FormatMask(cmp.lines().front().costNow, "0.00"), "1.32");
}

TEST_F(QuoteRecostTest, RecostsChosenQuotesKeepingPricesAndSkipsDeletedOrChangedOnes) {
    const int a = quote("甲公司", {{"YJV", "3*10", "100", "7.00", "6.80"}, {"BV", "2.5", "200", "1.50"}});
    const int b = quote("乙公司", {{"LGJ", "50", "10", "3.20", "3.10"}});
    const int c = quote("丙公司", {{"YJV", "3*10", "5", "8.00"}});
    const int d = quote("丁公司", {{"BV", "2.5", "5", "2.00"}});
    setPrice(101, 66);
    auto cmp = compare(open({"铝 +10%"}));
    // Meanwhile quote c is deleted and quote d changed by someone else.
    db().exec("delete from cqsalequote where FInterID=?", {c});
    db().exec("update cqsalequote set fqty=6 where FInterID=?", {d});

    const QuoteRecostResult r = RecostQuotes(db(), paras(), *cmp, {a, b, c, d});
    EXPECT_EQ(r.recosted, QStringList({"BJ0001", "BJ0002"}));
    EXPECT_EQ(r.skipped, QStringList({"报价单【BJ0003】已被删除，未重算。",
                                      "报价单【BJ0004】在复核之后已被修改，未重算；请重新生成复核后再重算。"}));
    // Costs, price lists and the cost margin follow the comparison's prices; prices, quantities,
    // personal costs and the bill number stay.
    EXPECT_EQ(stored(a, 1, "FJGCB"), "7.1");
    EXPECT_EQ(stored(a, 1, "FMaterialPrice"), "铜:66,PVC:10");
    EXPECT_EQ(stored(a, 1, "FCBMLL"), "-4.41");
    EXPECT_EQ(stored(a, 1, "FPrice"), "7");
    EXPECT_EQ(stored(a, 1, "FGRCB"), "6.8");
    EXPECT_EQ(stored(a, 2, "FJGCB"), "1.32");
    EXPECT_EQ(stored(b, 1, "FJGCB"), "3.3");
    EXPECT_EQ(stored(b, 1, "FMaterialPrice"), "铝:22");
    EXPECT_EQ(stored(b, 1, "fbillno"), "BJ0002");
    EXPECT_EQ(stored(d, 1, "FJGCB"), "1.2");
    EXPECT_EQ(text("select FPrice from cqmaterial where FItemID=102"), "20") << "the what-if stays out of the price list";
    // A comparison made now shows the re-costed quotes as they are.
    const auto g = grid(open({"铝 +10%"}));
    EXPECT_EQ(GridRows(*g, {Bill, Model, Change}).mid(0, 2), QStringList({"BJ0001|YJV|0.00", "|BV|0.00"}));
}

TEST_F(QuoteRecostTest, ARecostThatFailsLeavesTheQuoteAsItWas) {
    const int a = quote("甲公司", {{"YJV", "3*10", "100", "7.00"}});
    const int b = quote("乙公司", {{"BV", "2.5", "100", "2.00"}});
    setPrice(101, 66);
    // The quote's own save refuses: its customer was cleared (before the comparison was made).
    db().exec("update cqsalequote set fcs='' where FInterID=?", {b});
    auto cmp = compare(open());
    const QuoteRecostResult r = RecostQuotes(db(), paras(), *cmp, {b, a});
    EXPECT_EQ(r.recosted, QStringList({"BJ0001"}));
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_EQ(r.skipped[0], "报价单【BJ0002】未重算：必须输入【客户名称】！");
    EXPECT_EQ(stored(b, 1, "FJGCB"), "1.2");
    EXPECT_EQ(stored(a, 1, "FJGCB"), "7.1");
}

TEST_F(QuoteRecostTest, TheCommandLineWritesTheSameList) {
    quote("甲公司", {{"YJV", "3*10", "100", "7.00"}});
    const QString out = path("recost.csv");
    const QString from = today.toString("yyyy-MM-dd"), to = today.addDays(30).toString("yyyy-MM-dd");
    ProcessResult r = RunCosale({"--home", home(), "report", "recost", "--from", from, "--to", to, "--change", "铜=+10%",
                                 "--change", "PVC=10", "--threshold", "5", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(f.readAll()));
    ASSERT_EQ(rows.size(), 4);  // titles, the line, its subtotal, the totals
    EXPECT_TRUE(rows[1].contains("7.10")) << rows[1].join(',').toStdString();
    EXPECT_TRUE(rows[1].contains("亏损"));
    EXPECT_TRUE(rows[3].contains("所有合计"));

    r = RunCosale({"--home", home(), "report", "recost", "--from", from, "--to", to, "--change", "镍=+5%", "--out", path("x.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("镍")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("x.csv")));
}

namespace {
class QuoteRecostWindowTest : public QuoteRecostTest {
protected:
    void TearDown() override {
        // Deleting one window can take others with it: hold them by guarded pointers.
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSaleQuote*>(w)) open << w;
        for (const QPointer<QWidget>& w : open) delete w.data();
        QuoteRecostTest::TearDown();
    }
    // Clicks a data row of the grid, with Ctrl to add it to the selection.
    static void clickRow(GridView* v, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QRect r = v->visualRect(v->model()->index(row - 1, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, r.center());
    }
};
} // namespace

// As a clerk: copper goes up 10 % in the materials window, the comparison shows the quote that now
// loses money in red, a what-if of 铜 -5% is tried, two quotes are re-costed at it and one of them
// reopened; the comparison is printed to PDF.
TEST_F(QuoteRecostWindowTest, ShowsLossesTriesAWhatIfRecostsTwoQuotesAndPrints) {
    const int a = quote("甲公司", {{"YJV", "3*10", "100", "7.00", "6.90"}, {"BV", "2.5", "200", "1.50"}});
    quote("乙公司", {{"YJV", "3*10", "10", "8.00"}}, 20);
    quote("丙公司", {{"LGJ", "50", "10", "3.20"}}, 3);
    ASSERT_TRUE(ChangeMaterialPrice(db(), 101, "66", "admin", QDateTime::currentDateTime()));

    TfrmQuoteRecost w;
    w.show();
    EXPECT_EQ(w.dtpfrom->date(), today);
    EXPECT_EQ(w.dtpend->date(), today.addDays(20)) << "up to the last validity date";
    QApplication::processEvents();  // opening the window compares at once
    GridModel* g = w.advgrid->grid();
    EXPECT_EQ(GridRows(*g, {Bill, Model, CostNow, MarginNow, Note}),
              QStringList({"BJ0001|YJV|7.10|-1.43|亏损", "|BV|1.32|12.00|", "||||", "BJ0002|YJV|7.10|11.25|", "||||",
                           "BJ0003|LGJ|3.00|6.25|", "||||"}));
    EXPECT_TRUE(g->color(Model, 1).isValid());
    EXPECT_FALSE(g->color(Model, 4).isValid());
    EXPECT_EQ(w.lbasis->text(), "今日材料价格；毛利率低于 0% 的行标红");

    // A threshold that is no number: the message, and the comparison stays as it was.
    w.edthreshold->clear();
    QTest::keyClicks(w.edthreshold, "abc");
    QTest::mouseClick(w.sbsearch, Qt::LeftButton);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.lastText(), "【毛利率下限】“abc”不是数字，请输入百分数，如 0、5 或 -3。");
    EXPECT_EQ(g->cell(CostNow, 1), "7.10");
    w.edthreshold->clear();
    QTest::keyClicks(w.edthreshold, "0");

    // What if copper fell 5 % from today's price: Enter in the box compares again.
    w.edchanges->insert("铜 -5%");  // as the input method hands it over
    QTest::keyClick(w.edchanges, Qt::Key_Return);
    EXPECT_EQ(g->cell(CostNow, 0), "假设");
    EXPECT_EQ(g->cell(CostNow, 1), "6.77");  // (62.7*100 + 10*50) / 1000
    EXPECT_EQ(w.lbasis->text(), "假设材料价格：铜 -5%；毛利率低于 0% 的行标红");
    EXPECT_FALSE(g->color(Model, 1).isValid()) << "no longer a loss at the what-if price";
    EXPECT_EQ(text("select FPrice from cqmaterial where FItemID=101"), "66");

    // Re-cost the first two quotes, chosen by clicking a line of each.
    clickRow(w.advgrid, 2);
    clickRow(w.advgrid, 4, Qt::ControlModifier);
    msgs.answers << true;
    QTest::mouseClick(w.sbrecost, Qt::LeftButton);
    EXPECT_EQ(msgs.shown[msgs.shown.size() - 2].text, "确实要重算报价单【BJ0001】【BJ0002】的结构成本和毛利率吗？\n将按假设材料价格：铜 -5%计算，单价不变。");
    EXPECT_EQ(msgs.lastText(), "已重算 2 张报价单：【BJ0001】【BJ0002】。");
    EXPECT_EQ(text("select FJGCB from cqsalequote where FInterID=? and FEntryID=1", {a}), "6.77");
    EXPECT_EQ(text("select FJGCB from cqsalequote where fbillno='BJ0003'"), "3") << "not chosen";
    // The comparison was made again: the re-costed lines have not moved since.
    EXPECT_EQ(g->cell(Change, 1), "0.00");

    // Reopened, the quote shows its new cost and margins.
    if (!IsDocumentWindowRegistered(QuoteKind()))
        RegisterDocumentWindow(QuoteKind(), [](QWidget* p) { return new TfrmSaleQuote(p); });
    const QPoint first = w.advgrid->visualRect(w.advgrid->model()->index(0, 1)).center();
    QTest::mouseClick(w.advgrid->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseDClick(w.advgrid->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    TfrmSaleQuote* opened = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* q = qobject_cast<TfrmSaleQuote*>(top)) opened = q;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->model().cell("FJGCB", 1), "6.77");
    EXPECT_EQ(opened->model().cell("FCBMLL", 1), "1.88");  // (6.90 - 6.77) / 6.90
    EXPECT_EQ(opened->model().cell("FPrice", 1), "7.00");

    // Printed to PDF through the template runtime: title, what the figures rest on, the lines.
    const QString pdf = path("复核.pdf");
    msgs.fileNames << pdf;
    QTest::mouseClick(w.sbpdf, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString pages = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected : {"报价成本复核", "假设材料价格：铜 -5%", "BJ0001", "甲公司", "本单小计", "所有合计", "6.77"})
        EXPECT_TRUE(pages.contains(QString::fromUtf8(expected))) << expected << "\n" << pages.toStdString();
}
