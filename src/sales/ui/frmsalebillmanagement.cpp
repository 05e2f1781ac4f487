#include "sales/ui/frmsalebillmanagement.h"
#include "sales/ui/frmsaleshoukuan.h"

#include "common/messages.h"
#include "common/quickdaterange.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "common/ui/quickdatemenu.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmsalebillmanagement::Tfrmsalebillmanagement(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmsalebillmanagement"));
    setWindowTitle(QStringLiteral("查找历史单据(销售)"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(794);

    pTitle = TitlePanel(this, QStringLiteral("pTitle"), QStringLiteral(" 历史单据 - 查找"));
    edcs = DocumentCombo(this, "edcs");
    edcs->setMinimumWidth(180);
    edcs->source = [] { return CustomerNames(frmData()); };
    dtpfrom = DocumentDateEdit(this, "dtpfrom");
    dtpto = DocumentDateEdit(this, "dtpto");
    spkuaijie = FlatButton(this, QStringLiteral("spkuaijie"), QStringLiteral("快捷日期"), QString(), int(QStyle::SP_FileDialogDetailedView));
    sbsearch = FlatButton(this, QStringLiteral("sbsearch"), QStringLiteral("搜索"), QString(), int(QStyle::SP_FileDialogContentsView));
    for (QToolButton* b : {spkuaijie, sbsearch}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pm = new QuickDateMenu(dtpfrom, dtpto, [this] { sbsearchClick(); }, this);
    pm->attachTo(spkuaijie);

    rbquote = new QRadioButton(QStringLiteral("报价单"), this);
    rbquote->setObjectName(QStringLiteral("rbquote"));
    rboutstock = new QRadioButton(QStringLiteral("送货(出库)单"), this);
    rboutstock->setObjectName(QStringLiteral("rboutstock"));
    rbshoukuan = new QRadioButton(QStringLiteral("收款单"), this);
    rbshoukuan->setObjectName(QStringLiteral("rbshoukuan"));
    rboutstock->setChecked(true);
    auto* kinds = new QButtonGroup(this);
    for (QRadioButton* r : {rbquote, rboutstock, rbshoukuan}) kinds->addButton(r);

    sbdelete = FlatButton(this, QStringLiteral("sbdelete"), QString(), QStringLiteral("删除选中的单据"), int(QStyle::SP_DialogDiscardButton));
    sbexcel = FlatButton(this, QStringLiteral("sbexcel"), QString(), QStringLiteral("导出EXCEL"), int(QStyle::SP_DialogSaveButton));

    advgrid = new GridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->grid()->setEditable(false);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("客户名称:"), this));
    bar->addWidget(edcs);
    bar->addSpacing(12);
    AddPeriodControls(bar, dtpfrom, dtpto, spkuaijie);
    bar->addWidget(sbsearch);
    bar->addSpacing(12);
    for (QRadioButton* r : {rbquote, rboutstock, rbshoukuan}) bar->addWidget(r);
    bar->addStretch();
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("   单据列表 (双击打开)"), this));
    strip->addStretch();
    strip->addWidget(sbdelete);
    strip->addWidget(sbexcel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pTitle);
    lay->addLayout(bar);
    lay->addLayout(strip);
    lay->addWidget(advgrid, 1);
    resize(980, 560);

    setProperty("cosaleOwnEnter", true);
    dtpto->installEventFilter(this);
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    // Another kind lists with the same period and customer.
    connect(kinds, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on && m_shown) RunGuarded([this] { sbsearchClick(); });
    });
    connect(sbdelete, &QToolButton::clicked, this, Guarded([this] { sbdeleteClick(); }));
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("单据列表")); });
    connect(advgrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { RunGuarded([&] { openRow(index.row() + 1); }); });
}

void Tfrmsalebillmanagement::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    dtpfrom->setDate(QDate::currentDate());
    dtpto->setDate(QDate::currentDate());
    dtpfrom->setFocus();
    edcs->refill();
    pm->apply(QuickRange::TwoDays);
}

bool Tfrmsalebillmanagement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dtpto && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { sbsearchClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

SalesDocumentType Tfrmsalebillmanagement::documentType() const {
    if (rbquote->isChecked()) return SalesDocumentType::Quote;
    if (rbshoukuan->isChecked()) return SalesDocumentType::Receipt;
    return SalesDocumentType::SaleBill;
}

void Tfrmsalebillmanagement::sbsearchClick() {
    const QString problem = PeriodProblem(dtpfrom->date(), dtpto->date());
    if (!problem.isEmpty()) {
        Messages().information(problem);
        dtpfrom->setFocus();
        return;
    }
    ShowList(advgrid, SalesDocumentListSpec(documentType(), frmData(), SysParas(), dtpfrom->date(), dtpto->date(),
                                            TrimInput(edcs->currentText())));
}

void Tfrmsalebillmanagement::openRow(int row) {
    GridModel* g = advgrid->grid();
    if (row < 1 || row > g->lastDataRow()) return;
    const QString id = g->cell(SalesListIdColumn, row).trimmed();
    if (id.isEmpty()) return;
    // A receipt opens in the receipt window beside the list; the other documents in their windows.
    if (documentType() == SalesDocumentType::Receipt) ShowReceipt(this, id, false);
    else if (const DocumentKind* kind = SalesDocumentKind(documentType())) OpenDocument(*kind, id);
}

void Tfrmsalebillmanagement::sbdeleteClick() {
    GridModel* g = advgrid->grid();
    const int row = advgrid->currentRow();
    if (row < 1 || row > g->lastDataRow() || g->cell(SalesListIdColumn, row).trimmed().isEmpty()) return;
    QStringList cells;
    for (int c = 0; c < g->colCount(); ++c) cells << g->cell(c, row);
    const SalesDocumentType type = documentType();
    if (Messages().question(SalesDeleteQuestion(type, cells)))
        DeleteSalesDocument(frmData(), type, g->cell(SalesListIdColumn, row).trimmed().toInt());
    sbsearchClick();
}
