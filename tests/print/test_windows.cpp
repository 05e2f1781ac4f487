/*
 * Drives the print preview window, the report designer window and PrintBill through their public
 * controls and checks page counts, navigation, the files written back and the messages shown.
 * QuoteRun gives each preview test the same start: templates installed in a temporary folder,
 * 报价单.ept loaded, a 45-line dataset bound and three pages built. MessageCapture intercepts message
 * boxes, so tests can read their texts and queue answers, choices or file names. Modal dialogs are
 * driven by QTimer::singleShot(0) callbacks queued just before the call that opens them, so they
 * run inside the dialog's own event loop.
 */
#include "printtestutil.h"

#include "data/dberror.h"
#include "data/sysparas.h"
#include "print/defaulttemplates.h"
#include "print/designerops.h"
#include "print/reportruntime.h"
#include "print/ui/marginform.h"
#include "print/ui/previewform.h"
#include "print/ui/reportdesigner.h"
#include "print/ui/reportview.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace printtest;

namespace {
// Saves a screenshot when COSALE_SHOTS names a folder (for looking at the windows by eye).
void Shot(QWidget& w, const char* name) {
    // An unset or empty variable skips the grab, so ordinary runs write no image files.
    const QString dir = qEnvironmentVariable("COSALE_SHOTS");
    if (!dir.isEmpty()) w.grab().save(dir + "/" + name + ".png");
}

// Members are destroyed in reverse order, so rt goes before the dataset it was handed and before
// the temporary folder it reads its template from.
struct QuoteRun {
    QTemporaryDir home;
    std::unique_ptr<MemoryDataset> data = LinesDataset(45);
    TReportRunTime rt;
    MessageCapture capture;
    QuoteRun() {
        InstallPrintTemplates(home.path());
        rt.homeFolder = home.path();
        rt.EnableEdit = true;
        rt.EditEpt = true;
        // The template path resolves to the copy InstallPrintTemplates put into home, so edits
        // made by the tests never touch the installed originals.
        EXPECT_TRUE(rt.setReportFile(home.filePath("报价单.ept")));
        rt.SetDataset("rq", data.get());
        rt.SetVarValue("公司名称", "华信电线电缆有限公司");
        // 45 lines on this template make three pages; the navigation and page-count checks below
        // depend on that number.
        EXPECT_EQ(rt.BuildPages(), 3);
    }
};
}  // namespace

// Walks the pages with the navigation buttons, then drags a column edge on the shown page and
// checks that the new width is saved into the template file.
TEST(PreviewWindow, PagesNavigationAndWidthWriteBack) {
    QuoteRun run;
    TPreviewForm form(run.rt, 1);
    form.resize(1000, 900);
    form.show();
    EXPECT_EQ(form.windowTitle(), "打印预览");
    EXPECT_EQ(form.pageLabelText(), "第1／3页");
    // On page 1 of 3, only the forward buttons may be enabled; on page 3, Next is disabled.
    EXPECT_FALSE(form.btnPrior->isEnabled());
    EXPECT_TRUE(form.btnNext->isEnabled());
    EXPECT_TRUE(form.btnEditTemplate->isVisible());
    form.btnNext->click();
    EXPECT_EQ(form.pageLabelText(), "第2／3页");
    form.btnLast->click();
    EXPECT_EQ(form.pageLabelText(), "第3／3页");
    EXPECT_FALSE(form.btnNext->isEnabled());
    form.btnFirst->click();
    // The zoom is set before any cellRect is read, because the drag below uses those rectangles
    // directly as mouse positions in the view.
    form.setZoom(100);
    Shot(form, "preview");

    // Drag the right edge of the detail header's "产品名称" cell 30 pixels to the right.
    TReportControl& shown = form.shownPage();
    const int headerLines = run.rt.headerLineCount();
    // headerLines - 1 is the last header line, the detail header, and cells[1] is its 产品名称 column.
    const TReportCell* cell = shown.lines[headerLines - 1]->cells[1];
    // The width before the drag comes from the template page, because the check compares against
    // the template file on disk, not against the built page.
    const int oldWidth = run.rt.templatePage().lines[headerLines - 1]->cells[1]->width;
    // The point is on the cell's right border at half its height, where a press grabs the edge
    // rather than the cell.
    const QPoint edge(cell->cellRect.right(), cell->cellRect.center().y());
    TReportPageView* view = form.view();
    QTest::mousePress(view, Qt::LeftButton, {}, edge);
    QTest::mouseMove(view, edge + QPoint(30, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, edge + QPoint(30, 0));
    // A fresh control is loaded from disk, so the checks see what was actually saved rather than
    // what the form holds in memory.
    TReportControl t;
    ASSERT_TRUE(Ept::Load(run.home.filePath("报价单.ept"), t, false));
    EXPECT_EQ(t.lines[headerLines - 1]->cells[1]->width, oldWidth + 30);
    EXPECT_EQ(t.lines[headerLines]->cells[1]->width, oldWidth + 30);  // the detail line's edge moved with it
    // Widening one column still fits the same three pages.
    EXPECT_EQ(form.pageCount(), 3);
}

// Merges and splits cells in a stock template, saves it, reopens it and saves a copy that must
// match byte for byte, then checks the prompts around closing and creating a table.
TEST(DesignerWindow, MergeSplitSaveReopen) {
    QTemporaryDir dir;
    // Points the configuration folder into the temporary folder so the recent-file list checked
    // later starts empty and stays out of the user's settings.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    InstallPrintTemplates(dir.path());
    const QString path = dir.filePath("销售单.ept");
    MessageCapture capture;
    TReportDesignerForm designer;
    designer.show();
    ASSERT_TRUE(designer.openFile(path));
    EXPECT_EQ(designer.windowTitle(), path);
    EXPECT_TRUE(designer.isSaved());
    TReportControl& page = designer.page();
    // The column header and detail lines hold the table: merge 2 x 2 of the detail header and
    // the detail line, then split a cell side by side.
    int header = 0;
    while (!page.lines[header + 1]->cells[0]->text.startsWith("#")) ++header;
    // A 2 x 2 block: columns 1 and 2 of the detail header and of the detail line under it.
    designer.view()->setSelection({page.cellAt(header, 1), page.cellAt(header, 2), page.cellAt(header + 1, 1), page.cellAt(header + 1, 2)});
    designer.mergeCells();
    EXPECT_FALSE(designer.isSaved());
    TReportCell* owner = page.cellAt(header, 1);
    // The merged cell's text joins the header's text and the detail line's marker.
    EXPECT_EQ(owner->text, "产品名称#RQ.产品名称");
    ASSERT_EQ(owner->covered.size(), 1);
    designer.view()->setSelection({page.cellAt(header, 3)});
    designer.splitSideBySide(2);
    Shot(designer, "designer");
    ASSERT_TRUE(designer.save());
    EXPECT_TRUE(designer.isSaved());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();

    // A second designer rereads the saved file; saving it again under another name must reproduce
    // the same bytes, so loading and saving lose nothing.
    TReportDesignerForm again;
    ASSERT_TRUE(again.openFile(path));
    ASSERT_TRUE(again.saveAs(dir.filePath("copy.ept")));
    QFile g(dir.filePath("copy.ept"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), saved);
    // The most recent saveAs target is expected first in the recent-file menu.
    EXPECT_EQ(again.recentMenuEntries().value(0), dir.filePath("copy.ept"));

    // New table refuses a page with lines; close asks first.
    EXPECT_FALSE(again.newTable(3, 3));
    EXPECT_EQ(capture.messages.lastText(), "关闭正在编辑的文件后，才能建立新表格。");
    // The queued true answers the close prompt, so the page is dropped and newTable can succeed.
    capture.messages.answers = {true};
    again.closeFile();
    EXPECT_TRUE(again.page().lines.isEmpty());
    EXPECT_EQ(again.windowTitle(), "[无文件名] ");
    EXPECT_TRUE(again.newTable(3, 4));
    again.view()->setSelection({again.page().cellAt(0, 0), again.page().cellAt(1, 0)});
    again.insertMarker("#RQ.数量");
    EXPECT_EQ(again.page().cellAt(1, 0)->text, "#RQ.数量");
    // With nothing selected, setAlignment only shows the "请选择单元格!!!" message.
    again.view()->clearSelection();
    again.setAlignment(1, 1);
    EXPECT_EQ(capture.messages.lastText(), "请选择单元格!!!");
}

// Prints a three-page bill into a PDF whose name comes from capture's queued file name, then
// checks page count, text and cleanup.
TEST(PrintBill, PrintsEveryPageToThePdfWriter) {
    QTemporaryDir home;
    InstallPrintTemplates(home.path());
    // The trailing slash matters because the program folder is used as a prefix for template and
    // temporary paths.
    SysParas().ProgramFolder = home.path() + "/";
    MessageCapture capture;
    capture.messages.fileNames = {home.filePath("out.pdf")};
    auto data = LinesDataset(45);
    // 仓库 is passed twice; the check below on page 1 expects the later value, 二号仓.
    PrintBill("进仓单.ept", {{"公司名称", "华信电线电缆有限公司"}, {"仓库", "成品仓"}, {"仓库", "二号仓"}}, data.get(), false, 1, true);
    // No message may appear; on failure the collected texts are printed to show which.
    EXPECT_TRUE(capture.texts().isEmpty()) << capture.texts().join(';').toStdString();
    ASSERT_EQ(PdfPages(home.filePath("out.pdf")), 3);
    const QString text = PdfText(home.filePath("out.pdf"), 1);
    EXPECT_TRUE(text.contains("二号仓"));  // a variable set twice keeps the second value
    // The per-page files written under Temp must be gone once printing ends.
    EXPECT_FALSE(QDir(home.filePath("Temp")).exists());  // page files removed after printing
}

// Loads a 16 x 16 picture from BMP, JPEG and ICO files into a cell and clears it each time; PNG is
// refused.
TEST(DesignerWindow, PicturesFromBmpJpegAndIcon) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    MessageCapture capture;
    TReportDesignerForm designer;
    ASSERT_TRUE(designer.newTable(2, 2));
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(QColor(200, 0, 0, 255));
    // fillPicture fails with a prompt while no cell is current, even before the file name is
    // considered.
    EXPECT_FALSE(designer.fillPicture(dir.filePath("none.bmp")));  // no current cell yet
    EXPECT_EQ(capture.messages.lastText(), "请先选择单元格");
    designer.view()->setSelection({designer.page().cellAt(0, 0)});
    for (const char* fmt : {"bmp", "jpg", "ico"}) {
        const QString file = dir.filePath(QStringLiteral("p.%1").arg(fmt));
        ASSERT_TRUE(img.save(file, fmt)) << fmt;
        EXPECT_TRUE(designer.fillPicture(file)) << fmt;
        EXPECT_EQ(designer.page().cellAt(0, 0)->picture().size(), QSize(16, 16));
        // clearPicture must empty the stored bitmap, so the next format starts from a blank cell.
        designer.clearPicture();
        EXPECT_TRUE(designer.page().cellAt(0, 0)->bitmap.isEmpty());
    }
    const QString png = dir.filePath("p.png");
    ASSERT_TRUE(img.save(png, "png"));
    EXPECT_FALSE(designer.fillPicture(png));
}

// Changes margins through the page set-up dialog and edits the template through the designer,
// checking that both rebuild the pages.
TEST(PreviewWindow, PageSetUpAndTemplateEditingRebuildThePages) {
    QuoteRun run;
    qputenv("XDG_CONFIG_HOME", run.home.filePath("config").toUtf8());
    TPreviewForm form(run.rt, 1);
    form.show();
    form.btnLast->click();
    // Page set-up: larger top and bottom margins leave less room, so more pages.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TMarginForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->top->setValue(60);
        dlg->bottom->setValue(60);
        dlg->accept();
    });
    form.pageSetup();
    TReportControl t;
    ASSERT_TRUE(Ept::Load(run.home.filePath("报价单.ept"), t, false));
    // The saved template holds the same margin in millimetres and in pixels, the pixel value
    // derived by MillimetresToPixels.
    EXPECT_EQ(t.marginMm[1], 60);
    EXPECT_EQ(t.marginPx[1], MillimetresToPixels(60));
    // The rebuild returns to page 1 although the form had been on the last page.
    EXPECT_EQ(form.currentPage(), 1);
    EXPECT_GT(form.pageCount(), 3);

    // "修改模板": the designer opens on the template with the print call's fields; what it
    // saves is printed when it closes.
    QTimer::singleShot(0, [] {
        auto* designer = qobject_cast<TReportDesignerForm*>(QApplication::activeModalWidget());
        ASSERT_NE(designer, nullptr);
        TReportControl& page = designer->page();
        page.cellAt(0, 0)->text = "`公司名称";
        designer->view()->setSelection({page.cellAt(0, 0)});
        designer->insertMarker("修改后的标题");
        designer->save();
        // The save comes before close, so closing finds nothing unsaved and asks nothing.
        designer->close();
    });
    form.editTemplate();
    TReportControl first;
    // pageFile(1) is the built first page, not the template, so this checks that the pages were
    // rebuilt from the edited template.
    ASSERT_TRUE(Ept::Load(run.rt.pageFile(1), first, false));
    EXPECT_EQ(first.cellAt(0, 0)->text, "修改后的标题");
    EXPECT_EQ(form.pageLabelText(), QStringLiteral("第1／%1页").arg(form.pageCount()));
}

// A missing template throws AppError; a three-byte file that is not a template is reported through
// a message instead.
TEST(PrintBill, MissingTemplateIsAFileErrorAndDamagedOneSaysSo) {
    QTemporaryDir home;
    SysParas().ProgramFolder = home.path() + "/";
    MessageCapture capture;
    auto data = LinesDataset(2);
    EXPECT_THROW(PrintBill("无.ept", {}, data.get(), false, 1, true), AppError);
    QFile bad(home.filePath("坏.ept"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\x55\xAA\x01");
    bad.close();
    PrintBill("坏.ept", {}, data.get(), false, 1, false);
    EXPECT_EQ(capture.texts(), QStringList{"打开文件错误"});
}

// Double-clicks the 备注 value cell on page 1, types a text and checks that it reaches that page's
// file but not the template.
TEST(PreviewWindow, InPlaceEditOfAShownPageIsPrinted) {
    QuoteRun run;
    TPreviewForm form(run.rt, 1);
    form.show();
    form.setZoom(100);
    // The 备注 value cell on page 1 (template: "`备注").
    TReportControl& shown = form.shownPage();
    const TReportCell* memo = nullptr;
    for (const TReportLine* l : shown.lines)
        if (!l->cells.isEmpty() && l->cells[0]->text == "备　　注") memo = l->cells[1];
    ASSERT_NE(memo, nullptr);
    QTest::mouseDClick(form.view(), Qt::LeftButton, {}, memo->cellRect.center());
    // The double-click opens a QPlainTextEdit as a child of the view; finishEditing commits its
    // text.
    auto* editor = form.view()->findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setPlainText("送货前请电话联系");
    form.view()->finishEditing();
    TReportControl file;
    ASSERT_TRUE(Ept::Load(run.rt.pageFile(1), file, false));
    EXPECT_TRUE(PageTexts(file).join('\n').contains("送货前请电话联系"));
    // Only the shown page changed; the template did not.
    TReportControl t;
    ASSERT_TRUE(Ept::Load(run.home.filePath("报价单.ept"), t, false));
    EXPECT_FALSE(PageTexts(t).join('\n').contains("送货前请电话联系"));
}

// For each answer to the unsaved-changes prompt, checks whether the window closes and whether the
// file changes.
TEST(DesignerWindow, ClosingWithUnsavedChangesAsks) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    InstallPrintTemplates(dir.path());
    const QString path = dir.filePath("收款单.ept");
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();
    using Choice = MessageService::Choice;
    // Cancel keeps the window open with its changes unsaved; No closes without saving; Yes saves.
    for (Choice choice : {Choice::Cancel, Choice::No, Choice::Yes}) {
        MessageCapture capture;
        capture.messages.choices = {choice};
        TReportDesignerForm designer;
        designer.show();
        ASSERT_TRUE(designer.openFile(path));
        designer.view()->setSelection({designer.page().cellAt(0, 0)});
        // Any alignment change marks the page unsaved, which is what makes close ask.
        designer.setAlignment(2, 1);
        // close returns false, and the window stays visible, only for Cancel.
        EXPECT_EQ(designer.close(), choice != Choice::Cancel);
        EXPECT_EQ(designer.isVisible(), choice == Choice::Cancel);
        EXPECT_EQ(capture.texts(), QStringList{"保存文件按“是”，不保存文件按“否”，取消本次操作按“取消”"});
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // The file keeps its original bytes unless the answer was Yes.
        EXPECT_EQ(after.readAll() == original, choice != Choice::Yes);
        // Queues No so the window left open after Cancel closes without saving; after the other
        // answers the window is already closed.
        capture.messages.choices = {Choice::No};
        designer.close();
    }
}

// Opens a good template, then fails to open a truncated one, and checks that saving afterwards
// leaves the good file untouched.
TEST(DesignerWindow, FailedOpenDoesNotSaveOverThePreviousTemplate) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    InstallPrintTemplates(dir.path());
    const QString good = dir.filePath("进仓单.ept");
    QFile before(good);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();
    const QString broken = dir.filePath("broken.ept");
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // The first 40 bytes of a valid template make a file that fails to load.
    b.write(original.left(40));
    b.close();

    MessageCapture capture;
    TReportDesignerForm designer;
    designer.show();
    ASSERT_TRUE(designer.openFile(good));
    EXPECT_FALSE(designer.openFile(broken));
    // Saving now asks for a name (cancelled here) instead of writing the empty page over the
    // template that was open before.
    designer.save();
    QFile after(good);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), original);
}
