/*
 * The sale report window has a filter box, a period, a quick-date menu and six tabs, each with its
 * own grid. The first five tabs are built from SaleReportSpec and the sixth, the ageing page, from
 * AgeingSpec. The tab index is used directly as a SaleReportPage value, so the tab order must
 * match that enum. query() collects the page, the checked mode, the dates and the filter text;
 * sbsearchClick shows the resulting spec in the active grid. Activating a row opens its document
 * or a statement, and the receivables page's button opens that row's statement. Switching tabs
 * resets the receivables mode and relabels the filter.
 */
#include "reports/ui/frmsalereport.h"

#include "common/messages.h"
#include "common/quickdaterange.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "common/ui/quickdatemenu.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"
#include "reports/ageing.h"
#include "reports/statement.h"
#include "reports/ui/frmsalereportshoukuandetail.h"
#include "sales/quotekind.h"
#include "sales/salebillkind.h"
#include "sales/ui/frmsaleshoukuan.h"

#include <QButtonGroup>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The buttons of one page form an exclusive group. Each button's group id is its index, so the
// checked index equals the page's mode number. The number of names decides how many buttons are
// made; captions come from SaleReportModeCaptions. Each call passes at least one name, and the
// first button starts checked.
QList<QRadioButton*> radios(QWidget* parent, const QStringList& names, int page) {
    QList<QRadioButton*> out;
    auto* group = new QButtonGroup(parent);
    const QStringList captions = SaleReportModeCaptions(page);
    for (int i = 0; i < names.size(); ++i) {
        auto* r = new QRadioButton(captions.value(i), parent);
        r->setObjectName(names[i]);
        group->addButton(r, i);
        out << r;
    }
    out.first()->setChecked(true);
    return out;
}

// With nothing checked, the first mode (0) is used.
int checkedIndex(const QList<QRadioButton*>& buttons) {
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return i;
    return 0;
}

// Option widgets are moved into a top row that ends with a stretch, so they sit to the left. The
// grid gets stretch factor 1 and takes the rest of the height.
QWidget* page(const char* name, GridView* grid, const QList<QWidget*>& options) {
    auto* p = new QWidget;
    p->setObjectName(QString::fromLatin1(name));
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(2, 2, 2, 2);
    if (!options.isEmpty()) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : options) {
            w->setParent(p);
            h->addWidget(w);
        }
        h->addStretch();
        v->addLayout(h);
    }
    grid->setParent(p);
    v->addWidget(grid, 1);
    return p;
}

// A QList<QRadioButton*> does not convert to QList<QWidget*>, so the pointers are copied across.
QList<QWidget*> widgets(const QList<QRadioButton*>& buttons) {
    QList<QWidget*> out;
    for (QRadioButton* b : buttons) out << b;
    return out;
}

} // namespace

TfrmSaleReport::TfrmSaleReport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSaleReport"));
    setWindowTitle(QStringLiteral("销售统计报表"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(794);

    ptitle = new QLabel(this);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    ptitle->setStyleSheet(QStringLiteral("QLabel{font-size:15px;font-weight:bold;color:#0b3d91;padding:4px;}"));
    lcscaption = new QLabel(QStringLiteral("客户名称:"), this);
    lcscaption->setObjectName(QStringLiteral("lcscaption"));
    edcs = DocumentCombo(this, "edcs");
    edcs->setMinimumWidth(180);
    dtpfrom = MakeReportDate(this, "dtpfrom");
    dtpend = MakeReportDate(this, "dtpend");
    spb = FlatButton(this, "spb", QStringLiteral("快捷日期"), QString(), QStyle::SP_FileDialogDetailedView);
    sbsearch = FlatButton(this, "sbsearch", QStringLiteral("生成报表"), QString(), QStyle::SP_BrowserReload);
    sbexcel = FlatButton(this, "sbexcel", QStringLiteral("导出"), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    for (QToolButton* b : {spb, sbsearch, sbexcel}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Picking a quick range sets both dates and then runs the search.
    pm = new QuickDateMenu(dtpfrom, dtpend, [this] { sbsearchClick(); }, this);
    pm->attachTo(spb);

    auto* bar = new QHBoxLayout;
    bar->addWidget(lcscaption);
    bar->addWidget(edcs);
    AddPeriodControls(bar, dtpfrom, dtpend, spb);
    bar->addWidget(sbsearch);
    bar->addStretch();
    bar->addWidget(sbexcel);

    advgrid1 = MakeReportGrid(this, "advgrid1");
    advgrid2 = MakeReportGrid(this, "advgrid2");
    advgrid3 = MakeReportGrid(this, "advgrid3");
    advgrid5 = MakeReportGrid(this, "advgrid5");
    advgrid7 = MakeReportGrid(this, "advgrid7");
    advgrid8 = MakeReportGrid(this, "advgrid8");
    // The name lists have 7, 3 and 2 entries, matching the three mode enums in order.
    totalsModes = radios(this, {"rbcs", "rbcp", "rbcscp", "rbcpcs", "rbcsht", "rbcskp", "rbcsfp"}, SaleTotals);
    quoteModes = radios(this, {"rbhetong", "rbnonhetong", "rball"}, QuoteRecords);
    receivableModes = radios(this, {"rbcs2", "rbht2"}, Receivables);
    auto* receivableNote = new QLabel(QStringLiteral(" 此处汇总报表与日期条件无关，但明细报表考虑日期"), this);
    receivableNote->setStyleSheet(QStringLiteral("color:#b00000;"));
    dtpasof = MakeReportDate(this, "dtpasof");
    edbands = new QLineEdit(this);
    edbands->setObjectName(QStringLiteral("edbands"));
    edbands->setMaximumWidth(160);
    edbands->setToolTip(QStringLiteral("各段的天数上限，用逗号分开，例如 30,60,90,180"));

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    // Tabs are added in SaleReportPage order; activeGrid, query and openRow all rely on this.
    pc->addTab(page("tsjilu", advgrid1, {}), SaleReportPageCaption(DeliveryRecords));
    pc->addTab(page("tshuizong", advgrid2, widgets(totalsModes)), SaleReportPageCaption(SaleTotals));
    pc->addTab(page("TabSheet1", advgrid3, widgets(quoteModes)), SaleReportPageCaption(QuoteRecords));
    pc->addTab(page("TabSheet3", advgrid5, {}), SaleReportPageCaption(ReceiptRecords));
    // The receivables page warns that its totals ignore the period, while its detail statements
    // use it.
    pc->addTab(page("tsyingshou", advgrid7, widgets(receivableModes) << receivableNote),
               SaleReportPageCaption(Receivables));
    pc->addTab(page("tszhangling", advgrid8,
                    {new QLabel(QStringLiteral("截至日期:"), this), dtpasof,
                     new QLabel(QStringLiteral("  账龄分段(天):"), this), edbands}),
               SaleReportPageCaption(Ageing));
    // The quick ranges also open on a right click anywhere on the pages.
    pc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pc, &QWidget::customContextMenuRequested, this, [this] { pm->popup(QCursor::pos()); });

    auto* strip = new QLabel(QStringLiteral("  选择相应的报表进行统计"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(ptitle);
    lay->addLayout(bar);
    lay->addWidget(strip);
    lay->addWidget(pc, 1);
    resize(1000, 600);

    // toggled fires both for the button turning off and the one turning on; acting only on "on"
    // relabels once per switch.
    for (QRadioButton* r : receivableModes)
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) relabelFilter();
        });
    connect(pc, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    connect(sbexcel, &QToolButton::clicked, this,
            [this] { ExportGridWithButton(activeGrid(), sbexcel, SaleReportPageCaption(pc->currentIndex())); });
    // Row activation opens documents only on these four grids.
    for (GridView* g : {advgrid1, advgrid3, advgrid5, advgrid8})
        connect(g, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { openRow(row); }); });
    connect(advgrid7, &GridView::buttonClicked, this, [this](int, int row) { RunGuarded([&] { showDetail(row); }); });
    // Run once so the first tab's title and filter label are set before the window shows.
    pageChanged();
}

// Runs only on the first show. It sets the period to the current month and fills the bands from
// the stored parameter, or from the defaults when that parameter fails to parse. Later shows keep
// whatever the user has changed.
void TfrmSaleReport::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    const DateRange month = QuickDateRange(QuickRange::Month, QDate::currentDate());
    dtpfrom->setDate(month.from);
    dtpend->setDate(month.to);
    QString problem;
    QList<int> limits = ParseAgeBands(SysParas().AgeingBands, &problem);
    if (limits.isEmpty()) limits = DefaultAgeBands();
    QStringList texts;
    for (int l : limits) texts << QString::number(l);
    edbands->setText(texts.join(QLatin1Char(',')));
}

GridView* TfrmSaleReport::activeGrid() const {
    GridView* grids[] = {advgrid1, advgrid2, advgrid3, advgrid5, advgrid7, advgrid8};
    // The clamp keeps an index of -1 (no current tab) from reading outside the array.
    return grids[std::clamp(pc->currentIndex(), 0, 5)];
}

SaleReportQuery TfrmSaleReport::query() const {
    SaleReportQuery q;
    q.page = pc->currentIndex();
    // Pages without radio buttons always use mode 0.
    q.mode = q.page == SaleTotals ? checkedIndex(totalsModes)
             : q.page == QuoteRecords ? checkedIndex(quoteModes)
             : q.page == Receivables  ? checkedIndex(receivableModes)
                                      : 0;
    q.from = dtpfrom->date();
    q.to = dtpend->date();
    q.customer = edcs->currentText().trimmed();
    return q;
}

void TfrmSaleReport::pageChanged() {
    ptitle->setText("   销售统计报表 - " + SaleReportPageCaption(pc->currentIndex()));
    // A new page starts from the customer filter; 按客户 on the receivables page goes with it.
    receivableModes.first()->setChecked(true);
    relabelFilter();
}

// The filter is a contract number only on the receivables page in 按合同 mode. The combo's source
// lambda fills its list with contract numbers or customer names to match.
void TfrmSaleReport::relabelFilter() {
    const bool contracts = pc->currentIndex() == Receivables && receivableModes[1]->isChecked();
    lcscaption->setText(contracts ? QStringLiteral("合  同  号:") : QStringLiteral("客户名称:"));
    edcs->source = [contracts] {
        return StatementKeys(frmData(), contracts ? StatementKey::Contract : StatementKey::Customer);
    };
}

bool TfrmSaleReport::sbsearchClick() {
    const SaleReportQuery q = query();
    // Ageing has its own path with an as-of date and no period check.
    if (q.page == Ageing) return buildAgeing();
    // The receivables do not depend on the period; it is only handed on to the statements.
    if (q.page != Receivables) {
        const QString problem = PeriodProblem(q.from, q.to);
        if (!problem.isEmpty()) {
            Messages().information(problem);
            dtpfrom->setFocus();
            return false;
        }
    }
    // The button is disabled while the spec is built, so a second click cannot start another
    // build.
    sbsearch->setEnabled(false);
    const bool ok = RunGuarded([&] {
        GridView* view = activeGrid();
        ShowList(view, SaleReportSpec(q, frmData(), SysParas()));
        if (q.page == SaleTotals)
            view->setSortOnTitleClick(q.mode == int(SaleTotalsMode::Customer) || q.mode == int(SaleTotalsMode::Product));
        if (q.page == ReceiptRecords) view->setSortOnTitleClick(true);
        if (q.page == Receivables) view->setColumnButton(ReceivableButtonColumn, QStringLiteral("点击查看"));
    });
    sbsearch->setEnabled(true);
    return ok;
}

// Invalid bands are reported and focus goes back to the bands box. Once the list builds, the bands
// are written back as comma-joined numbers, and the 账龄分段 parameter is saved only when that text
// differs from the stored one.
bool TfrmSaleReport::buildAgeing() {
    QString problem;
    const QList<int> limits = ParseAgeBands(edbands->text(), &problem);
    if (limits.isEmpty()) {
        Messages().information(problem);
        edbands->setFocus();
        return false;
    }
    sbsearch->setEnabled(false);
    const bool ok = RunGuarded([&] {
        // The customer filter is the trimmed text of the same filter box the other pages use.
        ShowList(advgrid8, AgeingSpec(dtpasof->date(), limits, SysParas(), query().customer));
        // Limits that worked are remembered for the next time.
        QStringList texts;
        for (int l : limits) texts << QString::number(l);
        const QString text = texts.join(QLatin1Char(','));
        edbands->setText(text);
        if (text != SysParas().AgeingBands) SetParameter(frmData(), SysParas(), QStringLiteral("账龄分段"), text);
    });
    sbsearch->setEnabled(true);
    return ok;
}

void TfrmSaleReport::openRow(int row) {
    const GridView* view = activeGrid();
    const GridModel* g = view->grid();
    // Row 0 is the title row, and rows past lastDataRow are not data. Rows without an ID, such as
    // total rows, open nothing.
    if (row < 1 || row > g->lastDataRow()) return;
    const QString id = g->cell(SaleRecordIdColumn, row).trimmed();
    if (id.isEmpty()) return;
    switch (pc->currentIndex()) {
    case DeliveryRecords: OpenDocument(SaleBillKind(), id, this); break;
    case QuoteRecords: OpenDocument(QuoteKind(), id, this); break;
    case ReceiptRecords: ShowReceipt(this, id, false); break;
    case Ageing:
        // The customer's account up to the as-of day ends on the total the row shows.
        ShowStatement(this, StatementKey::Customer, g->cell(AgeingCustomerCol, row), QDate(2000, 1, 1), dtpasof->date());
        break;
    default: break;
    }
}

void TfrmSaleReport::showDetail(int row) {
    const GridModel* g = advgrid7->grid();
    if (row < 1 || row > g->lastDataRow()) return;
    // The mode of the rows shown, not of the radio buttons changed since.
    const bool contracts = g->cell(ReceivableKeyColumn, 0) == QStringLiteral("合同号");
    ShowStatement(this, contracts ? StatementKey::Contract : StatementKey::Customer, g->cell(ReceivableKeyColumn, row),
                  dtpfrom->date(), dtpend->date());
}
