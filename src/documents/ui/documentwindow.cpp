#include "documents/ui/documentwindow.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dateedit.h"
#include "common/ui/dialogs.h"
#include "common/ui/frmgridsetting.h"
#include "common/ui/gridview.h"
#include "common/ui/taborder.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/ui/pricehistorypanel.h"
#include "print/dataset.h"
#include "print/reportruntime.h"
#include "products/ui/frmproduct.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

FreshComboBox::FreshComboBox(QWidget* parent, bool freeText) : QComboBox(parent) {
    setEditable(freeText);
    setInsertPolicy(QComboBox::NoInsert);
}

void FreshComboBox::refill() {
    if (!source) return;
    QStringList items;
    if (RunGuarded([&] { items = source(); })) setItems(items);
}

void FreshComboBox::setItems(const QStringList& items) {
    const QString text = currentText();
    blockSignals(true);
    clear();
    addItems(items);
    if (isEditable()) setEditText(text);
    else setCurrentIndex(findText(text));
    blockSignals(false);
}

void FreshComboBox::showPopup() {
    refill();
    QComboBox::showPopup();
}

QLineEdit* DocumentLineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDateEdit* DocumentDateEdit(QWidget* parent, const char* name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(SysParas().DateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : SysParas().DateFormat);
    return d;
}

FreshComboBox* DocumentCombo(QWidget* parent, const char* name, bool freeText) {
    auto* c = new FreshComboBox(parent, freeText);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(110);
    return c;
}

namespace {
QToolButton* barButton(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon,
                       const QString& hint = QString()) {
    return FlatButton(parent, QString::fromLatin1(name), text, hint, int(icon));
}

GridView::Editor viewEditor(DocumentColumn::Editor e) {
    switch (e) {
    case DocumentColumn::Editor::Text: return GridView::Editor::Text;
    case DocumentColumn::Editor::Number: return GridView::Editor::Number;
    case DocumentColumn::Editor::List: return GridView::Editor::List;
    case DocumentColumn::Editor::ListFree: return GridView::Editor::ListFree;
    case DocumentColumn::Editor::None: return GridView::Editor::None;
    }
    return GridView::Editor::Text;
}
} // namespace

DocumentWindow::DocumentWindow(const DocumentKind& kind, QWidget* parent)
    : QWidget(parent), m_model(kind, frmData(), SysParas(), this) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The window handles Enter itself; the frame's own Enter rule stays out.
    setProperty("cosaleOwnEnter", true);
    setWindowTitle(kind.caption);
    setMinimumWidth(794);

    auto* top = new QHBoxLayout;
    pResult = TitlePanel(this, QStringLiteral("pResult"));
    top->addWidget(pResult);
    top->addStretch();
    m_buttonBar = new QHBoxLayout;
    top->addLayout(m_buttonBar);
    spnewbill = barButton(this, "spnewbill", QStringLiteral("新增(F2)"), QStyle::SP_FileIcon);
    spsavebill = barButton(this, "spsavebill", QStringLiteral("保存(F3)"), QStyle::SP_DialogSaveButton);
    sppreviewbill = barButton(this, "sppreviewbill", QStringLiteral("预览(F7)"), QStyle::SP_FileDialogContentsView);
    sbprintbill = barButton(this, "sbprintbill", QStringLiteral("打印(F8)"), QStyle::SP_DialogYesButton);
    for (QToolButton* b : {spnewbill, spsavebill, sppreviewbill, sbprintbill}) top->addWidget(b);

    auto* headerFrame = new QFrame(this);
    headerFrame->setFrameShape(QFrame::StyledPanel);
    m_headerGrid = new QGridLayout(headerFrame);
    m_headerGrid->setContentsMargins(6, 4, 6, 4);
    m_headerGrid->setHorizontalSpacing(6);
    m_headerGrid->setVerticalSpacing(4);
    // Three label/control pairs a row: the first control (the customer) gets the most room.
    m_headerGrid->setColumnStretch(1, 3);
    m_headerGrid->setColumnStretch(3, 2);
    m_headerGrid->setColumnStretch(5, 2);

    auto* fbar = new QHBoxLayout;
    fbar->addWidget(new QLabel(QStringLiteral("功能栏:"), this));
    spselectproduct = barButton(this, "spselectproduct", QStringLiteral("选产品"), QStyle::SP_DirOpenIcon);
    lbsearch = new QLabel(this);
    lbsearch->setObjectName(QStringLiteral("lbsearch"));
    edsearch = new QLineEdit(this);
    edsearch->setObjectName(QStringLiteral("edsearch"));
    edsearch->setMinimumWidth(160);
    sbsearch = barButton(this, "sbsearch", QString(), QStyle::SP_FileDialogContentsView, QStringLiteral("搜索"));
    sbddrow = barButton(this, "sbddrow", QStringLiteral("增加行"), QStyle::SP_FileDialogNewFolder);
    sbdelrow = barButton(this, "sbdelrow", QStringLiteral("删除行"), QStyle::SP_DialogDiscardButton);
    sbmoveup = barButton(this, "sbmoveup", QStringLiteral("上移"), QStyle::SP_ArrowUp);
    sbmovedown = barButton(this, "sbmovedown", QStringLiteral("下移"), QStyle::SP_ArrowDown);
    sbexcel = barButton(this, "sbexcel", QStringLiteral("导出"), QStyle::SP_DialogSaveButton);
    fbar->addWidget(spselectproduct);
    fbar->addSpacing(8);
    fbar->addWidget(lbsearch);
    fbar->addWidget(edsearch);
    fbar->addWidget(sbsearch);
    fbar->addSpacing(8);
    for (QToolButton* b : {sbddrow, sbdelrow, sbmoveup, sbmovedown, sbexcel}) fbar->addWidget(b);
    m_functionBar = new QHBoxLayout;
    fbar->addLayout(m_functionBar);
    fbar->addStretch();

    advgrid = new GridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setGrid(&m_model.lines());

    m_footerBar = new QHBoxLayout;

    pbuttom = new QFrame(this);
    pbuttom->setObjectName(QStringLiteral("pbuttom"));
    static_cast<QFrame*>(pbuttom)->setFrameShape(QFrame::StyledPanel);
    auto* tbar = new QHBoxLayout(pbuttom);
    tbar->setContentsMargins(6, 2, 6, 2);
    const auto total = [&, this](const char* name, const QString& label) {
        tbar->addWidget(new QLabel(label, pbuttom));
        auto* v = new QLabel(pbuttom);
        v->setObjectName(QString::fromLatin1(name));
        v->setMinimumWidth(90);
        QFont bf = v->font();
        bf.setBold(true);
        v->setFont(bf);
        tbar->addWidget(v);
        return v;
    };
    auto* sum = new QLabel(QStringLiteral("合计:"), pbuttom);
    QFont sf = sum->font();
    sf.setBold(true);
    sum->setFont(sf);
    tbar->addWidget(sum);
    pqty = total("pqty", QStringLiteral("数量:"));
    pamount = total("pamount", QStringLiteral("金额:"));
    if (!kind.profitField.isEmpty()) plirun = total("plirun", QStringLiteral("利润:"));
    pdaxieparent = new QWidget(pbuttom);
    pdaxieparent->setObjectName(QStringLiteral("pdaxieparent"));
    auto* dl = new QHBoxLayout(pdaxieparent);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("大写:"), pdaxieparent));
    pdaxie = new QLabel(pdaxieparent);
    pdaxie->setObjectName(QStringLiteral("pdaxie"));
    pdaxie->setStyleSheet(QStringLiteral("color:#a00000"));
    dl->addWidget(pdaxie);
    tbar->addWidget(pdaxieparent);
    tbar->addStretch();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    lay->addLayout(top);
    lay->addWidget(headerFrame);
    lay->addLayout(fbar);
    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    body->addWidget(advgrid, 1);
    if (!kind.priceHistorySql.isEmpty()) {
        pjinqijiage = new PriceHistoryPanel(this);
        pjinqijiage->hide();
        body->addWidget(pjinqijiage, 0, Qt::AlignTop);
    }
    lay->addLayout(body, 1);
    lay->addLayout(m_footerBar);
    lay->addWidget(pbuttom);
    resize(980, 600);

    connect(spnewbill, &QToolButton::clicked, this, Guarded([this] { newBill(); }));
    connect(spsavebill, &QToolButton::clicked, this, Guarded([this] { SaveBill(); }));
    connect(sppreviewbill, &QToolButton::clicked, this, Guarded([this] { printBill(false); }));
    connect(sbprintbill, &QToolButton::clicked, this, Guarded([this] { printBill(true); }));
    connect(spselectproduct, &QToolButton::clicked, this, Guarded([this] { spselectproductClick(); }));
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    connect(edsearch, &QLineEdit::returnPressed, this, Guarded([this] { sbsearchClick(); }));
    connect(edsearch, &QLineEdit::textChanged, this, Guarded([this] { edsearchChanged(); }));
    connect(sbddrow, &QToolButton::clicked, this, [this] { m_model.appendLine(); });
    connect(sbdelrow, &QToolButton::clicked, this, [this] { sbdelrowClick(); });
    connect(sbmoveup, &QToolButton::clicked, this, [this] { moveRows(-1); });
    connect(sbmovedown, &QToolButton::clicked, this, [this] { moveRows(1); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, m_model.kind().exportTitle); });
    connect(advgrid, &GridView::titleDoubleClicked, this, Guarded([this] { titleDoubleClick(); }));
    connect(advgrid, &GridView::currentCellChanged, this, [this](int, int row) { RunGuarded([&] { showHistory(row); }); });
    connect(&m_model, &DocumentModel::totalsChanged, this, [this] { refreshTotals(); });
    connect(&m_model, &DocumentModel::stateChanged, this, [this] { refreshTitle(); });
    connect(&m_model, &DocumentModel::headerChanged, this, [this] { showHeader(); });

    advgrid->listItems = [this](int col, int row) {
        QStringList items;
        RunGuarded([&] { items = m_model.listItems(col, row); });
        return items;
    };
    advgrid->cellValidate = [this](int col, int row, QString& text) {
        RunGuarded([&] {
            const CellOutcome out = m_model.cellEdited(col, row, text);
            if (!out.accepted && !out.message.isEmpty()) Messages().information(out.message);
            if (out.accepted && out.refresh) showHistory(row);
        });
        // The model has written the cell and what depends on it.
        return false;
    };
    qApp->installEventFilter(this);
}

DocumentWindow::~DocumentWindow() { qApp->removeEventFilter(this); }

void WatchHeaderControl(QWidget* control, QObject* context, std::function<void(const QString&)> edited) {
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(e, &QLineEdit::textChanged, context, edited);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        // A fixed list changes its text by its index, a free one by typing as well.
        QObject::connect(c, &QComboBox::currentTextChanged, context, edited);
        if (c->isEditable()) QObject::connect(c, &QComboBox::editTextChanged, context, edited);
    } else if (auto* d = qobject_cast<QDateEdit*>(control)) {
        QObject::connect(d, &QDateEdit::dateChanged, context,
                         [edited](const QDate& date) { edited(date.toString(QStringLiteral("yyyy-MM-dd"))); });
    }
}

void ShowHeaderText(QWidget* control, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (c->isEditable()) c->setEditText(text);
        else c->setCurrentIndex(c->findText(text));
    } else if (auto* d = qobject_cast<QDateEdit*>(control)) {
        const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        d->setDate(date.isValid() ? date : QDate::currentDate());
    }
}

bool MayCloseDocument(QWidget* window, bool modified, const std::function<bool()>& save) {
    if (!modified) return true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    window->window()->raise();
    window->window()->activateWindow();
    switch (Messages().questionWithCancel(QStringLiteral("单据已修改，是否保存？"))) {
    case MessageService::Choice::Yes: return save();
    case MessageService::Choice::No: return true;
    case MessageService::Choice::Cancel: break;
    }
    return false;
}

void DocumentWindow::bindHeader(const QString& field, QWidget* control) {
    m_controls.insert(FieldKey(field), control);
    const QString key = FieldKey(field);
    WatchHeaderControl(control, this, [this, key](const QString& text) {
        if (!m_showingHeader) m_model.setHeader(key, text);
    });
    if (auto* fresh = qobject_cast<FreshComboBox*>(control); fresh && !fresh->source)
        fresh->source = [this, field] { return m_model.headerItems(field); };
}

void DocumentWindow::addHeader(int row, int col, const QString& label, const QString& field, QWidget* control, int span) {
    auto* l = new QLabel(label, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_headerGrid->addWidget(l, row, col * 2);
    m_headerGrid->addWidget(control, row, col * 2 + 1, 1, span * 2 - 1);
    bindHeader(field, control);
}

void DocumentWindow::addFooter(const QString& label, const QString& field, QWidget* control) {
    m_footerBar->addWidget(new QLabel(label, this));
    m_footerBar->addWidget(control);
    m_footerBar->addSpacing(12);
    bindHeader(field, control);
}

void DocumentWindow::addPeopleFooter(FreshComboBox*& zhidan, FreshComboBox*& jingshou, FreshComboBox*& yewuyuan) {
    zhidan = DocumentCombo(this, "edzhidan");
    jingshou = DocumentCombo(this, "edjingshou");
    yewuyuan = DocumentCombo(this, "edyewuyuan");
    addFooter(QStringLiteral("制单人:"), QStringLiteral("fzhidan"), zhidan);
    addFooter(QStringLiteral("经手人:"), QStringLiteral("fjingshou"), jingshou);
    addFooter(QStringLiteral("业务员:"), QStringLiteral("fyewuyuan"), yewuyuan);
    m_footerBar->addStretch();
}

QWidget* DocumentWindow::commitControl() const { return headerControl(QStringLiteral("fcs")); }

void DocumentWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    RunGuarded([this] { FormShow(); });
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    // A cell still being edited is an edit too. A failed save (a refusal, or the database) keeps
    // the window.
    RunGuarded([&] {
        advgrid->commitEdit();
        mayClose = MayCloseDocument(this, m_model.isModified(), [this] { return SaveBill(); });
    });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void DocumentWindow::FormShow() {
    const TSysParas& p = m_model.paras();
    if (TSysParas::isOn(p.BarcodeEnabled)) {
        lbsearch->setText(QStringLiteral("条码(F9):"));
        edsearch->setToolTip(QStringLiteral("请录入或扫入条码"));
    } else {
        lbsearch->setText(QStringLiteral("产品搜索:"));
        edsearch->setToolTip(QStringLiteral("可输入: 型号或规格. 如果有多个条件, 请使用空格分隔."));
    }
    pdaxieparent->setVisible(TSysParas::isOn(p.ShowCapitals));
    m_model.layOut();
    for (int c = 1; c <= m_model.columns().count(); ++c) advgrid->setColumnEditor(c, viewEditor(m_model.columns().at(c)->editor));
    for (QWidget* w : m_controls)
        if (auto* fresh = qobject_cast<FreshComboBox*>(w)) fresh->refill();
    if (m_openId != QLatin1String("0") && m_model.load(m_openId)) {
        // loaded
    } else {
        m_model.newDocument();
    }
    if (pjinqijiage) pjinqijiage->show();
    refreshTitle();
    refreshTotals();
    OrderInputsByPosition(this);
    advgrid->setCurrentCell(m_model.kind().enterColumns.isEmpty() ? 1 : m_model.col(m_model.kind().enterColumns.first()), 1);
}

void DocumentWindow::showHeader() {
    m_showingHeader = true;
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) ShowHeaderText(it.value(), m_model.header(it.key()));
    m_showingHeader = false;
}

void DocumentWindow::refreshTitle() {
    setWindowTitle(m_model.title());
    pResult->setText(m_model.title());
}

void DocumentWindow::refreshTotals() {
    const DocumentModel::Totals t = m_model.totals();
    pqty->setText(t.qty);
    pamount->setText(t.amount);
    if (plirun) plirun->setText(t.profit);
    pdaxie->setText(t.capitals);
}

void DocumentWindow::commitEdit() {
    // Moving the focus out of the grid commits a cell edit in progress.
    advgrid->commitEdit();
    if (QWidget* w = commitControl()) w->setFocus();
}

void DocumentWindow::showHistory(int row) {
    if (!pjinqijiage || row < 1 || row > m_model.lastRow()) return;
    const QString model = m_model.cellTrimmed(m_model.kind().modelField, row);
    const QString spec = m_model.cellTrimmed(m_model.kind().specField, row);
    if (model.isEmpty() && spec.isEmpty()) return;
    const DocumentModel::PriceHistory h = m_model.priceHistory(model, spec, m_model.cell(m_model.kind().priceField, row));
    pjinqijiage->showHistory(h.rows, h.ratio);
}

bool DocumentWindow::SaveBill() {
    commitEdit();
    const DocumentModel::SaveResult r = m_model.save();
    if (!r.saved && r.conflict) {
        // Another clerk's save stays; the clerk may load it and make the change again.
        if (Messages().question(r.check.message + QStringLiteral("\n\n是否重新打开该单据？"))) {
            if (!m_model.load(m_model.interId())) m_model.newDocument();
            refreshTitle();
            refreshTotals();
        }
        return false;
    }
    if (!r.saved) {
        Messages().information(r.check.message);
        if (QWidget* w = headerControl(r.check.field)) w->setFocus();
        else advgrid->setFocus();
        return false;
    }
    if (TSysParas::isOn(m_model.paras().PromptOnSave)) Messages().information(m_model.kind().savedMessage);
    return true;
}

void DocumentWindow::newBill() {
    commitEdit();
    m_model.newDocument();
    for (QWidget* w : m_controls)
        if (auto* fresh = qobject_cast<FreshComboBox*>(w)) fresh->refill();
}

void DocumentWindow::printBill(bool now) {
    if (!SaveBill()) return;
    const std::unique_ptr<Dataset> rows = m_model.printDataset();
    PrintBill(m_model.kind().templateFile, m_model.printVariables(), rows.get(),
              TSysParas::isOn(m_model.paras().PadEmptyRows), now ? 0 : 1, now);
}

void DocumentWindow::ProductPicked(int modelId) {
    RunGuarded([&] {
        const int row = m_model.addProduct(modelId);
        if (row > 0) advgrid->setCurrentCell(advgrid->currentCol() > 0 ? advgrid->currentCol() : 1, row);
    });
}

void DocumentWindow::openProductSelect(const QString& search, const QString& title) {
    auto* w = new TfrmProductSelect;
    w->setTarget(this);
    if (!search.isEmpty()) {
        w->setSearchText(search);
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    if (!title.isEmpty()) w->setWindowTitle(title);
    w->show();
}

void DocumentWindow::spselectproductClick() {
    commitEdit();
    advgrid->setFocus();
    openProductSelect(QString(), QStringLiteral("   电缆产品规格列表 (操作方法:双击电缆产品)"));
}

void DocumentWindow::sbsearchClick() {
    const TSysParas& p = m_model.paras();
    const QString text = edsearch->text();
    if (!TSysParas::isOn(p.BarcodeEnabled)) {
        if (text.isEmpty()) return;
        commitEdit();
        advgrid->setFocus();
        openProductSelect(text, QString());
        return;
    }
    const int id = m_model.productForBarcode(text);
    if (id == 0) return;
    PostProductPicked(QPointer<QObject>(this), id);
    edsearch->clear();
    edsearch->setFocus();
}

void DocumentWindow::edsearchChanged() {
    // A scanner types the code without Enter: in barcode mode every change searches.
    if (TSysParas::isOn(m_model.paras().BarcodeEnabled)) sbsearchClick();
}

void DocumentWindow::sbdelrowClick() {
    const int row = advgrid->currentRow();
    if (row < 1) return;
    m_model.removeLine(row);
    advgrid->setCurrentCell(std::max(1, advgrid->currentCol()), std::min(row, m_model.lastRow()));
}

void DocumentWindow::moveRows(int delta) { advgrid->moveSelectedRows(delta); }

void DocumentWindow::titleDoubleClick() {
    Tfrmgridsetting dialog(this);
    dialog.setWindowTitle(m_model.kind().settingsCaption);
    dialog.setTableName(m_model.kind().table);
    RunDialog(&dialog);
    m_model.refreshLayout();
    advgrid->applyLayout();
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Only keys meant for this window's own controls (not a drop-down's popup or another window).
    if (!w || !isAncestorOf(w) || w->window() != window()) return QWidget::eventFilter(watched, event);
    bool handled = false;
    RunGuarded([&] { handled = handleKey(w, static_cast<QKeyEvent*>(event)); });
    return handled || QWidget::eventFilter(watched, event);
}

bool DocumentWindow::handleKey(QWidget* target, QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_F2: newBill(); return true;
    case Qt::Key_F3: SaveBill(); return true;
    case Qt::Key_F7: printBill(false); return true;
    case Qt::Key_F8: printBill(true); return true;
    case Qt::Key_F9:
        edsearch->setFocus();
        edsearch->selectAll();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (advgrid->isAncestorOf(target) || target == advgrid) {
            const int col = advgrid->currentCol() > 0 ? advgrid->currentCol() : 1;
            const int row = advgrid->currentRow() > 0 ? advgrid->currentRow() : 1;
            advgrid->commitEdit();
            const QPoint next = m_model.nextCell(col, row);
            advgrid->setCurrentCell(next.x(), next.y());
            advgrid->setFocus();
            return true;
        }
        if (target == edsearch || qobject_cast<QAbstractButton*>(target)) return false;
        if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->view()->isVisible()) return false;
        if (QWidget* next = NextInput(target, this)) next->setFocus(Qt::TabFocusReason);
        return true;
    }
    default: break;
    }
    if (key->text() == QLatin1String("{")) {
        newBill();
        return true;
    }
    return false;
}
