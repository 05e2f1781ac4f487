// The quote window's wiring: keys, product picks, the save's messages, printing, export, and
// windows opened on a given quote.

#include "documenttest.h"

#include "app/ui/frmmain.h"
#include "common/gridexport.h"
#include "common/testhome.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "documents/ui/opendocument.h"
#include "documents/ui/pricehistorypanel.h"
#include "print/dataset.h"
#include "print/defaulttemplates.h"
#include "print/reportruntime.h"
#include "products/productpick.h"
#include "sales/ui/frmsalequote.h"
#include "support/golden.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QToolButton>

namespace {
// Several rounds of event processing, so events posted by the handlers of earlier ones also run
// before the test checks the window.
void pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Stands in for the preview and the print dialog: counts the previews, lets printing go on.
class RecordingPrintUi : public PrintUi {
public:
    // Counts the previews shown instead of opening one.
    int previews = 0;
    // Page count of the last report previewed.
    int pages = 0;
    void showPreview(TReportRunTime& rt, int) override {
        ++previews;
        pages = rt.pageCount();
    }
    // Accepts at once and leaves the page range untouched, so printing goes on with no dialog.
    bool printDialog(QPrinter&, int, int&, int&) override { return true; }
};

class QuoteWindowTest : public DocumentTest {
protected:
    // The templates, print UI and export opener are in place before the window is built. The
    // window is shown and made active so key clicks and focus queries behave as they do for a
    // user.
    void SetUp() override {
        DocumentTest::SetUp();
        InstallPrintTemplates(home());
        SetPrintUi(&ui);
        // The export opener reports success without opening the written file.
        SetExportOpener([](const QString&) { return true; });
        w = new TfrmSaleQuote;
        w->show();
        QApplication::setActiveWindow(w);
        pump();
    }
    // The window is deleted before the hooks are cleared. If it is already gone, the QPointer is
    // null and the delete does nothing.
    void TearDown() override {
        delete w.data();
        SetPrintUi(nullptr);
        SetExportOpener(nullptr);
        SetDialogRunner(nullptr);
        DocumentTest::TearDown();
    }
    GridModel& grid() { return *w->advgrid->grid(); }
    int col(const char* f) { return w->model().col(QString::fromLatin1(f)); }
    // Types into a cell through the grid's editor and presses Enter, as a clerk does.
    void type(const char* field, int row, const QString& text) {
        w->advgrid->setFocus();
        w->advgrid->setCurrentCell(col(field), row);
        w->advgrid->edit(w->advgrid->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && w->advgrid->isAncestorOf(editor));
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
        else if (auto* box = editor->findChild<QLineEdit*>()) box->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        pump();
    }
    RecordingPrintUi ui;
    QPointer<TfrmSaleQuote> w;
};
} // namespace

// A new window shows BJ0001, a valid date seven days after the date, and grid titles in row 0 that
// carry hints.
TEST_F(QuoteWindowTest, ANewQuoteFilledAndSavedWithTheKeys) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" 销售(报价)单 - 新增"));
    EXPECT_EQ(w->edBillNo->text(), "BJ0001");
    EXPECT_EQ(w->lbsearch->text(), QStringLiteral("产品搜索:"));
    EXPECT_EQ(w->edvaliddate->date(), w->eddate->date().addDays(7));
    EXPECT_TRUE(w->pdaxieparent->isVisibleTo(w));
    EXPECT_EQ(grid().cell(col("FGRCB"), 0), QStringLiteral("个人成本"));
    EXPECT_FALSE(grid().hint(col("FGRCB"), 0).isEmpty()) << "the titles carry the settings' hints";

    // Picks arrive queued, in order.
    PostProductPicked(QPointer<QObject>(w.data()), 1);
    PostProductPicked(QPointer<QObject>(w.data()), 3);
    pump();
    EXPECT_EQ(grid().cell(col("FXinghao"), 1), "YJV");
    EXPECT_EQ(grid().cell(col("FXinghao"), 2), "VV");

    // Enter in the grid commits and moves on; the totals bar follows.
    type("FQty", 1, "10");
    // The quantity is reformatted to two decimals, and Enter moves the cursor on to FUnit.
    EXPECT_EQ(grid().cell(col("FQty"), 1), "10.00");
    EXPECT_EQ(w->advgrid->currentCol(), col("FUnit"));
    type("FPrice", 1, "250");
    type("FGRCB", 1, "200");
    // Amount is 10 × 250 = 2500.00 and margin is 10 × (250 - 200) = 500.00; the amount in words
    // follows them.
    EXPECT_EQ(w->pamount->text(), "2500.00");
    EXPECT_EQ(w->plirun->text(), "500.00");
    EXPECT_EQ(w->pdaxie->text(), QStringLiteral("贰仟伍佰元整"));
    // Text in a number column is refused with a message.
    type("FQty", 2, "abc");
    EXPECT_EQ(messages.lastText(), QStringLiteral("【数量】只能输入数字！"));

    // F3 without a customer: the message, and the focus goes to the customer.
    w->edcs->setEditText(QString());
    QTest::keyClick(w->edmemo, Qt::Key_F3);
    EXPECT_EQ(messages.lastText(), QStringLiteral("必须输入【客户名称】！"));
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == w->edcs || w->edcs->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "none");
    w->edcs->setEditText(QStringLiteral("华南电力"));
    // With a customer set, F3 stores both lines and the title switches to edit.
    QTest::keyClick(w->edmemo, Qt::Key_F3);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" 销售(报价)单 - 编辑"));
    EXPECT_EQ(text("select count(*) from cqsalequote where FInterID=1"), "2");
    EXPECT_EQ(text("select fcs from cqsalequote where FEntryID=2"), QStringLiteral("华南电力"));

    // "{" typed anywhere starts a new quote; the number shown is the next one.
    QTest::keyClick(w->edmemo, '{');
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" 销售(报价)单 - 新增"));
    EXPECT_EQ(w->edBillNo->text(), "BJ0002");
    EXPECT_EQ(grid().cell(col("FXinghao"), 1), "");
    QTest::keyClick(w->edmemo, Qt::Key_F9);
    EXPECT_EQ(QApplication::focusWidget(), w->edsearch);
}

// With barcodes on and a minimum length of 6, five digits are ignored and an unknown code stays in
// the box. A known code adds its product with quantity 1.00 and clears the box.
TEST_F(QuoteWindowTest, BarcodeEntryAddsTheProductAndClearsTheBox) {
    paras().BarcodeEnabled = "1";
    paras().BarcodeMinLength = "6";
    TfrmSaleQuote scan;
    scan.show();
    pump();
    EXPECT_EQ(scan.lbsearch->text(), QStringLiteral("条码(F9):"));
    scan.edsearch->setText("69000");  // too short
    scan.edsearch->setText("12345678");  // no such product
    pump();
    EXPECT_EQ(scan.edsearch->text(), "12345678");
    scan.edsearch->setText("690000002");
    pump();
    EXPECT_EQ(scan.edsearch->text(), "");
    EXPECT_EQ(scan.model().cell("FXinghao", 1), "YJV");
    EXPECT_EQ(scan.model().cell("FGuige", 1), "3*70");
    EXPECT_EQ(scan.model().cell("FQty", 1), "1.00");
}

// F7 saves first, then previews one page, and the counter shows one number taken. F8 prints to the
// PDF name queued in messages.fileNames. The saved file is read back with pdftotext, and 4 × 250
// shows as the amount in words.
TEST_F(QuoteWindowTest, PrintSavesFirstThenPreviewsAndPrints) {
    w->edcs->setEditText(QStringLiteral("华南电力"));
    w->model().setHeader("fcs", QStringLiteral("华南电力"));
    PostProductPicked(QPointer<QObject>(w.data()), 1);
    pump();
    type("FQty", 1, "4");
    type("FPrice", 1, "250");
    QTest::keyClick(w->edmemo, Qt::Key_F7);
    EXPECT_EQ(ui.previews, 1);
    EXPECT_EQ(ui.pages, 1);
    EXPECT_EQ(counter(), 1);
    const QString pdf = path("quote.pdf");
    messages.fileNames << pdf;
    QTest::keyClick(w->edmemo, Qt::Key_F8);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(counter(), 1) << "printing a stored quote saves it again, under its number";
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString pages = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QStringLiteral("华南电力"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("壹仟元整"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains("020-1234"));
    // A template that is gone: the engine's message; the quote is saved once, not twice.
    QFile::remove(QDir(home()).filePath(QStringLiteral("报价单.ept")));
    const int shown = messages.shown.size();
    QTest::keyClick(w->edmemo, Qt::Key_F8);
    ASSERT_GT(messages.shown.size(), shown);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("报价单.ept"))) << messages.lastText().toStdString();
    EXPECT_EQ(text("select count(*) from cqsalequote"), "1");
}

// A second model loads the stored quote and changes the valid date and a padded FChallenge without
// saving. Its print variables (name = value) and dataset rows (cells joined by |) are dumped and
// compared with the golden file.
TEST_F(QuoteWindowTest, PrintRequestOfAQuote) {
    db().exec("update cqprintpara set FValue='020-0000' where FName='公司电话'");
    w->model().setHeader("fcs", QStringLiteral("华南电力"));
    QuoteSpec spec{QStringLiteral("华南电力"), "HT-7", "2025-03-01", {{"YJV", "3*95", "10", "250.5"}, {"VV", "4*25", "3", "90"}}};
    const int id = BuildQuote(spec);
    DocumentModel m(QuoteKind(), db(), paras());
    ASSERT_TRUE(m.load(QString::number(id)));
    m.setHeader("FValidDate", "2025-03-08");
    m.setHeader("FChallenge", QStringLiteral(" 对手 "));
    QString dump;
    for (const auto& [name, value] : m.printVariables()) dump += name + " = " + value + "\n";
    const auto rows = m.printDataset();
    dump += rows->fieldNames().join('|') + "\n";
    for (rows->first(); !rows->eof(); rows->next()) {
        QStringList cells;
        for (int i = 0; i < rows->fieldNames().size(); ++i) cells << rows->displayText(i);
        dump += cells.join('|') + "\n";
    }
    ExpectGolden("documents/quote-print.txt", dump);
}

// After a pick and a quantity of 2, clicking export writes to the queued file name. Cell (0,1)
// holds a column title and cell (1,1) the product code, and the button is enabled again
// afterwards.
TEST_F(QuoteWindowTest, ExportWritesTheGridAsShown) {
    PostProductPicked(QPointer<QObject>(w.data()), 1);
    pump();
    type("FQty", 1, "2");
    const QString file = path("报价.xlsx");
    messages.fileNames << file;
    w->sbexcel->click();
    const SheetCells cells = ReadXlsx(file);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.at({0, 1}), QStringLiteral("产品编码"));
    EXPECT_EQ(cells.at({1, 1}), "P001");
    bool qty = false;
    // The quantity column goes out as a number a sheet can add, not as the text "2.00".
    for (const auto& [pos, value] : cells) qty = qty || value == "2";
    EXPECT_TRUE(qty);
    EXPECT_TRUE(w->sbexcel->isEnabled());
}

TEST_F(QuoteWindowTest, TitleDoubleClickOpensTheSettingsOfTheQuoteGrid) {
    QString caption;
    // The runner records the dialog's caption and rejects it, so no setting is changed. Emitting
    // titleDoubleClicked must open the settings of this grid.
    SetDialogRunner([&](QDialog* d) {
        caption = d->windowTitle();
        return int(QDialog::Rejected);
    });
    Q_EMIT w->advgrid->titleDoubleClicked(3);
    EXPECT_EQ(caption, QStringLiteral("表格设置-报价单"));
}

// An earlier quote sold the product at 200. Typing 220 on the current line fills the panel with
// that date and price in row 1 and a ratio of (220 - 200) / 200 = 10.00% in row 6.
TEST_F(QuoteWindowTest, PriceHistoryFollowsTheCurrentLine) {
    BuildQuote({QStringLiteral("甲"), QString(), "2025-01-01", {{"YJV", "3*95", "1", "200"}}});
    PostProductPicked(QPointer<QObject>(w.data()), 1);
    pump();
    type("FPrice", 1, "220");
    ASSERT_TRUE(w->pjinqijiage);
    GridModel* g = w->pjinqijiage->gridprice->grid();
    EXPECT_EQ(g->cell(1, 1), "2025-01-01");
    EXPECT_EQ(g->cell(2, 1), "200");
    EXPECT_EQ(g->cell(1, 6), QStringLiteral("价格比率: 10.00%"));
}

// Two windows on one quote: the second save is refused, names the first, and offers to reopen.
TEST_F(QuoteWindowTest, ASaveOverAnotherWindowsSaveIsRefusedAndReopensOnYes) {
    // Both windows are opened on one stored quote through OpenDocument, with a host that only
    // shows them. The unique_ptr objects delete them at the end of the test.
    const int id = BuildQuote({QStringLiteral("华南电力"), "HT-1", "2025-03-01", {{"YJV", "3*95", "10", "250"}}});
    RegisterDocumentWindow(QuoteKind(), [](QWidget* p) { return new TfrmSaleQuote(p); });
    SetDocumentHost([](QWidget* win, QWidget*) { win->show(); });
    std::unique_ptr<DocumentWindow> a(OpenDocument(QuoteKind(), QString::number(id), nullptr));
    std::unique_ptr<DocumentWindow> b(OpenDocument(QuoteKind(), QString::number(id), nullptr));
    pump();
    SetDocumentHost(nullptr);
    ASSERT_TRUE(a && b);
    // The login name is set so the refusal can name who saved first.
    paras().LoginUserName = QStringLiteral("张三");
    a->model().cellEdited(a->model().col("FQty"), 1, "20");
    ASSERT_TRUE(a->SaveBill());
    b->model().cellEdited(b->model().col("FQty"), 1, "30");
    // Yes is queued before b saves. b's save is refused with a question naming the first saver and
    // offering to reopen. Answering Yes reloads the stored 20.00, and the table still holds 20.
    messages.answers << true;
    EXPECT_FALSE(b->SaveBill());
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().kind, ScriptedMessages::Shown::Question);
    EXPECT_TRUE(messages.shown.last().text.contains(QStringLiteral("已被张三于 "))) << messages.shown.last().text.toStdString();
    EXPECT_TRUE(messages.shown.last().text.contains(QStringLiteral("是否重新打开")));
    EXPECT_EQ(b->model().cell("FQty", 1), "20.00") << "Yes loads the stored quote";
    EXPECT_EQ(text("select FQty from cqsalequote where FInterID=?", {id}), "20");
    // Once reloaded, b holds the stored version, so its new change is accepted.
    b->model().cellEdited(b->model().col("FQty"), 1, "30");
    EXPECT_TRUE(b->SaveBill()) << "after reopening the change goes in";
}

// Opening the same id twice gives two different windows, and each is passed to the host. Both load
// the stored header, line and totals, and the test deletes them itself.
TEST_F(QuoteWindowTest, OpenDocumentShowsAStoredQuoteBesideOthers) {
    const int id = BuildQuote({QStringLiteral("华南电力"), "HT-1", "2025-03-01", {{"YJV", "3*95", "10", "250"}}});
    RegisterDocumentWindow(QuoteKind(), [](QWidget* p) { return new TfrmSaleQuote(p); });
    QList<QWidget*> hosted;
    SetDocumentHost([&](QWidget* win, QWidget*) {
        hosted << win;
        win->show();
    });
    DocumentWindow* a = OpenDocument(QuoteKind(), QString::number(id), nullptr);
    DocumentWindow* b = OpenDocument(QuoteKind(), QString::number(id), nullptr);
    pump();
    SetDocumentHost(nullptr);
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(hosted.size(), 2);
    auto* qa = static_cast<TfrmSaleQuote*>(a);
    EXPECT_EQ(qa->windowTitle(), QStringLiteral(" 销售(报价)单 - 编辑"));
    EXPECT_EQ(qa->edcontractno->text(), "HT-1");
    EXPECT_EQ(qa->model().cell("FPrice", 1), "250.00");
    EXPECT_EQ(qa->pqty->text(), "10.00");
    delete a;
    delete b;
}
