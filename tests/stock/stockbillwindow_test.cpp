// The stock bill windows and the stock bill list window as a clerk uses them: header controls,
// saves with their messages, printing to PDF, 引入 on a stored bill, and the list's search,
// open and delete.
#include "stockbilltest.h"
#include "support/rowtext.h"

#include "common/gridexport.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "documents/importlines.h"
#include "documents/ui/frmimportlines.h"
#include "documents/ui/opendocument.h"
#include "print/defaulttemplates.h"
#include "print/printers.h"
#include "print/reportruntime.h"
#include "products/productpick.h"
#include "stock/stockbilllist.h"
#include "stock/ui/frmstockbill.h"
#include "stock/ui/frmstockbillmanagement.h"
#include "support/gridclicks.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QImage>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <pwd.h>
#include <unistd.h>

namespace {
// Runs the event loop five times so that events posted while handling earlier ones, such as a
// posted product pick, are also delivered.
void pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A PrintUi that only counts previews. Its print dialog reports acceptance without touching the
// page range arguments, so printing goes ahead.
class NoPreview : public PrintUi {
public:
    int previews = 0;
    void showPreview(TReportRunTime&, int) override { ++previews; }
    bool printDialog(QPrinter&, int, int&, int&) override { return true; }
};

// Runs pdftotext with layout preserved, writing to standard output ("-"), and waits up to 30 s. If
// the tool is missing or fails, the text is empty and every contains check fails.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first CUPS queue that writes PDF files through the cups-pdf back end, empty when none.
QString CupsPdfQueue() {
    // The first queue whose make and model contains CUPS-PDF, ignoring case, is chosen.
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        if (p.makeAndModel().contains(QLatin1String("CUPS-PDF"), Qt::CaseInsensitive)) return p.printerName();
    return QString();
}

// Where cups-pdf puts the files of the user who prints: its "Out" setting, ${HOME} being the home
// the password database gives (the back end runs without our environment).
QString CupsPdfFolder() {
    // This default is used when the configuration file cannot be opened or has no Out line.
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly))
        for (const QByteArray& line : conf.readAll().split('\n'))
            if (line.startsWith("Out ")) out = QString::fromUtf8(line.mid(4)).trimmed();
    // If the password lookup fails, ${HOME} falls back to QDir::homePath() and ${USER} becomes
    // empty.
    const passwd* pw = getpwuid(getuid());
    return out.replace(QLatin1String("${HOME}"), pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath())
        .replace(QLatin1String("${USER}"), pw ? QString::fromLocal8Bit(pw->pw_name) : QString());
}

// The fixture installs print templates in the home and routes print dialogs to NoPreview. The
// export opener reports success without opening anything. It adds warehouse 仓库一 and product 1 (YJV
// 3*95+1*50 at factory price 120), and registers a window factory for each kind so the list can
// open bills.
class StockBillWindowTest : public StockBillTest {
protected:
    void SetUp() override {
        StockBillTest::SetUp();
        InstallPrintTemplates(home());
        SetPrintUi(&ui);
        SetExportOpener([](const QString&) { return true; });
        db().exec("insert into cqstock(FItemID,FName)values(2,'仓库一')");
        db().exec("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(1,0,'电力电缆',0,1)");
        db().exec("insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FGuige,FUnit,FFactoryPrice,FHide,FIndex)"
                  " values(1,1,'P001','电力电缆','YJV','3*95+1*50','米',120,0,1)");
        RegisterDocumentWindow(InStockBillKind(), [](QWidget* p) { return new TfrmInStockBill(p); });
        RegisterDocumentWindow(OutStockBillKind(), [](QWidget* p) { return new TfrmOutStockBill(p); });
    }
    // The global hooks are reset here so that no later test reaches this fixture's ui member after
    // it is destroyed.
    void TearDown() override {
        SetPrintUi(nullptr);
        SetExportOpener(nullptr);
        SetDocumentHost(nullptr);
        HomeTest::TearDown();
    }
    // Activating the window lets key clicks and focus checks land on it.
    template <class W> void show(W& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        pump();
    }
    NoPreview ui;
};
} // namespace

TEST_F(StockBillWindowTest, InStockBillTakenInThroughTheWindowAndPrinted) {
    paras().PromptOnSave = "1";
    TfrmInStockBill w;
    show(w);
    EXPECT_EQ(w.windowTitle(), " 产品进仓单 - 新增");
    EXPECT_EQ(w.edBillNo->text(), "JC0001");
    EXPECT_EQ(w.edstock->currentText(), "成品仓");
    EXPECT_FALSE(w.edstock->isEditable()) << "only warehouses of the list";

    // No warehouse: the message, and the focus goes to the warehouse box.
    w.edstock->setCurrentIndex(-1);
    PostProductPicked(QPointer<QObject>(&w), 1);
    pump();
    // F3 saves. With no warehouse chosen, the save stops with the message and moves the focus to
    // the warehouse box.
    QTest::keyClick(w.edmemo, Qt::Key_F3);
    EXPECT_EQ(messages.lastText(), "必须选择【仓库】！");
    EXPECT_EQ(QApplication::focusWidget(), w.edstock);

    w.edstock->setCurrentText("仓库一");
    GridModel& g = *w.advgrid->grid();
    const int qty = w.model().col("FQty");
    EXPECT_EQ(g.cell(w.model().col("FXinghao"), 1), "YJV");
    // The refused negative quantity leaves the line empty of quantity until the next edit.
    EXPECT_FALSE(w.model().cellEdited(qty, 1, "-100").accepted);
    w.model().cellEdited(qty, 1, "100");
    w.model().setCell("FBatchNo", 1, "P01");
    w.eddepartment->setEditText("生产部");
    QTest::keyClick(w.edmemo, Qt::Key_F3);
    EXPECT_EQ(messages.lastText(), "产品进仓单保存成功。");
    EXPECT_EQ(w.windowTitle(), " 产品进仓单 - 编辑");
    // The amount is 100 × 120 = 12000.00.
    EXPECT_EQ(w.pamount->text(), "12000.00");
    EXPECT_EQ(RowText(db(), "select fstock,fdepartment,fqty,fbatchno from cqstockbill"), "仓库一|生产部|100|P01");

    const QString pdf = path("in.pdf");
    // The queued file name answers the file dialog that F8 raises, so the print is written to this
    // PDF.
    messages.fileNames << pdf;
    QTest::keyClick(w.edmemo, Qt::Key_F8);
    const QString pages = pdfText(pdf);
    EXPECT_TRUE(pages.contains("产 品 进 仓 单")) << pages.toStdString() << messages.lastText().toStdString();
    EXPECT_TRUE(pages.contains("仓库一")) << pages.toStdString();
    EXPECT_TRUE(pages.contains("P01")) << pages.toStdString();
    EXPECT_TRUE(pages.contains("壹万贰仟元整")) << pages.toStdString();
    // F7 previews; NoPreview counts the call instead of showing a window.
    QTest::keyClick(w.edmemo, Qt::Key_F7);
    EXPECT_EQ(ui.previews, 1);
}

// What a PDF page prints, as a small grey picture: rendered, cut to its ink, scaled to one size,
// so that the same page printed at another scale or offset compares equal. Null when unreadable.
QImage InkOf(const QString& pdf, const QString& scratch) {
    // Renders page 1 at 50 dpi in grey to scratch + ".png", waiting up to 60 s. A timeout or
    // non-zero exit gives a null image.
    QProcess p;
    p.start("pdftoppm", {"-r", "50", "-gray", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, scratch});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    const QImage page = QImage(scratch + ".png").convertToFormat(QImage::Format_Grayscale8);
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y).value() < 160) ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty()) return {};
    // Scaling to 240×340 while ignoring the aspect ratio removes differences of scale and offset.
    return page.copy(ink).scaled(240, 340, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of two such pictures, 0 (the same) to 1.
double InkDifference(const QImage& a, const QImage& b) {
    // Both images come from InkOf, so they share the 240×340 size this loop assumes. Each pixel
    // adds its absolute grey difference, and the sum is divided by 255 × the pixel count.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += std::abs(a.pixelColor(x, y).value() - b.pixelColor(x, y).value());
    return sum / (255.0 * a.width() * a.height());
}

// The real printer path: F8 on a bill with a CUPS queue chosen goes through the spooler and the
// cups-pdf back end. The spooler's PDF carries its text in glyphs of its own, so the page is
// compared as a picture with the same bill printed by the PDF writer.
TEST_F(StockBillWindowTest, InStockBillPrintedThroughACupsPdfQueue) {
    const QString queue = CupsPdfQueue();
    // Without a CUPS-PDF queue the test is skipped, not failed.
    if (queue.isEmpty())
        GTEST_SKIP() << "no CUPS-PDF queue (needs cups and printer-driver-cups-pdf, with cupsd running)";
    const QDir folder(CupsPdfFolder());
    // Files already in the folder are never taken as this run's print.
    const QStringList before = folder.entryList({"*.pdf"}, QDir::Files);

    TfrmInStockBill w;
    show(w);
    PostProductPicked(QPointer<QObject>(&w), 1);
    pump();
    // 265.8 × 120 = 31896.00. Together with the memo, this makes the page distinctive.
    w.model().cellEdited(w.model().col("FQty"), 1, "265.8");
    w.edmemo->setText(QStringLiteral("经 CUPS 打印"));
    const QString own = path("own.pdf");
    messages.fileNames << own;
    QTest::keyClick(w.edmemo, Qt::Key_F8);
    const QString text = pdfText(own);
    // The reference PDF's text is checked first, so the picture comparison starts from the right
    // bill.
    ASSERT_TRUE(text.contains("265.80") && text.contains("31896.00") && text.contains("经 CUPS 打印")) << text.toStdString();
    const QImage expected = InkOf(own, path("own"));
    ASSERT_FALSE(expected.isNull());

    // After this the second F8 goes to the spooler instead of the file dialog.
    SelectPrinter(queue);
    QTest::keyClick(w.edmemo, Qt::Key_F8);
    // Other runs may print to the queue meanwhile: the first new file that shows this bill.
    QString printed;
    double difference = 1;
    // Polls for up to 120 s. Each new file is compared with the reference, the closest so far is
    // kept, and a difference under 0.05 ends the wait.
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (const QString& name : folder.entryList({"*.pdf"}, QDir::Files)) {
                // Skips files seen before printing and the current best candidate, which has
                // already been compared.
                if (before.contains(name) || name == QFileInfo(printed).fileName()) continue;
                const QImage ink = InkOf(folder.filePath(name), path("queued"));
                // A file still being written makes pdftoppm fail, so it is tried again on the next
                // poll.
                if (ink.isNull()) continue; // still being written
                const double d = InkDifference(expected, ink);
                if (d < difference) {
                    difference = d;
                    printed = folder.filePath(name);
                }
                if (d < 0.05) return true;
            }
            return false;
        },
        120000);
    EXPECT_TRUE(arrived) << "no PDF of this bill in " << folder.path().toStdString() << "; the closest differs by "
                         << difference;
    if (!printed.isEmpty()) {
        QProcess info;
        info.start("pdfinfo", {printed});
        info.waitForFinished(30000);
        // pdfinfo must report exactly one page.
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\b")));
        // Only a matching file is deleted. A close but failing candidate stays for inspection.
        if (arrived) QFile::remove(printed);
    }
}

// The sale line is 30 at 120. F8 on the new bill saves it before printing, which is why FOutQty is
// 30 and the stored quantity is -30. The PDF shows 30 × 120 = 3600 only in positive form.
TEST_F(StockBillWindowTest, OutStockBillPrintsPositiveFiguresAndImportOnAStoredBillAsksFirst) {
    addSaleLine(1, 1, "XS0001", "YJV", "3*95+1*50", 30, 120);
    TfrmOutStockBill w;
    show(w);
    EXPECT_EQ(w.windowTitle(), " 产品出仓单 - 新增");
    EXPECT_EQ(w.edBillNo->text(), "CC0001");
    ImportSaleLines(w.model(), picks({{1, 1}}));
    w.model().setCell("FBatchNo", 1, "P01");
    const QString pdf = path("out.pdf");
    messages.fileNames << pdf;
    QTest::keyClick(w.edmemo, Qt::Key_F8);
    EXPECT_EQ(outQty(1, 1), 30);
    EXPECT_EQ(text("select fqty from cqstockbill"), "-30");
    const QString pages = pdfText(pdf);
    EXPECT_TRUE(pages.contains("产 品 出 仓 单")) << pages.toStdString();
    EXPECT_TRUE(pages.contains("叁仟陆佰元整")) << pages.toStdString();
    EXPECT_FALSE(pages.contains("-30")) << pages.toStdString();
    EXPECT_FALSE(pages.contains("-3600")) << pages.toStdString();

    // On a stored bill 引入 asks first; No leaves the bill as it is.
    int dialogs = 0;
    // The runner counts dialogs. Answering No must stop the import before any dialog runs.
    SetDialogRunner([&](QDialog* d) {
        ++dialogs;
        return d->result();
    });
    // The queued false answers the question with No.
    messages.answers << false;
    w.spImport->click();
    EXPECT_EQ(messages.lastText(), "您正在编辑单据，引入操作将放弃现有编辑，重新新增一张产品出仓单，继续吗？");
    EXPECT_EQ(dialogs, 0);
    // The bill stays stored, with its imported quantity unchanged.
    EXPECT_EQ(w.windowTitle(), " 产品出仓单 - 编辑");
    EXPECT_EQ(w.model().cell("FQty", 1), "30.00");
    SetDialogRunner(nullptr);
}

// 引入 through the delivery-note dialog: the picked lines come in with what is left of them.
TEST_F(StockBillWindowTest, ImportBringsInThePickedDeliveryNoteLines) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    addSaleLine(1, 1, "XS0001", "YJV", "3*95+1*50", 100, 120, "甲公司", today);
    addSaleLine(1, 2, "XS0001", "VV", "3*4", 20, 10, "甲公司", today);
    // 100 - 70 leaves 30, which the dialog lists and the import brings in.
    db().exec("update cqsalebill set FOutQty=70 where FEntryID=1");
    TfrmOutStockBill w;
    show(w);
    QString caption;
    SetDialogRunner([&](QDialog* d) {
        d->show();
        auto* dialog = static_cast<TfrmImportLines*>(d);
        caption = dialog->windowTitle();
        EXPECT_EQ(dialog->advgrid->grid()->cell(ImportLeft, 1), "30.00");
        dialog->advgrid->grid()->setCheckBox(ImportCheck, 1, true, true);
        dialog->spImport->click();
        return d->result();
    });
    w.spImport->click();
    SetDialogRunner(nullptr);
    EXPECT_EQ(caption, "将送货单内容引入到出仓单，快捷生成出仓单");
    ASSERT_EQ(w.model().lastRow(), 1);
    EXPECT_EQ(w.model().cell("FQty", 1), "30.00");
    EXPECT_EQ(w.pamount->text(), "3600.00");
    QTest::keyClick(w.edmemo, Qt::Key_F3);
    // The save recounts FOutQty from stock lines alone. The 70 set directly had no stock line
    // behind it, so the result is 30 and not 100.
    EXPECT_EQ(outQty(1, 1), 30) << "counted from the stock lines that take it out";
    EXPECT_EQ(outQty(1, 2), 0);
}

TEST_F(StockBillWindowTest, ListSearchesOpensAndDeletesWithTheRecount) {
    addSaleLine(1, 1, "XS0001", "YJV", "3*95+1*50", 30, 120);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    auto in = bill(InStockBillKind());
    typeLine(*in, 1, "YJV", "3*95+1*50", "100", "120");
    expectSaved(*in);
    auto out = bill(OutStockBillKind());
    ImportSaleLines(*out, picks({{1, 1}}));
    expectSaved(*out);
    ASSERT_EQ(outQty(1, 1), 30);

    Tfrmstockbillmanagement w;
    show(w);
    EXPECT_EQ(w.windowTitle(), "查找历史单据(仓存)");
    GridModel& g = *w.advgrid->grid();
    // The window opens on in-stock bills of the last two days, so only JC0001 shows.
    ASSERT_EQ(g.lastDataRow(), 1) << "the last two days, in-stock bills first";
    EXPECT_EQ(g.cell(StockBillListBillNo, 1), "JC0001");
    EXPECT_EQ(g.cell(StockBillListDate, 1), today);

    // Choosing out-stock searches again, and the stored -30 and -3600 show positive.
    w.rbout->setChecked(true);
    pump();
    ASSERT_EQ(g.lastDataRow(), 1);
    EXPECT_EQ(g.cell(StockBillListBillNo, 1), "CC0001");
    EXPECT_EQ(g.cell(StockBillListQty, 1), "30.00");
    EXPECT_EQ(g.cell(StockBillListAmount, 1), "3600.00");

    // A period running backwards: the message and no search.
    w.dtpfrom->setDate(QDate::currentDate().addDays(1));
    // A start after the end refuses the search with a message and leaves the grid as it was.
    EXPECT_FALSE(w.sbsearchClick());
    EXPECT_FALSE(messages.lastText().isEmpty());
    EXPECT_EQ(g.cell(StockBillListBillNo, 1), "CC0001");
    w.dtpfrom->setDate(QDate::currentDate());

    QList<QWidget*> opened;
    QWidget* from = nullptr;
    // Opened windows are collected together with their caller instead of being shown.
    SetDocumentHost([&](QWidget* win, QWidget* caller) {
        opened << win;
        from = caller;
    });
    DoubleClickRow(w.advgrid, 1); // the first row is the last: the one bill of the period
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(from, &w);
    auto* bill = qobject_cast<TfrmOutStockBill*>(opened.first());
    ASSERT_TRUE(bill);
    bill->show();
    pump();
    EXPECT_EQ(bill->windowTitle(), " 产品出仓单 - 编辑");
    EXPECT_EQ(bill->model().cell("FQty", 1), "30.00");
    // The captured window is deleted by the test, since no host shows it.
    delete bill;

    w.advgrid->setCurrentCell(StockBillListBillNo, 1);
    // The first question is answered No, and the out bill survives. The message has nothing after
    // the dash because this bill has no department.
    messages.answers << false;
    w.sbdelete->click();
    EXPECT_EQ(messages.lastText(), "确实要删除产品出仓单【CC0001-】吗？");
    EXPECT_EQ(text("select count(*) from cqstockbill where ftype=2"), "1");
    messages.answers << true;
    w.advgrid->setCurrentCell(StockBillListBillNo, 1);
    w.sbdelete->click();
    EXPECT_EQ(text("select count(*) from cqstockbill where ftype=2"), "0");
    // The delete recounts the sale line, which no stock line refers to any more.
    EXPECT_EQ(outQty(1, 1), 0) << "nothing takes the sale line out any more";
    // The deleted row leaves the grid empty at row 1.
    EXPECT_EQ(g.cell(StockBillListBillNo, 1), "");

    const QString file = path("单据.xlsx");
    // The queued name answers the export's save dialog. The in-stock list then holds JC0001 to
    // export.
    messages.fileNames << file;
    w.rbin->setChecked(true);
    pump();
    w.sbexcel->click();
    EXPECT_TRUE(QFile::exists(file));
    // The export button is enabled again after the export finishes.
    EXPECT_TRUE(w.sbexcel->isEnabled());
}
