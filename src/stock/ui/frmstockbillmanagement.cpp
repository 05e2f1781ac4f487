#include "stock/ui/frmstockbillmanagement.h"

#include "common/messages.h"
#include "common/quickdaterange.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "common/ui/quickdatemenu.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"
#include "stock/stockbillkind.h"
#include "stock/stockbilllist.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmstockbillmanagement::Tfrmstockbillmanagement(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmstockbillmanagement"));
    setWindowTitle(QStringLiteral("查找历史单据(仓存)"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(794);

    pResult = TitlePanel(this, QStringLiteral("pResult"), QStringLiteral(" 历史单据 - 查找"));
    dtpfrom = DocumentDateEdit(this, "dtpfrom");
    dtpto = DocumentDateEdit(this, "dtpto");
    spkuaijie = FlatButton(this, "spkuaijie", QStringLiteral("快捷日期"), QString(), QStyle::SP_FileDialogDetailedView);
    spkuaijie->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbsearch = FlatButton(this, "sbsearch", QStringLiteral("搜索"), QString(), QStyle::SP_FileDialogContentsView);
    sbsearch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pm = new QuickDateMenu(dtpfrom, dtpto, [this] { sbsearchClick(); }, this);
    pm->attachTo(spkuaijie);
    rbin = new QRadioButton(QStringLiteral("产品进仓单"), this);
    rbin->setObjectName(QStringLiteral("rbin"));
    rbin->setChecked(true);
    rbout = new QRadioButton(QStringLiteral("产品出仓单"), this);
    rbout->setObjectName(QStringLiteral("rbout"));
    sbdelete = FlatButton(this, "sbdelete", QString(), QStringLiteral("删除选中的单据"), QStyle::SP_TrashIcon);
    sbexcel = FlatButton(this, "sbexcel", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    advgrid = new GridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->grid()->setEditable(false);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* bar = new QHBoxLayout;
    AddPeriodControls(bar, dtpfrom, dtpto, spkuaijie);
    bar->addWidget(sbsearch);
    bar->addSpacing(16);
    bar->addWidget(rbin);
    bar->addWidget(rbout);
    bar->addStretch();
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("   单据列表 (双击打开)"), this));
    strip->addStretch();
    strip->addWidget(sbdelete);
    strip->addWidget(sbexcel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pResult);
    lay->addLayout(bar);
    lay->addLayout(strip);
    lay->addWidget(advgrid, 1);
    resize(860, 520);

    setProperty("cosaleOwnEnter", true);
    OnEnter(dtpto, [this] { sbsearchClick(); });
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    // Either kind lists its own bills at once.
    for (QRadioButton* rb : {rbin, rbout})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (!on) return;
            RunGuarded([this] {
                ListSpec empty = StockBillListSpec(kind(), QDate(), QDate(), SysParas());
                empty.sql.clear();
                ShowList(advgrid, empty);
                sbsearchClick();
            });
        });
    connect(sbdelete, &QToolButton::clicked, this, Guarded([this] { sbdeleteClick(); }));
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("单据列表")); });
    connect(advgrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        RunGuarded([this, index] { openRow(index.row() + 1); });
    });
}

const DocumentKind& Tfrmstockbillmanagement::kind() const { return rbout->isChecked() ? OutStockBillKind() : InStockBillKind(); }

void Tfrmstockbillmanagement::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    dtpfrom->setFocus();
    pm->apply(QuickRange::TwoDays);
}

bool Tfrmstockbillmanagement::sbsearchClick() {
    const QDate from = dtpfrom->date(), to = dtpto->date();
    const QString problem = PeriodProblem(from, to);
    if (!problem.isEmpty()) {
        Messages().information(problem);
        dtpfrom->setFocus();
        return false;
    }
    return RunGuarded([&] { ShowList(advgrid, StockBillListSpec(kind(), from, to, SysParas())); });
}

int Tfrmstockbillmanagement::rowId(int row) const {
    const GridModel* g = advgrid->grid();
    if (row < 1 || row > g->lastDataRow()) return 0;
    return TrimInput(g->cell(StockBillListId, row)).toInt();
}

void Tfrmstockbillmanagement::openRow(int row) {
    const int id = rowId(row);
    if (id == 0) return;
    // The bill may have gone since the list was read (deleted from another window).
    const DocumentKind* stored = StockBillKindOf(frmData(), id);
    if (!stored) {
        Messages().information(QStringLiteral("此单据已不存在，可能已被删除。"));
        sbsearchClick();
        return;
    }
    OpenDocument(*stored, QString::number(id));
}

void Tfrmstockbillmanagement::sbdeleteClick() {
    const int row = advgrid->currentRow();
    const int id = rowId(row);
    if (id == 0) return;
    const GridModel* g = advgrid->grid();
    if (Messages().question(StockBillDeleteQuestion(kind(), TrimInput(g->cell(StockBillListBillNo, row)),
                                                    TrimInput(g->cell(StockBillListDepartment, row))))) {
        // The stored bill's own kind decides the recount, whatever the list shows.
        if (const DocumentKind* stored = StockBillKindOf(frmData(), id)) DeleteDocument(frmData(), *stored, id);
    }
    sbsearchClick();
}
