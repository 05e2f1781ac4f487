#include "print/ui/reportdesigner.h"

#include "common/messages.h"
#include "print/designerops.h"
#include "print/designersettings.h"
#include "print/eptfile.h"
#include "print/printers.h"
#include "print/ui/designerdialogs.h"
#include "print/ui/marginform.h"
#include "print/ui/reportview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
const char* const kSelectCells = "请选择单元格!!!";
}

TReportDesignerForm::TReportDesignerForm(QWidget* parent)
    : QDialog(parent), m_settings(std::make_unique<DesignerSettings>()) {
    setObjectName(QStringLiteral("TReportDesignerForm"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_view = new TReportPageView;
    m_view->DesignEdit = true;
    m_view->setPage(&m_page);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &TReportPageView::selectionChanged, this, [this] { syncToolbar(); });
    connect(m_view, &TReportPageView::modified, this, [this] { changed(); });
    buildMenus();
    auto* status = new QStatusBar(this);
    status->addWidget(new QLabel(QStringLiteral("澜川模板编辑器"), status));
    layout()->addWidget(m_scroll);
    layout()->addWidget(status);
    m_settings->touchOtherSettings();
    const QSize area = PrintableAreaPixels(CurrentPrinter());
    if (area.isValid() && area.width() > 0) {
        m_page.pageWidth = area.width();
        m_page.pageHeight = area.height();
    }
    m_view->relayout();
    updateCaption();
    resize(1100, 800);
}

TReportDesignerForm::~TReportDesignerForm() = default;

void TReportDesignerForm::buildMenus() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* bar = new QMenuBar(this);
    v->setMenuBar(bar);
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("打开(&O)"), QKeySequence(QStringLiteral("Ctrl+O")), this, [this] {
        const QString f = Messages().openFileName(QStringLiteral("打开报表模板文件"), QString(),
                                                  QStringLiteral("Report Template Files (*.ept);;All Files (*.*)"));
        if (!f.isEmpty()) openFile(f);
    });
    file->addAction(QStringLiteral("关闭(&C)"), this, [this] { closeFile(); });
    file->addAction(QStringLiteral("保存"), QKeySequence(Qt::Key_F2), this, [this] { save(); });
    file->addAction(QStringLiteral("保存为(&S)"), QKeySequence(QStringLiteral("Ctrl+S")), this, [this] {
        QString f = Messages().saveFileName(QStringLiteral("保存报表模板文件"), m_file,
                                            QStringLiteral("Report Template File (*.ept);;All Files (*.*)"));
        if (f.isEmpty()) return;
        if (QFileInfo(f).suffix().isEmpty()) f += QStringLiteral(".ept");
        saveAs(f);
    });
    m_recent = file->addMenu(QStringLiteral("最近设计的文件"));
    connect(m_recent, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    file->addAction(QStringLiteral("报表属性设置(&M)"), this, [this] { pageSetup(); });
    file->addAction(QStringLiteral("打印"), QKeySequence(QStringLiteral("Ctrl+P")), this, [this] { printPage(); });
    file->addAction(QStringLiteral("退出(&X)"), QKeySequence(QStringLiteral("Alt+F4")), this, [this] { close(); });

    QMenu* table = bar->addMenu(QStringLiteral("表格(&T)"));
    auto* popup = new QMenu(this);
    QAction* newTableAction = table->addAction(QStringLiteral("新建表格(&N)"), QKeySequence(QStringLiteral("Ctrl+N")), this, [this] {
        if (!m_page.lines.isEmpty()) {
            Messages().information(QStringLiteral("关闭正在编辑的文件后，才能建立新表格。"));
            return;
        }
        TfrmNewTable dlg(this);
        if (dlg.exec() == QDialog::Accepted) newTable(dlg.rows->text().toInt(), dlg.cols->text().toInt());
    });
    struct Item { const char* text; std::function<void(TReportDesignerForm*)> run; };
    const QList<Item> items = {
        {"插入行(&I)", [](TReportDesignerForm* f) { f->insertLine(); }},
        {"添加行(&A)", [](TReportDesignerForm* f) { f->appendLine(); }},
        {"删除行(&D)", [](TReportDesignerForm* f) { f->deleteLines(); }},
        {"插入单元格", [](TReportDesignerForm* f) { f->insertCell(); }},
        {"添加单元格", [](TReportDesignerForm* f) { f->appendCell(); }},
        {"删除单元格", [](TReportDesignerForm* f) { f->deleteCells(); }},
        {"合并单元格(&C)", [](TReportDesignerForm* f) { f->mergeCells(); }},
        {"纵向拆分单元格", [](TReportDesignerForm* f) {
             if (!f->requireSelection()) return;
             TVSplitForm dlg(f);
             if (dlg.exec() == QDialog::Accepted) f->splitSideBySide(dlg.count->value());
         }},
        {"拆分单元格(&L)", [](TReportDesignerForm* f) { f->splitCell(); }},
        {"边框线", [](TReportDesignerForm* f) {
             if (!f->requireSelection()) return;
             TBorderForm dlg(f->m_view->currentCell(), f);
             if (dlg.exec() != QDialog::Accepted) return;
             TReportCell probe;
             dlg.applyTo(probe);
             f->setBorders(probe.borders);
         }},
        {"斜线", [](TReportDesignerForm* f) {
             if (!f->requireSelection()) return;
             TDiagonalForm dlg(f->m_view->currentCell() ? f->m_view->currentCell()->diagonal : 0, f);
             if (dlg.exec() == QDialog::Accepted) f->setDiagonals(dlg.flags());
         }},
        {"字体...", [](TReportDesignerForm* f) {
             if (!f->requireSelection()) return;
             const TReportCell* c = f->m_view->currentCell();
             bool ok = false;
             const QFont font = QFontDialog::getFont(&ok, c ? c->font.toQFont() : QFont(), f, QStringLiteral("字体"));
             if (!ok) return;
             for (TReportCell* t : f->targets()) {
                 const QString face = t->font.faceName();
                 t->font = LogFont::fromQFont(font);
                 if (SubstituteFace(face) == font.family()) t->font.setFaceName(face);
             }
             f->m_page.Layout(true);
             f->changed();
         }},
        {"颜色...", [](TReportDesignerForm* f) {
             if (!f->requireSelection()) return;
             const TReportCell* c = f->m_view->currentCell();
             TColorForm dlg(c ? c->textColor : 0, c ? c->backColor : 0xFFFFFF, f);
             if (dlg.exec() == QDialog::Accepted) f->setColors(dlg.textColor, dlg.backColor);
         }},
        {"插入变量", [](TReportDesignerForm* f) {
             TfrmVarFieldList dlg(TfrmVarFieldList::Variables, f->m_fields, f->m_varNames, f->m_varValues, f);
             if (dlg.exec() == QDialog::Accepted && !dlg.result().isEmpty()) f->insertMarker(dlg.result());
         }},
        {"插入字段", [](TReportDesignerForm* f) {
             TfrmVarFieldList dlg(TfrmVarFieldList::Fields, f->m_fields, f->m_varNames, f->m_varValues, f);
             if (dlg.exec() == QDialog::Accepted && !dlg.result().isEmpty()) f->insertMarker(dlg.result());
         }},
    };
    for (const Item& it : items) {
        const auto run = it.run;
        QAction* a = table->addAction(QString::fromUtf8(it.text), this, [this, run] { run(this); });
        popup->addAction(a);
    }
    connect(m_view, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& p) {
        popup->exec(m_view->mapToGlobal(p));
    });

    // Tool bars repeat the menus and carry the cell look.
    auto* tools = new QToolBar(this);
    auto tool = [&](const QString& text, const QString& hint, auto slot) {
        QAction* a = tools->addAction(text, this, slot);
        a->setToolTip(hint);
        return a;
    };
    tool(QStringLiteral("打开"), QStringLiteral("打开report文件"), [file] { file->actions().at(0)->trigger(); });
    tools->addAction(newTableAction);
    newTableAction->setToolTip(QStringLiteral("新建表格"));
    tool(QStringLiteral("关闭"), QStringLiteral("关闭当前文件"), [this] { closeFile(); });
    tool(QStringLiteral("保存"), QStringLiteral("保存"), [this] { save(); });
    tool(QStringLiteral("设置"), QStringLiteral("打印设置"), [this] { pageSetup(); });
    tool(QStringLiteral("打印"), QStringLiteral("打印"), [this] { printPage(); });
    tools->addSeparator();
    tool(QStringLiteral("插行"), QStringLiteral("插入一行表格"), [this] { insertLine(); });
    tool(QStringLiteral("加行"), QStringLiteral("添加一行表格"), [this] { appendLine(); });
    tool(QStringLiteral("删行"), QStringLiteral("删除一行表格"), [this] { deleteLines(); });
    tool(QStringLiteral("加格"), QStringLiteral("添加单元格"), [this] { appendCell(); });
    tool(QStringLiteral("插格"), QStringLiteral("插入一个单元格"), [this] { insertCell(); });
    tool(QStringLiteral("删格"), QStringLiteral("删除单元格"), [this] { deleteCells(); });
    tool(QStringLiteral("合并"), QStringLiteral("合并单元格"), [this] { mergeCells(); });
    tool(QStringLiteral("纵拆"), QStringLiteral("纵向拆分单元格"), [table] { table->actions().at(8)->trigger(); });
    tool(QStringLiteral("拆分"), QStringLiteral("拆分单元格"), [this] { splitCell(); });
    tool(QStringLiteral("边框"), QStringLiteral("单元格边框设置"), [table] { table->actions().at(10)->trigger(); });
    tool(QStringLiteral("斜线"), QStringLiteral("单元格斜线设置"), [table] { table->actions().at(11)->trigger(); });
    tool(QStringLiteral("字体"), QStringLiteral("字体设置"), [table] { table->actions().at(12)->trigger(); });
    tool(QStringLiteral("颜色"), QStringLiteral("单元格颜色设置"), [table] { table->actions().at(13)->trigger(); });
    tools->addSeparator();
    tool(QStringLiteral("适合"), QStringLiteral("宿放为窗口大小"), [this] { fitZoom(); });
    tool(QStringLiteral("放大"), QStringLiteral("放大"), [this] { setZoom(m_view->zoom() + 10); });
    tool(QStringLiteral("缩小"), QStringLiteral("缩小"), [this] { setZoom(m_view->zoom() - 10); });
    m_readOnly = tool(QStringLiteral("只读"), QStringLiteral("单元格只读"), [this] { setReadOnly(m_readOnly->isChecked()); });
    m_readOnly->setCheckable(true);
    tool(QStringLiteral("退出"), QStringLiteral("退出"), [this] { close(); });

    auto* look = new QToolBar(this);
    fontbox = new QComboBox(look);
    fontbox->setObjectName(QStringLiteral("fontbox"));
    fontbox->setEditable(true);
    fontbox->addItem(QStringLiteral("宋体"));
    fontbox->addItem(QStringLiteral("黑体"));
    fontbox->addItems(QFontDatabase::families());
    fontbox->setCurrentText(QStringLiteral("宋体"));
    connect(fontbox, &QComboBox::textActivated, this, [this](const QString& f) { setFontName(f); });
    look->addWidget(fontbox);
    fontsize = new QComboBox(look);
    fontsize->setObjectName(QStringLiteral("fontsize"));
    fontsize->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) fontsize->addItem(QString::number(s));
    connect(fontsize, &QComboBox::textActivated, this, [this](const QString& s) { setFontSize(s); });
    look->addWidget(fontsize);
    auto styleAction = [&](const QString& text) {
        QAction* a = look->addAction(text, this, [this] {
            setFontStyle(m_bold->isChecked(), m_italic->isChecked(), m_underline->isChecked());
        });
        a->setCheckable(true);
        return a;
    };
    m_bold = styleAction(QStringLiteral("粗"));
    m_italic = styleAction(QStringLiteral("斜"));
    m_underline = styleAction(QStringLiteral("下划"));
    look->addSeparator();
    const struct { const char* text; int h, v; } aligns[] = {
        {"左", 0, -1}, {"中", 1, -1}, {"右", 2, -1}, {"上", -1, 0}, {"居", -1, 1}, {"下", -1, 2}};
    for (const auto& a : aligns) {
        const int h = a.h, v = a.v;
        look->addAction(QString::fromUtf8(a.text), this, [this, h, v] {
            const TReportCell* c = m_view->currentCell();
            setAlignment(h >= 0 ? h : (c ? c->hAlign : 0), v >= 0 ? v : (c ? c->vAlign : 1));
        });
    }
    look->addSeparator();
    look->addWidget(new QLabel(QStringLiteral("数值格式:"), look));
    CellDispFormt = new QComboBox(look);
    CellDispFormt->setObjectName(QStringLiteral("CellDispFormt"));
    CellDispFormt->setEditable(true);
    CellDispFormt->addItems({QString(), QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                             QStringLiteral("0,.00"), QStringLiteral("0,.000"), QStringLiteral("0,.0000")});
    connect(CellDispFormt, &QComboBox::textActivated, this, [this](const QString& f) { setDisplayFormat(f); });
    look->addWidget(CellDispFormt);
    look->addWidget(new QLabel(QStringLiteral("变量与函数:"), look));
    Lsum = new QComboBox(look);
    Lsum->setObjectName(QStringLiteral("Lsum"));
    Lsum->addItems({QString(), QStringLiteral("SumPage()"), QStringLiteral("SumAll()"), QStringLiteral("PageNum"),
                    QStringLiteral("PageNum/"), QStringLiteral("PageNum-"), QStringLiteral("Date"), QStringLiteral("Time"),
                    QStringLiteral("DateTime")});
    connect(Lsum, &QComboBox::textActivated, this, [this](const QString& f) {
        if (!f.isEmpty()) insertMarker(QLatin1Char('`') + f);
    });
    look->addWidget(Lsum);
    look->addAction(QStringLiteral("填图片"), this, [this] {
        if (!m_view->currentCell()) {
            Messages().information(QStringLiteral("请先选择单元格"));
            return;
        }
        const QString f = Messages().openFileName(QStringLiteral("填图片"), QString(),
                                                  QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.ico)"));
        if (!f.isEmpty()) fillPicture(f);
    });
    look->addAction(QStringLiteral("清图片"), this, [this] { clearPicture(); });
    v->addWidget(tools);
    v->addWidget(look);
}

QList<TReportCell*> TReportDesignerForm::targets() const {
    // An open in-place editor stores its text first: the operation may remove its cell.
    m_view->finishEditing();
    QList<TReportCell*> cells = m_view->selection();
    if (cells.isEmpty() && m_view->currentCell()) cells.append(m_view->currentCell());
    return cells;
}

bool TReportDesignerForm::requireSelection() {
    if (!targets().isEmpty()) return true;
    Messages().information(QString::fromUtf8(kSelectCells));
    return false;
}

void TReportDesignerForm::changed() {
    m_saved = false;
    m_view->relayout();
    updateCaption();
}

void TReportDesignerForm::updateCaption() {
    setWindowTitle(m_file.isEmpty() ? QStringLiteral("[无文件名] ") : m_file);
}

bool TReportDesignerForm::openFile(const QString& path) {
    m_view->clearSelection();
    if (!Ept::Load(path, m_page)) {
        // The empty page must not be saved over the template that was open before.
        m_file.clear();
        m_saved = true;
        m_view->setPage(&m_page);
        updateCaption();
        return false;
    }
    m_page.Layout(true);
    ApplyPaper(CurrentPrinter(), m_page.paper);
    m_file = path;
    m_saved = true;
    m_settings->addRecent(path);
    m_view->setPage(&m_page);
    setZoom(100);
    updateCaption();
    return true;
}

bool TReportDesignerForm::saveAs(const QString& path) {
    m_view->finishEditing();
    // The paper is the template's own (applied to the printer when it was opened, changed by
    // the page set-up); reading it back from the printer could map an unusual size code to
    // another one.
    m_page.zoom = 100;
    if (!Ept::Save(path, m_page)) {
        Messages().error(QStringLiteral("无法保存文件 %1").arg(path));
        return false;
    }
    m_file = path;
    m_saved = true;
    m_settings->addRecent(path);
    updateCaption();
    return true;
}

bool TReportDesignerForm::save() {
    if (m_file.isEmpty()) {
        QString f = Messages().saveFileName(QStringLiteral("保存报表模板文件"), QString(),
                                            QStringLiteral("Report Template File (*.ept);;All Files (*.*)"));
        if (f.isEmpty()) return false;
        if (QFileInfo(f).suffix().isEmpty()) f += QStringLiteral(".ept");
        return saveAs(f);
    }
    return saveAs(m_file);
}

void TReportDesignerForm::closeFile() {
    if (!Messages().question(QStringLiteral("确实要关闭文件吗？"))) return;
    m_view->clearSelection();
    m_page.clear();
    const QSize area = PrintableAreaPixels(CurrentPrinter());
    if (area.width() > 0) {
        m_page.pageWidth = area.width();
        m_page.pageHeight = area.height();
    }
    m_file.clear();
    m_saved = true;
    m_view->setPage(&m_page);
    updateCaption();
}

QStringList TReportDesignerForm::recentMenuEntries() const { return m_settings->recentForMenu(); }

void TReportDesignerForm::fillRecentMenu() {
    m_recent->clear();
    const QStringList files = m_settings->recentForMenu();
    for (int i = 0; i < files.size(); ++i) {
        const QString f = files[i];
        m_recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(f), this, [this, f] { openFile(f); });
    }
}

void TReportDesignerForm::closeEvent(QCloseEvent* e) {
    m_view->finishEditing();
    if (!m_saved && !m_file.isEmpty()) {
        // Yes saves and closes (a failed save keeps the window); No closes without saving;
        // Cancel keeps the window open with its changes.
        const auto choice = Messages().questionWithCancel(QStringLiteral("保存文件按“是”，不保存文件按“否”，取消本次操作按“取消”"));
        if (choice == MessageService::Choice::Cancel || (choice == MessageService::Choice::Yes && !save())) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

bool TReportDesignerForm::newTable(int rows, int cols) {
    if (!m_page.lines.isEmpty()) {
        Messages().information(QStringLiteral("关闭正在编辑的文件后，才能建立新表格。"));
        return false;
    }
    if (!DesignerOps::NewTable(m_page, rows, cols)) return false;
    changed();
    return true;
}

void TReportDesignerForm::appendLine() {
    if (targets().size() > 1 || !m_view->currentCell()) return;
    DesignerOps::AppendLine(m_page);
    changed();
}

void TReportDesignerForm::insertLine() {
    if (!requireSelection()) return;
    DesignerOps::InsertLine(m_page, targets().first());
    changed();
}

void TReportDesignerForm::deleteLines() {
    if (!requireSelection()) return;
    DesignerOps::DeleteLines(m_page, targets());
    m_view->clearSelection();
    changed();
}

void TReportDesignerForm::appendCell() {
    if (targets().size() != 1) return;
    DesignerOps::AppendCell(m_page, targets().first());
    changed();
}

void TReportDesignerForm::insertCell() {
    if (targets().size() != 1) return;
    DesignerOps::InsertCell(m_page, targets().first());
    changed();
}

void TReportDesignerForm::deleteCells() {
    if (!requireSelection()) return;
    DesignerOps::DeleteCells(m_page, targets());
    m_view->clearSelection();
    changed();
}

void TReportDesignerForm::mergeCells() {
    if (targets().size() < 2) return;
    if (TReportCell* owner = DesignerOps::MergeCells(m_page, targets())) {
        m_view->setSelection({owner}, owner);
        changed();
    }
}

void TReportDesignerForm::splitCell() {
    if (targets().size() != 1) return;
    if (DesignerOps::SplitMerged(m_page, targets().first())) changed();
}

void TReportDesignerForm::splitSideBySide(int count) {
    if (!requireSelection()) return;
    TReportCell* c = targets().first();
    if (DesignerOps::SplitHorizontally(m_page, c, count) > 0) {
        m_view->setSelection({c}, c);
        changed();
    }
}

void TReportDesignerForm::setBorders(const std::array<CellBorder, 4>& borders) {
    for (TReportCell* c : targets()) c->borders = borders;
    m_page.Layout(true);
    changed();
}

void TReportDesignerForm::setDiagonals(int flags) {
    for (TReportCell* c : targets()) c->diagonal = flags;
    changed();
}

void TReportDesignerForm::setColors(quint32 text, quint32 back) {
    for (TReportCell* c : targets()) {
        c->textColor = text;
        c->backColor = back;
    }
    changed();
}

void TReportDesignerForm::setAlignment(int h, int v) {
    if (!requireSelection()) return;
    for (TReportCell* c : targets()) {
        c->hAlign = h;
        c->vAlign = v;
    }
    m_page.Layout(true);
    changed();
}

void TReportDesignerForm::setFontName(const QString& face) {
    if (m_syncing || !requireSelection()) return;
    for (TReportCell* c : targets()) c->font.setFaceName(face);
    m_page.Layout(true);
    changed();
}

void TReportDesignerForm::setFontSize(const QString& size) {
    if (m_syncing || !requireSelection()) return;
    bool ok = false;
    int points = size.trimmed().toInt(&ok);
    if (!ok || points <= 0) points = 9;
    for (TReportCell* c : targets()) c->font.setPointSize(points);
    m_page.Layout(true);
    changed();
}

void TReportDesignerForm::setFontStyle(bool bold, bool italic, bool underline) {
    if (m_syncing || !requireSelection()) return;
    for (TReportCell* c : targets()) {
        c->font.weight = bold ? 700 : 400;
        c->font.italic = italic;
        c->font.underline = underline;
    }
    m_page.Layout(true);
    changed();
}

void TReportDesignerForm::setDisplayFormat(const QString& format) {
    if (m_syncing || !requireSelection()) return;
    for (TReportCell* c : targets()) c->format = format;
    changed();
}

void TReportDesignerForm::setReadOnly(bool on) {
    if (m_syncing || !requireSelection()) return;
    for (TReportCell* c : targets()) c->readOnly = on;
    changed();
}

void TReportDesignerForm::insertMarker(const QString& text) {
    if (!requireSelection()) return;
    // The tool bar's font goes with the inserted marker.
    const QString face = fontbox->currentText();
    bool ok = false;
    const int size = fontsize->currentText().toInt(&ok);
    for (TReportCell* c : targets()) {
        c->text = text;
        if (!face.isEmpty()) c->font.setFaceName(face);
        if (ok && size > 0) c->font.setPointSize(size);
    }
    m_page.Layout(true);
    changed();
}

bool TReportDesignerForm::fillPicture(const QString& file) {
    TReportCell* c = m_view->currentCell();
    if (!c) {
        Messages().information(QStringLiteral("请先选择单元格"));
        return false;
    }
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QByteArray fmt = reader.format().toLower();
    const QImage img = reader.read();
    if (img.isNull() || !(fmt == "bmp" || fmt == "jpeg" || fmt == "jpg" || fmt == "ico")) {
        Messages().information(QStringLiteral("无法读取图片 %1").arg(file));
        return false;
    }
    c->setPicture(img);
    changed();
    return true;
}

void TReportDesignerForm::clearPicture() {
    TReportCell* c = m_view->currentCell();
    if (!c) {
        Messages().information(QStringLiteral("请先选择单元格"));
        return;
    }
    c->bitmap.clear();
    changed();
}

void TReportDesignerForm::syncToolbar() {
    const TReportCell* c = m_view->currentCell();
    if (!c) return;
    m_syncing = true;
    fontbox->setCurrentText(c->font.faceName());
    fontsize->setCurrentText(QString::number(c->font.pointSize()));
    m_bold->setChecked(c->font.weight >= 700);
    m_italic->setChecked(c->font.italic);
    m_underline->setChecked(c->font.underline);
    m_readOnly->setChecked(c->readOnly);
    CellDispFormt->setCurrentText(c->format);
    m_syncing = false;
}

void TReportDesignerForm::setZoom(int percent) { m_view->setZoom(qBound(10, percent, 400)); }

void TReportDesignerForm::fitZoom() {
    double z = 100;
    if (height() - 160 < m_page.pageHeight) z = qMin(z, 100.0 * (height() - 160) / qMax(1, m_page.pageHeight));
    if (width() - 171 < m_page.pageWidth) z = qMin(z, 100.0 * (width() - 171) / qMax(1, m_page.pageWidth));
    setZoom(qMax(10, int(z)));
}

void TReportDesignerForm::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    fitZoom();
}

void TReportDesignerForm::pageSetup() {
    TMarginkForm dlg(m_page, this);
    if (dlg.exec() != QDialog::Accepted) return;
    dlg.applyTo(m_page);
    m_page.Layout(true);
    changed();
}

void TReportDesignerForm::printPage() {
    if (!PrinterInstalled()) {
        Messages().information(QStringLiteral("未安装打印机"));
        return;
    }
    QPrinter& printer = CurrentPrinter();
    if (IsPdfPrinter(printer) && printer.outputFileName().isEmpty()) {
        const QString f = Messages().saveFileName(QStringLiteral("打印到PDF文件"), QString(), QStringLiteral("PDF (*.pdf)"));
        if (f.isEmpty()) return;
        printer.setOutputFileName(f);
    }
    printer.setDocName(QStringLiteral("澜川打印"));
    QPainter p;
    if (!p.begin(&printer)) return;
    const QRectF target = printer.pageLayout().paintRectPixels(printer.resolution());
    p.scale(target.width() / qMax(1, m_page.pageWidth), target.height() / qMax(1, m_page.pageHeight));
    const bool preview = m_page.previewMode;
    m_page.previewMode = true;
    m_page.draw(p);
    m_page.previewMode = preview;
    p.end();
}
