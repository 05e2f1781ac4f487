/*
 * The stock report window: one period bar above a tab widget of four grids, for the summary, stock
 * in, stock out and the stock warning. Each tab has its own checkboxes or combo. The 生成报表 button,
 * Enter in the end date and the quick-date menu's callback all call sbsearchClick. It builds only
 * the active tab's ListSpec, from the period and that tab's options. On first show, the three
 * period tabs get their column titles from specs with no SQL, then the two-day quick range is
 * applied.
 */
#include "stock/ui/frmstockreport.h"

#include "common/messages.h"
#include "common/quickdaterange.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "common/ui/quickdatemenu.h"
#include "data/sysparas.h"
#include "stock/stockreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

// The options sit in a row above the grid, and the grid takes the stretch. The widgets are made
// with the window as parent and moved into the page here, so they belong to the page once addTab
// takes it.
QWidget* page(QWidget* grid, std::initializer_list<QWidget*> options) {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(2, 2, 2, 2);
    auto* h = new QHBoxLayout;
    for (QWidget* w : options) h->addWidget(w);
    h->addStretch();
    v->addLayout(h);
    v->addWidget(grid, 1);
    grid->setParent(p);
    for (QWidget* w : options) w->setParent(p);
    return p;
}
} // namespace

TfrmStockReport::TfrmStockReport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStockReport"));
    setWindowTitle(QStringLiteral("仓存统计报表"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(794);

    dtpfrom = MakeReportDate(this, "dtpfrom");
    dtpto = MakeReportDate(this, "dtpto");
    spkuaijie = FlatButton(this, "spkuaijie", QStringLiteral("快捷日期"), QString(), QStyle::SP_FileDialogDetailedView);
    spkuaijie->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbsearch = FlatButton(this, "sbsearch", QStringLiteral("生成报表"), QString(), QStyle::SP_BrowserReload);
    sbsearch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbexcel = FlatButton(this, "sbexcel", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    pm = new QuickDateMenu(dtpfrom, dtpto, [this] { sbsearchClick(); }, this);
    pm->attachTo(spkuaijie);

    auto* bar = new QHBoxLayout;
    AddPeriodControls(bar, dtpfrom, dtpto, spkuaijie);
    bar->addWidget(sbsearch);
    bar->addStretch();
    bar->addWidget(sbexcel);

    advgrid01 = MakeReportGrid(this, "advgrid01");
    advgrid02 = MakeReportGrid(this, "advgrid02");
    advgrid03 = MakeReportGrid(this, "advgrid03");
    advgrid04 = MakeReportGrid(this, "advgrid04");
    // Starts ticked, which matches the hideIdle the command line uses when --all is not given.
    cb11 = makeCheck(this, "cb11", QStringLiteral("不显示：没有发生额（数量和金额都没有发生额）"), true);
    cb21 = makeCheck(this, "cb21", QStringLiteral("忽略：颜色"), false);
    cb22 = makeCheck(this, "cb22", QStringLiteral("忽略：仓库、仓位"), false);
    cb31 = makeCheck(this, "cb31", QStringLiteral("忽略：颜色"), false);
    cb32 = makeCheck(this, "cb32", QStringLiteral("忽略：仓库、仓位"), false);
    edxx = new QComboBox(this);
    edxx->setObjectName(QStringLiteral("edxx"));
    // Index 0 checks the minimum and index 1 the maximum; sbsearchClick passes "index == 1" as the
    // above flag.
    edxx->addItems({QStringLiteral("低于最低库存"), QStringLiteral("高于最高库存")});
    auto* warnLabel = new QLabel(QStringLiteral("警戒选项:"), this);

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    pc->addTab(page(advgrid01, {cb11}), StockReportPageCaption(0));
    pc->addTab(page(advgrid02, {cb21, cb22}), StockReportPageCaption(1));
    pc->addTab(page(advgrid03, {cb31, cb32}), StockReportPageCaption(2));
    pc->addTab(page(advgrid04, {warnLabel, edxx}), StockReportPageCaption(3));

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(pc, 1);
    resize(900, 560);

    // Like the query window, this window handles Enter itself. Here only the end date is filtered,
    // and Enter there builds the report.
    setProperty("cosaleOwnEnter", true);
    dtpto->installEventFilter(this);
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    connect(sbexcel, &QToolButton::clicked, this,
            [this] { ExportGridWithButton(activeGrid(), sbexcel, pc->tabText(pc->currentIndex())); });
}

GridView* TfrmStockReport::activeGrid() const {
    GridView* grids[] = {advgrid01, advgrid02, advgrid03, advgrid04};
    // The clamp keeps the index within 0 to 3. With no current tab, currentIndex is -1 and the
    // first grid is used.
    return grids[std::clamp(pc->currentIndex(), 0, 3)];
}

void TfrmStockReport::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // Empty pages show their titles until they are generated.
    const TSysParas& p = SysParas();
    const QDate today = QDate::currentDate();
    dtpfrom->setDate(today);
    dtpto->setDate(today);
    // Only pages 0 to 2 are filled. The warning page takes no period and stays blank until it is
    // built.
    for (int i = 0; i < 3; ++i) {
        ListSpec spec = i == 0 ? StockSummarySpec(today, today, true, p)
                               : StockMovesSpec(i == 1 ? StockMove::In : StockMove::Out, today, today, false, false, p);
        // Clearing the SQL leaves only the columns for ShowList, so the titles appear without
        // rows.
        spec.sql.clear();
        // Each page runs in its own RunGuarded call.
        RunGuarded([&] { ShowList(i == 0 ? advgrid01 : i == 1 ? advgrid02 : advgrid03, spec); });
    }
    pc->setCurrentIndex(0);
    // This sets both dates through the quick-date menu, replacing the today values set above.
    pm->apply(QuickRange::TwoDays);
}

bool TfrmStockReport::sbsearchClick() {
    const int pageIndex = pc->currentIndex();
    const TSysParas& p = SysParas();
    const QDate from = dtpfrom->date(), to = dtpto->date();
    // Only the three period pages check the dates. On the warning tab, a start after the end still
    // builds the report.
    if (pageIndex < 3) {
        const QString problem = PeriodProblem(from, to);
        if (!problem.isEmpty()) {
            Messages().information(problem);
            dtpfrom->setFocus();
            return false;
        }
    }
    // The button stays disabled while the page is built and is enabled again afterwards, whatever
    // RunGuarded returns.
    sbsearch->setEnabled(false);
    const bool ok = RunGuarded([&] {
        switch (pageIndex) {
        case 0: ShowList(advgrid01, StockSummarySpec(from, to, cb11->isChecked(), p)); break;
        case 1: ShowList(advgrid02, StockMovesSpec(StockMove::In, from, to, cb21->isChecked(), cb22->isChecked(), p)); break;
        case 2: ShowList(advgrid03, StockMovesSpec(StockMove::Out, from, to, cb31->isChecked(), cb32->isChecked(), p)); break;
        // The default branch serves page 3 and any other index.
        default: ShowList(advgrid04, StockWarningSpec(edxx->currentIndex() == 1, p)); break;
        }
    });
    sbsearch->setEnabled(true);
    return ok;
}

bool TfrmStockReport::eventFilter(QObject* watched, QEvent* event) {
    // Only Return and Enter in the end date are taken. Every other key, and every other watched
    // object, goes to the base filter.
    if (watched == dtpto && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sbsearchClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
