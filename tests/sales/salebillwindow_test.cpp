// The sale bill window and the document list as a clerk uses them: a contract quote of three lines,
// two lines brought into a first bill in part, the rest into a second, the first deleted from the
// list, the delivery note printed.

#include "salestest.h"

#include "common/gridmodel.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/quickdatemenu.h"
#include "documents/importlines.h"
#include "documents/ui/frmimportlines.h"
#include "documents/ui/opendocument.h"
#include "print/defaulttemplates.h"
#include "print/reportruntime.h"
#include "reports/ui/frmsalereportshoukuandetail.h"
#include "sales/ui/frmsalebill.h"
#include "sales/ui/frmsalebillmanagement.h"
#include "sales/ui/frmsaleshoukuan.h"
#include "sales/ui/frmsaleshoukuan2.h"
#include "stock/stockbillkind.h"
#include "stock/ui/frmquerystock.h"
#include "common/ui/stalenotice.h"
#include "support/gridclicks.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {
void pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// When COSALE_SHOTS names a folder (and the tests run on a real display, e.g. Xvfb), the screen is
// saved there with `import -window root`, for looking at the windows by eye.
void Look(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("COSALE_SHOTS");
    if (dir.isEmpty()) return;
    w->raise();
    w->activateWindow();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(25);
    }
    QProcess::execute("import", {"-window", "root", dir + "/" + name + ".png"});
}

class NoPreview : public PrintUi {
public:
    int previews = 0;
    void showPreview(TReportRunTime&, int) override { ++previews; }
    bool printDialog(QPrinter&, int, int&, int&) override { return true; }
};

class SaleBillWindowTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        InstallPrintTemplates(home());
        SetPrintUi(&ui);
        data().exec("insert into picuslink(FItemID,FParentID,FName,FHide,FIndex) values(1,0,'客户',0,1)");
        data().exec("insert into picuslink(FItemID,FParentID,FName,FHide,FIndex,fphone,faddress) "
                    "values(2,1,'华东电力',0,1,'0571-8888','杭州市滨江区')");
        w = new TfrmSaleBill;
        w->show();
        QApplication::setActiveWindow(w);
        pump();
    }
    void TearDown() override {
        delete w.data();
        delete list.data();
        SetPrintUi(nullptr);
        SetDialogRunner(nullptr);
        SetDocumentHost(nullptr);
        SalesTest::TearDown();
    }
    GridModel& grid() { return *w->advgrid->grid(); }
    QString cell(const char* field, int row) { return grid().cell(w->model().col(field), row); }
    // Answers the import dialog: checks the listed lines of `rows` and presses 引入.
    void importAnswer(const QList<int>& rows) {
        SetDialogRunner([rows](QDialog* d) {
            auto* dlg = static_cast<TfrmImportLines*>(d);
            dlg->show();
            for (int r : rows) dlg->advgrid->grid()->setCheckBox(ImportCheck, r, true, true);
            Look(dlg, QString("import-%1").arg(rows.size()));
            dlg->spImport->click();
            return dlg->result();
        });
    }
    NoPreview ui;
    QPointer<TfrmSaleBill> w;
    QPointer<Tfrmsalebillmanagement> list;
};
} // namespace

TEST_F(SaleBillWindowTest, ANewBillShowsItsHeader) {
    makeQuote("华东电力", "HT-9", {{"YJV", "3*95", "1", "1"}});
    EXPECT_EQ(w->windowTitle(), " 销售(送货)单 - 新增");
    EXPECT_EQ(w->pResult->text(), " 销售(送货)单 - 新增");
    EXPECT_EQ(w->edBillNo->text(), "XS0001");
    EXPECT_TRUE(w->edBillNo->isReadOnly());
    EXPECT_EQ(w->eddate->date(), QDate::currentDate());
    EXPECT_EQ(w->edinvoice->count(), 2);
    EXPECT_EQ(w->edinvoice->currentIndex(), -1);
    EXPECT_FALSE(w->edinvoice->isEditable());
    w->edcontractno->refill();  // as when it opens: a contract stored since the window opened is there
    EXPECT_EQ(w->edcontractno->findText("HT-9"), 0);
    EXPECT_EQ(w->spImport->toolTip(), "从报价单引入");
    EXPECT_EQ(w->sbcusys->toolTip(), "应收款情况");
    EXPECT_EQ(grid().cell(w->model().col("FGRCB"), 0), "个人成本");
    EXPECT_FALSE(w->plirun);

    // Leaving the customer offers the addresses used for that customer before.
    auto old = model(SaleBillKind());
    old->setHeader("fcs", "华东电力");
    old->setHeader("faddress", "杭州工地");
    fill(*old, {{"YJV", "3*95", "1", "1"}});
    ASSERT_TRUE(old->save().saved);
    w->edcs->setFocus();
    w->edcs->setEditText("华东电力");
    w->edmemo->setFocus();
    pump();
    EXPECT_EQ(w->edaddress->findText("杭州工地"), 0);
    EXPECT_EQ(w->edaddress->currentText(), "");

    // The receivables button opens the customer's whole account beside the bill, generated at once;
    // without a customer it opens nothing.
    const auto statements = [] {
        QList<TfrmSaleReportShoukuanDetail*> found;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TfrmSaleReportShoukuanDetail*>(t); s && s->isVisible()) found << s;
        return found;
    };
    const int shown = msgs.shown.size();
    w->edcs->setEditText("  ");
    w->sbcusys->click();
    EXPECT_TRUE(statements().isEmpty());
    w->edcs->setEditText(" 华东电力 ");
    w->sbcusys->click();
    pump();
    ASSERT_EQ(statements().size(), 1);
    TfrmSaleReportShoukuanDetail* s = statements().first();
    EXPECT_EQ(s->edcs->currentText(), "华东电力");
    EXPECT_EQ(s->dtpfrom->date(), QDate(2000, 1, 1));
    EXPECT_EQ(s->dtpend->date(), QDate(3000, 1, 1));
    // Not above every window: the documents opened from it come in front of it.
    EXPECT_FALSE(s->windowFlags() & Qt::WindowStaysOnTopHint);
    const GridModel* g = s->advgrid->grid();
    ASSERT_GE(g->lastDataRow(), 2);  // the opening row, then the saved bill
    EXPECT_EQ(g->cell(4, 2), old->header("FBillNo"));
    EXPECT_EQ(msgs.shown.size(), shown);
    s->close();
    pump();
}

TEST_F(SaleBillWindowTest, QuoteLinesBroughtInSavedDeletedAndPrinted) {
    const int quote = makeQuote("华东电力", "HT-001", {{"YJV", "3*95", "100", "85.5", "70"}, {"BVR", "2.5", "500", "2.1"},
                                                     {"VV", "4*10", "30", "40"}});
    // The first bill: lines 1 and 2 in part. A new bill is filled without a question.
    w->edinvoice->setCurrentIndex(1);
    importAnswer({1, 2});
    w->spImport->click();
    EXPECT_EQ(msgs.shown.size(), 0);
    EXPECT_EQ(w->edcs->currentText(), "华东电力");
    EXPECT_EQ(w->edcontractno->currentText(), "HT-001");
    EXPECT_EQ(w->edinvoice->currentText(), "已出货没开票");
    EXPECT_EQ(cell("FQty", 1), "100.00");
    EXPECT_EQ(cell("FQuoteEntryID", 2), "2");
    EXPECT_EQ(w->pamount->text(), "9600.00");
    w->advgrid->setCurrentCell(w->model().col("FQty"), 1);
    ASSERT_TRUE(w->model().cellEdited(w->model().col("FQty"), 1, "60").accepted);
    ASSERT_TRUE(w->model().cellEdited(w->model().col("FQty"), 2, "200").accepted);
    EXPECT_EQ(w->pamount->text(), "5550.00");
    Look(w, "salebill-broughtin");
    QTest::keyClick(w->edmemo, Qt::Key_F3);
    EXPECT_EQ(w->windowTitle(), " 销售(送货)单 - 编辑");
    EXPECT_EQ(delivered(quote), QList<double>({60, 200, 0}));
    EXPECT_EQ(text("select finvoice from cqsalebill where FEntryID=1"), "已出货没开票");
    const QString firstId = w->interId();

    // On a saved bill 引入 asks first; No leaves the bill alone.
    msgs.answers << false;
    w->spImport->click();
    EXPECT_EQ(msgs.lastText(), "您正在编辑单据，引入操作将放弃现有编辑，重新新增一张销售单，继续吗？");
    EXPECT_EQ(w->interId(), firstId);
    // Yes: a new bill with the rest of the quote.
    msgs.answers << true;
    importAnswer({1, 2, 3});
    w->spImport->click();
    EXPECT_TRUE(w->model().isNew());
    EXPECT_EQ(w->edBillNo->text(), "XS0002");
    EXPECT_EQ(cell("FQty", 1), "40.00");
    EXPECT_EQ(cell("FQty", 2), "300.00");
    EXPECT_EQ(cell("FQty", 3), "30.00");
    ASSERT_TRUE(w->SaveBill());
    EXPECT_EQ(delivered(quote), QList<double>({100, 500, 30}));

    // The quote has nothing left: the import list no longer shows it.
    GridModel importList;
    FillImportList(importList, ImportListSpec(QuoteImportSource(), paras(), QDate(2000, 1, 1), QDate(2100, 1, 1), QString()), data());
    EXPECT_EQ(importList.cell(ImportInterId, 1), "");

    // The list finds both bills; deleting the first (after the question) gives its quantities back.
    list = new Tfrmsalebillmanagement;
    list->show();
    pump();
    EXPECT_EQ(list->windowTitle(), "查找历史单据(销售)");
    EXPECT_TRUE(list->rboutstock->isChecked());
    GridModel* rows = list->advgrid->grid();
    ASSERT_EQ(rows->cell(2, 1), "XS0001");
    EXPECT_EQ(rows->cell(5, 1), "260.00");
    EXPECT_EQ(rows->cell(6, 1), "5550.00");
    EXPECT_EQ(rows->cell(2, 2), "XS0002");
    Look(list, "list");
    list->advgrid->setCurrentCell(2, 1);
    msgs.answers << false;
    list->sbdelete->click();
    EXPECT_EQ(msgs.lastText(), "确实要删除销售(送货)单【XS0001-华东电力】吗？");
    EXPECT_EQ(text("select count(distinct FInterID) from cqsalebill"), "2");
    list->advgrid->setCurrentCell(2, 1);
    msgs.answers << true;
    list->sbdelete->click();
    EXPECT_EQ(text("select count(distinct FInterID) from cqsalebill"), "1");
    EXPECT_EQ(delivered(quote), QList<double>({40, 300, 30}));
    EXPECT_EQ(rows->cell(2, 1), "XS0002");
    // Switching the kind lists the quotes of the same period.
    list->rbquote->setChecked(true);
    EXPECT_EQ(rows->cell(2, 1), "BJ0001");
    EXPECT_EQ(rows->cell(4, 1), "华东电力");
    // The quote the other bill was brought in from stays, and the clerk is told why.
    list->advgrid->setCurrentCell(2, 1);
    msgs.answers << true;
    list->sbdelete->click();
    EXPECT_EQ(msgs.lastText(), "报价单 BJ0001 已被送货单 XS0002 引用，不能删除。");
    EXPECT_EQ(rows->cell(2, 1), "BJ0001");

    // The delivery note printed to PDF carries the bill's texts.
    w->edchepai->setText("FP-2024-001");
    w->edaddress->setEditText("杭州市滨江区 \"3号\" 仓 50%_");
    const QString pdf = path("送货单.pdf");
    msgs.fileNames << pdf;
    QTest::keyClick(w->edmemo, Qt::Key_F8);
    ASSERT_TRUE(QFile::exists(pdf)) << msgs.lastText().toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString pages = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& want : {QStringLiteral("华东电力"), QStringLiteral("XS0002"), QStringLiteral("FP-2024-001"),
                                QStringLiteral("杭州市滨江区 \"3号\" 仓 50%_"), QStringLiteral("BVR"), QStringLiteral("0571-8888")})
        EXPECT_TRUE(pages.contains(want)) << want.toStdString() << "\n" << pages.toStdString();
    if (!qEnvironmentVariableIsEmpty("COSALE_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("COSALE_KEEP_PDF"));
}

TEST_F(SaleBillWindowTest, LinesGoneSinceTheListAreNamed) {
    const int quote = makeQuote("华东电力", "HT-001", {{"YJV", "3*95", "100", "85.5"}, {"BVR", "2.5", "500", "2.1"}});
    SetDialogRunner([&](QDialog* d) {
        auto* dlg = static_cast<TfrmImportLines*>(d);
        dlg->show();
        dlg->advgrid->grid()->setCheckBox(ImportCheck, 1, true, true);
        dlg->advgrid->grid()->setCheckBox(ImportCheck, 2, true, true);
        // Another window deletes the quote's second line meanwhile.
        data().exec("delete from cqsalequote where FInterID=? and FEntryID=2", {quote});
        dlg->spImport->click();
        return dlg->result();
    });
    w->spImport->click();
    EXPECT_EQ(msgs.lastText(), "报价单行【BJ0001 BVR 2.5】已被删除，未引入。");
    EXPECT_EQ(cell("FXinghao", 1), "YJV");
    EXPECT_EQ(w->model().lastRow(), 1);
}

TEST_F(SaleBillWindowTest, TheListOpensDocumentsOnADoubleClick) {
    auto b = model(SaleBillKind());
    b->setHeader("fcs", "华东电力");
    fill(*b, {{"YJV", "3*95", "2", "3"}});
    ASSERT_TRUE(b->save().saved);
    auto last = model(SaleBillKind());
    last->setHeader("fcs", "华南电缆");
    fill(*last, {{"VV", "1", "1", "1"}});
    ASSERT_TRUE(last->save().saved);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    data().exec("insert into cqsaleshoukuan(finterid,fdate,fbillno,fcs,famount) values(1,?,'SK1','华东电力',5)", {today});
    data().exec("insert into cqsaleshoukuan(finterid,fdate,fbillno,fcs,famount) values(2,?,'SK2','华南电缆',6)", {today});
    RegisterDocumentWindow(SaleBillKind(), [](QWidget* p) { return new TfrmSaleBill(p); });
    QList<QPointer<QWidget>> hosted;
    QList<QWidget*> callers;
    SetDocumentHost([&](QWidget* win, QWidget* caller) {
        hosted << win;
        callers << caller;
        win->show();
    });
    list = new Tfrmsalebillmanagement;
    list->show();
    pump();
    // Each double click opens a window of its own, on the row clicked: the first row twice, the last.
    ASSERT_EQ(list->advgrid->grid()->lastDataRow(), 2);
    DoubleClickRow(list->advgrid, 1);
    DoubleClickRow(list->advgrid, 1);
    DoubleClickRow(list->advgrid, 2);
    pump();
    ASSERT_EQ(hosted.size(), 3);
    EXPECT_EQ(callers, QList<QWidget*>({list, list, list})) << "opened over the list";
    auto* opened = qobject_cast<TfrmSaleBill*>(hosted.first().data());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->interId(), b->interId());
    EXPECT_EQ(opened->windowTitle(), " 销售(送货)单 - 编辑");
    EXPECT_EQ(opened->edcs->currentText(), "华东电力");
    auto* lastOpened = qobject_cast<TfrmSaleBill*>(hosted.last().data());
    ASSERT_TRUE(lastOpened);
    EXPECT_EQ(lastOpened->interId(), last->interId());
    EXPECT_EQ(lastOpened->edcs->currentText(), "华南电缆");
    // Receipts are listed by their settings; a double click opens one in the receipt window, over
    // the list.
    list->rbshoukuan->setChecked(true);
    ASSERT_EQ(list->advgrid->grid()->lastDataRow(), 2);
    EXPECT_EQ(list->advgrid->grid()->cell(3, 2), "SK2");
    DoubleClickRow(list->advgrid, 2);
    pump();
    EXPECT_EQ(hosted.size(), 3);
    auto* receipt = list->findChild<TfrmSaleShoukuan*>();
    ASSERT_TRUE(receipt);
    EXPECT_TRUE(receipt->isVisible());
    EXPECT_EQ(receipt->edBillNo->text(), "SK2");
    EXPECT_EQ(receipt->pResult->text(), QStringLiteral(" 销售回款单 - 编辑"));
    for (const QPointer<QWidget>& h : hosted) delete h.data();
}

// A save on another workstation (its own connection) marks the open lists whose figures it
// changes: the document list, the receivables window and the stock query show
// "数据已变化，按 F5 刷新" until F5 reads them again. This workstation's own saves do not; SQLite,
// one workstation, never sends the word.
TEST_F(SaleBillWindowTest, ASaveOnAnotherWorkstationMarksTheOpenListsStaleUntilF5) {
    data().listenForChanges();
    list = new Tfrmsalebillmanagement;
    QPointer<TfrmSaleShoukuan2> receivables = new TfrmSaleShoukuan2;
    QPointer<Tfrmquerystock> stock = new Tfrmquerystock;
    const struct {
        QWidget* window;
        StaleNotice* line;
    } windows[] = {{list, list->lblStale}, {receivables, receivables->lblStale}, {stock, stock->lblStale}};
    for (const auto& w : windows) w.window->show();
    pump();
    const auto shown = [&] {
        QStringList out;
        for (const auto& w : windows)
            if (w.line->isVisible()) out << w.window->objectName();
        return out.join(' ');
    };
    const auto settle = [&](const QString& until, int ms = 3000) {
        // The wait's outcome is the figure compared below.
        (void)QTest::qWaitFor([&] { return shown() == until; }, ms);
        pump();
        return shown();
    };
    EXPECT_EQ(shown(), "");
    auto own = model(SaleBillKind());
    own->setHeader("fcs", "华东电力");
    fill(*own, {{"YJV", "3*95", "1", "10"}});
    ASSERT_TRUE(own->save().saved);
    EXPECT_EQ(settle("-", 500), "") << "this workstation's own save";

    TfrmData other;
    other.open(data().location());
    const auto saveOn = [&](const DocumentKind& kind) {
        DocumentModel m(kind, other, paras());
        m.layOut();
        m.newDocument();
        m.setHeader("fcs", "华东电力");
        m.setHeader("fstock", "成品仓");
        fill(m, {{"VV", "4*25", "2", "10"}});
        ASSERT_TRUE(m.save().saved);
    };
    saveOn(SaleBillKind());
    const QString bills = TestEngine::postgres() ? QString("%1 %2").arg(list->objectName(), receivables->objectName()) : QString();
    EXPECT_EQ(settle(bills), bills);
    Look(receivables, "stale-receivables");
    saveOn(InStockBillKind());
    const QString all = TestEngine::postgres() ? QString("%1 %2").arg(bills, stock->objectName()) : QString();
    EXPECT_EQ(settle(all), all);
    Look(list, "stale-list");
    Look(stock, "stale-stock");
    other.close();

    for (const auto& w : windows) {
        QApplication::setActiveWindow(w.window);
        pump();
        QTest::keyClick(w.window, Qt::Key_F5);
        EXPECT_FALSE(w.line->isVisible()) << w.window->objectName().toStdString();
    }
    EXPECT_EQ(list->advgrid->grid()->cell(2, 2), "XS0002") << "F5 read the list again";
    delete receivables.data();
    delete stock.data();
}
