/*
 * Builds the sales collection window: a splitter with the customer's bills and what each has
 * received and still owes on the left, and the customer's receipts on the right. Every refresh
 * goes through sbsearchClick, which reloads the bills (filtered by the three radio buttons), the
 * balance label and the receipts for the customer in the box, then marks the stale notice as read.
 * Automatic collection plans against the customer's unpaid bills, may show a preview, writes, then
 * refreshes. Manual collection and receipt details open the receipt window modally and refresh
 * once it closes. The splitter's orientation is chosen from the widths both grids need, first on
 * show and then on each resize.
 */
#include "sales/ui/frmsaleshoukuan2.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/stalenotice.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/crosstotals.h"
#include "documents/documentlists.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"
#include "sales/autocollect.h"
#include "sales/receivableslists.h"
#include "sales/salebillkind.h"
#include "sales/ui/autocollectdialog.h"
#include "sales/ui/frmsaleshoukuan.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmSaleShoukuan2::TfrmSaleShoukuan2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSaleShoukuan2"));
    setWindowTitle(QStringLiteral("销售收款"));
    // The widget is deleted when closed, so the pointers held in its members do not outlive the
    // window.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window handles Enter itself; the frame's own Enter rule stays out.
    setProperty("cosaleOwnEnter", true);
    setMinimumWidth(794);

    // Left half: the bills.
    auto* left = new QGroupBox(QStringLiteral("销售(送货)单 - 收款情况列表"), this);
    edcs = DocumentCombo(left, "edcs");
    edcs->setMinimumWidth(200);
    // The combo's entries come from the current customer names each time it is refilled, as
    // showEvent does once.
    edcs->source = [] { return CustomerNames(frmData()); };
    sbsearch = FlatButton(left, QStringLiteral("sbsearch"), QStringLiteral("显示收款情况"), QStringLiteral("按客户搜索"),
                          int(QStyle::SP_FileDialogContentsView));
    rbws = new QRadioButton(QStringLiteral("未收"), left);
    rbws->setObjectName(QStringLiteral("rbws"));
    // 未收 starts checked, matching the Unpaid filter of the empty list built in showEvent.
    rbws->setChecked(true);
    rbys = new QRadioButton(QStringLiteral("已收"), left);
    rbys->setObjectName(QStringLiteral("rbys"));
    rball = new QRadioButton(QStringLiteral("所有"), left);
    rball->setObjectName(QStringLiteral("rball"));
    edamount = new QLineEdit(left);
    edamount->setObjectName(QStringLiteral("edamount"));
    edamount->setMaximumWidth(120);
    btnAutoSK = new QPushButton(QStringLiteral("--> 自动收款 <--"), left);
    btnAutoSK->setObjectName(QStringLiteral("btnAutoSK"));
    btnAutoSK->setAutoDefault(false);
    pcs = FigurePanel(left, QStringLiteral("pcs"), QStringLiteral("#d00000"), 1);
    // The double click is caught in eventFilter, which copies this figure into edamount.
    pcs->setToolTip(QStringLiteral("双击此处自动填充收款金额"));
    pcs->setMinimumWidth(120);
    advgrid_salebill = MakeReportGrid(left, "advgrid_salebill");
    advgrid_salebill->setToolTip(QStringLiteral("双击:仅显示该客户的未收款单据"));

    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("客户名称:"), left));
    find->addWidget(edcs, 1);
    find->addWidget(sbsearch);
    find->addSpacing(8);
    find->addWidget(rbws);
    find->addWidget(rbys);
    find->addWidget(rball);
    auto* collect = new QHBoxLayout;
    collect->addWidget(new QLabel(QStringLiteral("收款金额:"), left));
    collect->addWidget(edamount);
    collect->addWidget(btnAutoSK);
    collect->addStretch();
    collect->addWidget(new QLabel(QStringLiteral("总欠款额:"), left));
    collect->addWidget(pcs);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->addLayout(find);
    leftLay->addLayout(collect);
    leftLay->addWidget(advgrid_salebill, 1);

    // Right half: the receipts.
    auto* right = new QGroupBox(QStringLiteral("收款过程 - 情况列表"), this);
    btnshougongshoukuan = new QPushButton(QStringLiteral("-->  GO！手工收款 <--"), right);
    btnshougongshoukuan->setObjectName(QStringLiteral("btnshougongshoukuan"));
    btnshougongshoukuan->setAutoDefault(false);
    advgrid_shoukuan = MakeReportGrid(right, "advgrid_shoukuan");
    auto* rightLay = new QVBoxLayout(right);
    auto* manual = new QHBoxLayout;
    manual->addWidget(btnshougongshoukuan);
    manual->addStretch();
    rightLay->addLayout(manual);
    rightLay->addWidget(advgrid_shoukuan, 1);

    split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    // When the window grows side by side, the bills pane takes three parts of the extra width for
    // every two the receipts pane takes.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    // Bills and receipts saved on another workstation change what is owed.
    lblStale = new StaleNotice(this, {QStringLiteral("cqsalebill"), QStringLiteral("cqsaleshoukuan")}, [this] { sbsearchClick(); });
    lay->addWidget(lblStale);
    lay->addWidget(split);
    resize(1100, 600);

    // edcs is watched for leaving the field and for Enter, pcs for double clicks.
    for (QWidget* w : std::initializer_list<QWidget*>{edcs, pcs}) w->installEventFilter(this);
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    for (QRadioButton* r : {rbws, rbys, rball})
        connect(r, &QRadioButton::clicked, this, Guarded([this] { showBills(); }));
    connect(btnAutoSK, &QPushButton::clicked, this, Guarded([this] { btnAutoSKClick(); }));
    connect(btnshougongshoukuan, &QPushButton::clicked, this, Guarded([this] { btnshougongshoukuanClick(); }));
    connect(advgrid_salebill, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { pickCustomer(row); }); });
    connect(advgrid_salebill, &GridView::buttonClicked, this, [this](int, int row) { RunGuarded([&] { billDetail(row); }); });
    connect(advgrid_shoukuan, &GridView::buttonClicked, this, [this](int, int row) { RunGuarded([&] { receiptDetail(row); }); });
}

void TfrmSaleShoukuan2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent also runs each time the window is shown again, but the empty lists are built only
    // the first time.
    if (m_shown) return;
    m_shown = true;
    // Titles and empty lists until the clerk asks for a customer.
    RunGuarded([this] {
        ListSpec bills = BillReceiptsSpec(QString(), BillFilter::Unpaid);
        // With no fill and no query, the lists get their titles and columns but no rows.
        bills.fill = nullptr;
        ShowList(advgrid_salebill, bills);
        ListSpec receipts = CustomerReceiptsSpec(QString());
        receipts.sql.clear();
        ShowList(advgrid_shoukuan, receipts);
        edcs->refill();
    });
    // Runs after the lists exist, because the width each pane needs comes from its grid's full
    // width.
    arrangePanes();
}

QString TfrmSaleShoukuan2::customer() const { return TrimInput(edcs->currentText()); }

void TfrmSaleShoukuan2::showBills() {
    // 已收 gives Paid, 所有 gives All, and anything else gives Unpaid.
    const BillFilter filter = rbys->isChecked() ? BillFilter::Paid : rball->isChecked() ? BillFilter::All : BillFilter::Unpaid;
    ShowList(advgrid_salebill, BillReceiptsSpec(customer(), filter));
    GridModel* g = advgrid_salebill->grid();
    // Only rows that are bills get a button.
    advgrid_salebill->setColumnButton(BillDetailCol, g->cell(BillInterCol, 1).isEmpty() ? QString() : QStringLiteral("详情"));
    advgrid_salebill->applyLayout();
}

void TfrmSaleShoukuan2::showReceipts() {
    ShowList(advgrid_shoukuan, CustomerReceiptsSpec(customer()));
    GridModel* g = advgrid_shoukuan->grid();
    advgrid_shoukuan->setColumnButton(ReceiptDetailCol, g->cell(ReceiptInterCol, 1).isEmpty() ? QString() : QStringLiteral("详情"));
    advgrid_shoukuan->applyLayout();
}

void TfrmSaleShoukuan2::showBalance() { pcs->setText(GetReceivable(frmData(), customer(), ByCustomer)); }

void TfrmSaleShoukuan2::sbsearchClick() {
    showBills();
    showBalance();
    showReceipts();
    // Called after all three reloads, so the notice only clears once everything it covers is
    // current.
    lblStale->listRead();
}

void TfrmSaleShoukuan2::edcsExit() {
    // Leaving an empty box does nothing, whereas the search button with an empty box lists every
    // customer.
    if (!customer().isEmpty()) sbsearchClick();
}

void TfrmSaleShoukuan2::pickCustomer(int row) {
    GridModel* g = advgrid_salebill->grid();
    // The check keeps the row between 1 and the last data row, so title rows and rows past the
    // data are ignored.
    if (row < 1 || row > g->lastDataRow()) return;
    const QString name = g->cell(BillCustomerCol, row);
    if (TrimInput(name).isEmpty()) return;
    edcs->setEditText(name);
    // Switches back to unpaid bills and clears the amount, so an amount typed for the previous
    // customer is not collected for this one.
    rbws->setChecked(true);
    edamount->clear();
    sbsearchClick();
}

void TfrmSaleShoukuan2::btnAutoSKClick() {
    const AutoCollectPlan plan = PlanAutoCollection(frmData(), edcs->currentText(), edamount->text());
    // The balance goes with the list it stands beside: both for the customer in the box.
    if (plan.listRebuilt) {
        rbws->setChecked(true);
        showBills();
        showBalance();
    }
    if (!plan.ok()) {
        Messages().information(plan.message);
        if (plan.focusAmount) edamount->setFocus();
        return;
    }
    if (TSysParas::isOn(SysParas().AutoCollectPreview)) {
        TfrmAutoCollectPreview preview(plan, this);
        // Cancelling the preview returns before anything is written.
        if (RunDialog(&preview) != QDialog::Accepted) return;
    }
    QString changed;
    WriteAutoCollection(frmData(), SysParas(), plan, QDate::currentDate(), &changed);
    // Back to unpaid bills, so the bills settled just now drop out of the list.
    rbws->setChecked(true);
    sbsearchClick();
    if (!changed.isEmpty()) Messages().information(changed);
}

void TfrmSaleShoukuan2::btnshougongshoukuanClick() {
    // The call is modal and only returns once the receipt window closes, so the refresh below sees
    // what was saved.
    ShowReceipt(this, QStringLiteral("0"), true);
    // What was received there shows at once.
    sbsearchClick();
}

void TfrmSaleShoukuan2::billDetail(int row) {
    const QString id = TrimInput(advgrid_salebill->grid()->cell(BillInterCol, row));
    if (!id.isEmpty()) OpenDocument(SaleBillKind(), id, this);
}

void TfrmSaleShoukuan2::receiptDetail(int row) {
    const QString id = TrimInput(advgrid_shoukuan->grid()->cell(ReceiptInterCol, row));
    if (id.isEmpty()) return;
    ShowReceipt(this, id, true);
    // A receipt changed there shows at once.
    sbsearchClick();
}

void TfrmSaleShoukuan2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the first show the panes have no real widths to measure.
    if (m_shown) arrangePanes();
}

void TfrmSaleShoukuan2::arrangePanes() {
    // Side by side where both lists show all their columns; on a smaller screen (1024×768) one
    // above the other, each the whole width: beside each other they hid the amounts, 收款金额 and
    // 未收款, behind a sideways scroll.
    const auto need = [](GridView* grid) {
        const QWidget* pane = grid->parentWidget();
        // The pane width, less the grid's current width, plus the grid's full width. For example,
        // a pane of 500 with a grid of 460 and a full width of 700 needs 740.
        return pane->width() - grid->width() + grid->fullWidth();
    };
    const int bills = need(advgrid_salebill), receipts = need(advgrid_shoukuan);
    // For example, with bills 740, receipts 500 and a handle of 5, the splitter must be at least
    // 1245 wide to stay horizontal.
    const Qt::Orientation o = split->width() >= bills + receipts + split->handleWidth() ? Qt::Horizontal : Qt::Vertical;
    // When the orientation has not changed, sizes are left alone, so sizes the clerk has dragged
    // survive each resize.
    if (m_arranged && split->orientation() == o) return;
    m_arranged = true;
    split->setOrientation(o);
    if (o == Qt::Horizontal) split->setSizes({bills, receipts});
    else split->setSizes({split->height() * 55 / 100, split->height() * 45 / 100});
}

bool TfrmSaleShoukuan2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edcs) {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            // Losing focus to the combo's own popup or to another window does not count as leaving
            // the field.
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) RunGuarded([this] { edcsExit(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves on to the amount and is consumed here, so the window's other Enter
                // handling never sees it.
                edamount->setFocus();
                return true;
            }
        }
    } else if (watched == pcs && event->type() == QEvent::MouseButtonDblClick) {
        // The balance is copied only when there is a customer and a figure, and the double click
        // is consumed either way.
        if (!customer().isEmpty() && !TrimInput(pcs->text()).isEmpty()) edamount->setText(TrimInput(pcs->text()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
