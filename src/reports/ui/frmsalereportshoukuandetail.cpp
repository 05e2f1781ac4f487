/*
 * Builds and runs the statement window for one customer or one contract. The constructor lays out
 * a filter bar over a grid, and query() turns the controls into a StatementQuery. sbsearchClick()
 * checks that query and hands it to ShowList. The first showEvent generates the statement; from
 * then on, toggling the date-order box regenerates it, but before the first show the toggle does
 * nothing. Rows opened from the grid go to a receipt or a sale bill, depending on their type
 * column. ShowStatement and ShowCustomerStatement create the window, preset its key and period,
 * and only then show it over the caller.
 */
#include "reports/ui/frmsalereportshoukuandetail.h"

#include "common/messages.h"
#include "common/quickdaterange.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"
#include "sales/salebillkind.h"
#include "sales/ui/frmsaleshoukuan.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmSaleReportShoukuanDetail::TfrmSaleReportShoukuanDetail(StatementKey by, QWidget* parent)
    : QWidget(parent), m_by(by) {
    // There are two object names, one per key kind, so the customer and the contract uses of this
    // class can be told apart by name.
    setObjectName(by == StatementKey::Customer ? QStringLiteral("frmSaleReportShoukuanDetail")
                                               : QStringLiteral("frmSaleReportShoukuanDetail2"));
    setWindowTitle(StatementCaption(by));
    // The window deletes itself when closed, so a pointer returned by ShowStatement must not be
    // used after the window is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    const bool customer = by == StatementKey::Customer;
    lcaption = new QLabel(customer ? QStringLiteral("客户名称:") : QStringLiteral("合  同  号:"), this);
    edcs = DocumentCombo(this, "edcs");
    edcs->setMinimumWidth(200);
    // The combo takes its choices from this callable, which captures the key kind by value and so
    // offers customer or contract keys to match the window.
    edcs->source = [by] { return StatementKeys(frmData(), by); };
    dtpfrom = MakeReportDate(this, "dtpfrom");
    dtpend = MakeReportDate(this, "dtpend");
    cbbydate = new QCheckBox(QStringLiteral("按日期排列"), this);
    cbbydate->setObjectName(QStringLiteral("cbbydate"));
    sbsearch = FlatButton(this, "sbsearch", QStringLiteral("生成报表"), QString(), QStyle::SP_BrowserReload);
    sbexcel = FlatButton(this, "sbexcel", QStringLiteral("导出"), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    SpeedButton1 = FlatButton(this, "SpeedButton1", QStringLiteral("退出"), QString(), QStyle::SP_DialogCloseButton);
    for (QToolButton* b : {sbsearch, sbexcel, SpeedButton1}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advgrid = MakeReportGrid(this, "advgrid");

    auto* bar = new QHBoxLayout;
    bar->addWidget(lcaption);
    bar->addWidget(edcs);
    bar->addWidget(new QLabel(QStringLiteral("日期:    从"), this));
    bar->addWidget(dtpfrom);
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    bar->addWidget(dtpend);
    bar->addWidget(cbbydate);
    bar->addWidget(sbsearch);
    bar->addStretch();
    bar->addWidget(sbexcel);
    bar->addWidget(SpeedButton1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(advgrid, 1);
    resize(860, 520);

    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    // Until the first show m_shown is false, so setting the box while the window is being prepared
    // runs no query; showEvent then runs the first one.
    connect(cbbydate, &QCheckBox::toggled, this, Guarded([this] {
                if (m_shown) sbsearchClick();
            }));
    connect(sbexcel, &QToolButton::clicked, this,
            [this] { ExportGridWithButton(advgrid, sbexcel, StatementTitle(query(), SysParas())); });
    connect(SpeedButton1, &QToolButton::clicked, this, &QWidget::close);
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { openRow(row); }); });
}

StatementQuery TfrmSaleReportShoukuanDetail::query() const {
    StatementQuery q;
    q.by = m_by;
    q.key = edcs->currentText().trimmed();
    q.from = dtpfrom->date();
    q.to = dtpend->date();
    q.byDate = cbbydate->isChecked();
    return q;
}

void TfrmSaleReportShoukuanDetail::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show generates; later shows keep the grid as it is.
    if (m_shown) return;
    m_shown = true;
    sbsearchClick();
}

bool TfrmSaleReportShoukuanDetail::sbsearchClick() {
    const StatementQuery q = query();
    // The key is checked before the period, so with both wrong only the key's message appears and
    // the focus goes to the combo.
    const QString keyProblem = StatementKeyProblem(m_by, q.key);
    if (!keyProblem.isEmpty()) {
        Messages().information(keyProblem);
        edcs->setFocus();
        return false;
    }
    const QString period = PeriodProblem(q.from, q.to);
    if (!period.isEmpty()) {
        Messages().information(period);
        dtpfrom->setFocus();
        return false;
    }
    // The button is disabled while the grid is filled and re-enabled afterwards, whatever
    // RunGuarded returns.
    sbsearch->setEnabled(false);
    const bool ok = RunGuarded([&] {
        ShowList(advgrid, StatementSpec(q, SysParas()));
        // The opening row's text runs over date, number and invoice; the footer's label over
        // date and number.
        GridModel* g = advgrid->grid();
        // The spans go on the grid ShowList has just filled: three columns from StatementDateCol
        // on row 1 and two on the footer row, each centred. applyLayout then brings them to the
        // view.
        g->setSpan(StatementDateCol, 1, 3, 1);
        g->setAlignment(StatementDateCol, 1, GridModel::Align::Center);
        g->setSpan(StatementDateCol, g->footerRow(), 2, 1);
        g->setAlignment(StatementDateCol, g->footerRow(), GridModel::Align::Center);
        advgrid->applyLayout();
    });
    sbsearch->setEnabled(true);
    return ok;
}

void TfrmSaleReportShoukuanDetail::openRow(int row) {
    const GridModel* g = advgrid->grid();
    // Rows below 1, rows past lastDataRow() and rows whose id column is empty open nothing.
    if (row < 1 || row > g->lastDataRow()) return;
    const QString id = g->cell(StatementIdCol, row).trimmed();
    if (id.isEmpty()) return;
    // A type column of "2" opens the row's receipt; any other value opens the sale bill with that
    // id.
    if (g->cell(StatementTypeCol, row) == QLatin1String("2"))
        ShowReceipt(this, id, false);
    else
        OpenDocument(SaleBillKind(), id, this);
}

TfrmSaleReportShoukuanDetail* ShowStatement(QWidget* caller, StatementKey by, const QString& key, const QDate& from,
                                            const QDate& to) {
    // Created without a parent. Key and period are set before ShowOpenedWindow, so the first
    // showEvent generates the statement for them.
    auto* w = new TfrmSaleReportShoukuanDetail(by);
    w->edcs->setEditText(key.trimmed());
    w->dtpfrom->setDate(from);
    w->dtpend->setDate(to);
    ShowOpenedWindow(w, caller);
    return w;
}

TfrmSaleReportShoukuanDetail* ShowCustomerStatement(QWidget* caller, const QString& customer) {
    // A fixed, very wide period, so the statement takes in the customer's whole history.
    return ShowStatement(caller, StatementKey::Customer, customer, QDate(2000, 1, 1), QDate(3000, 1, 1));
}
