/*
 * Runs the receipt dialog. Each form edit is written into the ReceiptModel m_model at once, and
 * m_showing stops that write-back while showFields fills the controls from the model. Leaving the
 * customer, contract or invoice box looks up its balance into a panel and narrows the other boxes'
 * lists; double-clicking a panel copies its figure into the amount. Saving, previewing and
 * printing all go through SaveBill, and the list of recent receipts below reopens one on
 * double-click. setInterId must be called before the first show, because FormShow reads the id
 * only then.
 */
#include "sales/ui/frmsaleshoukuan.h"

#include "common/messages.h"
#include "common/quickdaterange.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/frmgridsetting.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "common/ui/quickdatemenu.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentkind.h"
#include "documents/documentlists.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"
#include "print/dataset.h"
#include "print/reportruntime.h"
#include "sales/receiptkind.h"
#include "sales/receiptlookups.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A drop-down at least 130 pixels wide, used for the invoice, contract and sale bill numbers.
FreshComboBox* listBox(QWidget* parent, const char* name) {
    FreshComboBox* c = DocumentCombo(parent, name);
    c->setMinimumWidth(130);
    return c;
}

QToolButton* barButton(QWidget* parent, const char* name, const QString& text, QStyle::StandardPixmap icon) {
    return FlatButton(parent, QString::fromLatin1(name), text, QString(), int(icon));
}

// A balance panel: its caption above a sunken figure.
QLabel* balancePanel(QWidget* parent, QVBoxLayout* column, const char* name, const QString& caption, const QColor& color) {
    column->addWidget(new QLabel(caption, parent));
    QLabel* p = FigurePanel(parent, QString::fromLatin1(name), color.name(), 2);
    p->setMinimumSize(150, 26);
    column->addWidget(p);
    return p;
}

} // namespace

TfrmSaleShoukuan::TfrmSaleShoukuan(QWidget* parent) : QDialog(parent), m_model(frmData(), SysParas()) {
    setObjectName(QStringLiteral("frmSaleShoukuan"));
    setWindowTitle(ReceiptKind().caption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(794);

    auto* top = new QHBoxLayout;
    pResult = TitlePanel(this, QStringLiteral("pResult"));
    top->addWidget(pResult);
    top->addStretch();
    spnewbill = barButton(this, "spnewbill", QStringLiteral("新增(F2)"), QStyle::SP_FileIcon);
    spsavebill = barButton(this, "spsavebill", QStringLiteral("保存(F3)"), QStyle::SP_DialogSaveButton);
    sppreviewbill = barButton(this, "sppreviewbill", QStringLiteral("预览(F7)"), QStyle::SP_FileDialogContentsView);
    sbprintbill = barButton(this, "sbprintbill", QStringLiteral("打印(F8)"), QStyle::SP_DialogYesButton);
    for (QToolButton* b : {spnewbill, spsavebill, sppreviewbill, sbprintbill}) top->addWidget(b);

    // The form, in the order Enter walks through it.
    eddate = DocumentDateEdit(this, "eddate");
    edBillNo = DocumentLineEdit(this, "edBillNo");
    edBillNo->setReadOnly(true);
    // ClickFocus keeps the read-only number out of the Tab and Enter walk, while a click can still
    // select it for copying.
    edBillNo->setFocusPolicy(Qt::ClickFocus);
    edcs = DocumentCombo(this, "edcs");
    edcs->source = [] { return CustomerNames(frmData()); };
    edcs->setMinimumWidth(260);
    edamount = DocumentLineEdit(this, "edamount");
    edInvoiceNo = listBox(this, "edInvoiceNo");
    edcontractno = listBox(this, "edcontractno");
    edcontractno->setToolTip(QStringLiteral("输入完整的合同号，有利于按合同号跟踪收款情况"));
    edoutstockno = listBox(this, "edoutstockno");
    edoutstockno->setToolTip(QStringLiteral("输入完整的出库单号，有利于按出库单号跟踪收款情况"));
    edmemo = DocumentLineEdit(this, "edmemo");

    auto* formFrame = new QFrame(this);
    formFrame->setFrameShape(QFrame::StyledPanel);
    auto* form = new QGridLayout(formFrame);
    form->setHorizontalSpacing(8);
    const auto label = [&](int row, int col, const QString& text) {
        form->addWidget(new QLabel(text, formFrame), row, col, Qt::AlignRight | Qt::AlignVCenter);
    };
    label(0, 0, QStringLiteral("收款日期:"));
    form->addWidget(eddate, 0, 1);
    label(0, 2, QStringLiteral("收款单号:"));
    form->addWidget(edBillNo, 0, 3);
    label(1, 0, QStringLiteral("客户名称:"));
    form->addWidget(edcs, 1, 1, 1, 3);
    label(2, 0, QStringLiteral("收款金额:"));
    form->addWidget(edamount, 2, 1);
    label(2, 2, QStringLiteral("发  票  号:"));
    form->addWidget(edInvoiceNo, 2, 3);
    label(3, 0, QStringLiteral("合  同  号:"));
    form->addWidget(edcontractno, 3, 1);
    label(3, 2, QStringLiteral("销售单号:"));
    form->addWidget(edoutstockno, 3, 3);
    label(4, 0, QStringLiteral("备       注:"));
    form->addWidget(edmemo, 4, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* panels = new QVBoxLayout;
    pcs = balancePanel(this, panels, "pcs", QStringLiteral("此客户欠款"), QColor(0xd0, 0, 0));
    pht = balancePanel(this, panels, "pht", QStringLiteral("此合同欠款"), QColor(0, 0, 0x80));
    pfp = balancePanel(this, panels, "pfp", QStringLiteral("此发票欠款"), QColor(0, 0, 0x80));
    panels->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(formFrame, 1);
    middle->addLayout(panels);

    edzhidan = DocumentCombo(this, "edzhidan");
    edjingshou = DocumentCombo(this, "edjingshou");
    edyewuyuan = DocumentCombo(this, "edyewuyuan");
    // Each people box offers the distinct values already stored in the receipt table's own column;
    // the field name is captured by value for the lambda.
    for (auto [box, field] : {std::pair{edzhidan, "fzhidan"}, {edjingshou, "fjingshou"}, {edyewuyuan, "fyewuyuan"}})
        box->source = [field] { return DistinctValues(frmData(), ReceiptKind().table, QString::fromLatin1(field)); };
    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("制单人:"), this));
    footer->addWidget(edzhidan);
    footer->addSpacing(12);
    footer->addWidget(new QLabel(QStringLiteral("经手人:"), this));
    footer->addWidget(edjingshou);
    footer->addSpacing(12);
    footer->addWidget(new QLabel(QStringLiteral("业务员:"), this));
    footer->addWidget(edyewuyuan);
    footer->addStretch();

    dtpfrom = MakeReportDate(this, "dtpfrom");
    dtpto = MakeReportDate(this, "dtpto");
    spkuaijie = barButton(this, "spkuaijie", QStringLiteral("快捷日期"), QStyle::SP_FileDialogDetailedView);
    sbsearch = barButton(this, "sbsearch", QStringLiteral("查询"), QStyle::SP_BrowserReload);
    pm = new QuickDateMenu(dtpfrom, dtpto, [this] { sbsearchClick(); }, this);
    // The quick ranges count from the window's today, so they follow m_today when it is set.
    pm->today = [this] { return today(); };
    pm->attachTo(spkuaijie);
    auto* listBar = new QHBoxLayout;
    auto* listTitle = new QLabel(QStringLiteral(" 近期收款记录"), this);
    QFont lf = listTitle->font();
    lf.setBold(true);
    listTitle->setFont(lf);
    listBar->addWidget(listTitle);
    listBar->addStretch();
    listBar->addWidget(new QLabel(QStringLiteral("从"), this));
    listBar->addWidget(dtpfrom);
    listBar->addWidget(new QLabel(QStringLiteral("到"), this));
    listBar->addWidget(dtpto);
    listBar->addWidget(spkuaijie);
    listBar->addWidget(sbsearch);

    advgrid = MakeReportGrid(this, "advgrid");
    advgrid->setMinimumHeight(220);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(middle);
    lay->addLayout(footer);
    lay->addLayout(listBar);
    lay->addWidget(advgrid, 1);
    resize(860, 600);

    EnterMovesFocus(this);
    // Every edit reaches the receipt at once: the balances and the save read the receipt.
    const std::pair<QWidget*, const char*> fields[] = {
        {eddate, "fdate"},           {edBillNo, "fbillno"},         {edcs, "fcs"},
        {edamount, "famount"},       {edInvoiceNo, "finvoiceno"},   {edcontractno, "fcontractno"},
        {edoutstockno, "foutstockno"}, {edmemo, "fmemo"},           {edzhidan, "fzhidan"},
        {edjingshou, "fjingshou"},   {edyewuyuan, "fyewuyuan"}};
    for (const auto& [control, field] : fields)
        WatchHeaderControl(control, this, [this, f = QString::fromLatin1(field)](const QString& text) {
            // While showFields is filling the controls, m_showing is true, so those values are not
            // echoed back into the model.
            if (!m_showing) m_model.setValue(f, text);
        });
    // The filter watches focus leaving the three lookup boxes and double-clicks on the three
    // balance panels.
    for (QWidget* w : std::initializer_list<QWidget*>{edcs, edcontractno, edInvoiceNo, pcs, pht, pfp}) w->installEventFilter(this);

    connect(spnewbill, &QToolButton::clicked, this, Guarded([this] { spnewbillClick(); }));
    connect(spsavebill, &QToolButton::clicked, this, Guarded([this] { spsavebillClick(); }));
    connect(sppreviewbill, &QToolButton::clicked, this, Guarded([this] { printBill(false); }));
    connect(sbprintbill, &QToolButton::clicked, this, Guarded([this] { printBill(true); }));
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    connect(advgrid, &GridView::titleDoubleClicked, this, Guarded([this] { titleDoubleClick(); }));
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { reopen(row); }); });
    // WindowShortcut context makes the function keys work whichever control of this window has the
    // focus.
    const auto key = [this](Qt::Key k, std::function<void()> f) {
        auto* s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, Guarded(std::move(f)));
    };
    key(Qt::Key_F2, [this] { spnewbillClick(); });
    key(Qt::Key_F3, [this] { spsavebillClick(); });
    key(Qt::Key_F7, [this] { printBill(false); });
    key(Qt::Key_F8, [this] { printBill(true); });
}

// A valid m_today overrides the clock; otherwise today is the system date.
QDate TfrmSaleShoukuan::today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }

// m_shown limits FormShow to the first showing, so showing the dialog again does not reload or
// reset the receipt.
void TfrmSaleShoukuan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    RunGuarded([this] { FormShow(); });
}

void TfrmSaleShoukuan::FormShow() {
    eddate->setDate(today());
    edcs->refill();
    // "0" stands for a new receipt, and ShowReceipt turns a blank id into it. A failed load also
    // falls back to a new receipt rather than showing an empty form.
    if (m_openId != QLatin1String("0") && m_model.load(m_openId)) {
        showFields();
        // Only a loaded receipt needs its balances and lists; a new one has no customer yet.
        afterLoad();
    } else {
        m_model.newReceipt(today());
        showFields();
    }
    refreshTitle();
    pm->apply(QuickRange::Month);
}

void TfrmSaleShoukuan::showFields() {
    m_showing = true;
    // The date is stored as yyyy-MM-dd text; an empty or unparseable value shows today instead.
    const QDate d = QDate::fromString(m_model.value("fdate").trimmed(), QStringLiteral("yyyy-MM-dd"));
    eddate->setDate(d.isValid() ? d : today());
    edBillNo->setText(m_model.value("fbillno"));
    edcs->setEditText(m_model.value("fcs"));
    edamount->setText(m_model.value("famount"));
    edInvoiceNo->setEditText(m_model.value("finvoiceno"));
    edcontractno->setEditText(m_model.value("fcontractno"));
    edoutstockno->setEditText(m_model.value("foutstockno"));
    edmemo->setText(m_model.value("fmemo"));
    edzhidan->setEditText(m_model.value("fzhidan"));
    edjingshou->setEditText(m_model.value("fjingshou"));
    edyewuyuan->setEditText(m_model.value("fyewuyuan"));
    m_showing = false;
}

void TfrmSaleShoukuan::refreshTitle() { pResult->setText(m_model.title()); }

// The order matters: the customer lookup fills the contract, invoice and sale bill lists, the
// contract lookup then narrows the sale bill list, and the invoice lookup finally narrows the
// contract list.
void TfrmSaleShoukuan::afterLoad() {
    edcsExit();
    edcontractnoExit();
    edInvoiceNoExit();
}

void TfrmSaleShoukuan::edcsExit() {
    const QString customer = TrimInput(edcs->currentText());
    // An empty customer leaves the panel and the lists as they were.
    if (customer.isEmpty()) return;
    const CustomerLookup r = LookUpCustomer(frmData(), customer);
    pcs->setText(r.balance);
    edcontractno->setItems(r.contracts);
    edInvoiceNo->setItems(r.invoices);
    edoutstockno->setItems(r.saleBills);
}

void TfrmSaleShoukuan::edcontractnoExit() {
    const QString contract = TrimInput(edcontractno->currentText());
    if (contract.isEmpty()) return;
    const ContractLookup r = LookUpContract(frmData(), contract);
    pht->setText(r.balance);
    edoutstockno->setItems(r.saleBills);
}

void TfrmSaleShoukuan::edInvoiceNoExit() {
    const QString invoice = TrimInput(edInvoiceNo->currentText());
    if (invoice.isEmpty()) return;
    // The invoice balance is looked up together with the current customer, not from the invoice
    // number alone.
    const InvoiceLookup r = LookUpInvoice(frmData(), TrimInput(edcs->currentText()), invoice);
    pfp->setText(r.balance);
    edcontractno->setItems(r.contracts);
}

bool TfrmSaleShoukuan::SaveBill() {
    const ReceiptModel::SaveResult r = m_model.save();
    // On a conflict the clerk may reload the receipt by its internal number; if it can no longer
    // be loaded, a new receipt takes its place. Either way the save counts as failed.
    if (!r.saved && r.conflict) {
        if (Messages().question(r.check.message + QStringLiteral("\n\n是否重新打开该单据？"))) {
            if (!m_model.load(m_model.interId())) m_model.newReceipt(today());
            showFields();
            refreshTitle();
            afterLoad();
        }
        return false;
    }
    if (!r.saved) {
        Messages().information(r.check.message);
        const QString f = r.check.field;
        // The focus goes to the customer for fcs and to the bill number for fbillno; any other
        // field, including an empty one, puts it on the amount.
        QWidget* focus = f == QLatin1String("fcs") ? static_cast<QWidget*>(edcs)
                         : f == QLatin1String("fbillno") ? static_cast<QWidget*>(edBillNo)
                                                          : static_cast<QWidget*>(edamount);
        focus->setFocus();
        return false;
    }
    // After a successful save the number the model now holds is shown, since the model may have
    // assigned it during the save.
    edBillNo->setText(m_model.value("fbillno"));
    refreshTitle();
    if (TSysParas::isOn(SysParas().PromptOnSave)) Messages().information(ReceiptKind().savedMessage);
    return true;
}

void TfrmSaleShoukuan::spsavebillClick() {
    if (!SaveBill()) return;
    // After a save the list is rebuilt and the balances looked up again, because the new receipt
    // changes both.
    sbsearchClick();
    afterLoad();
}

void TfrmSaleShoukuan::spnewbillClick() {
    m_model.newReceipt(today());
    showFields();
    refreshTitle();
    // The name boxes are refilled so that values saved a moment ago are offered.
    for (FreshComboBox* box : {edcs, edzhidan, edjingshou, edyewuyuan}) box->refill();
}

void TfrmSaleShoukuan::printBill(bool now) {
    // Preview and print both save first; if the save fails, nothing is printed.
    if (!SaveBill()) return;
    const std::unique_ptr<Dataset> rows = m_model.printDataset();
    PrintBill(ReceiptKind().templateFile, m_model.printVariables(), rows.get(), TSysParas::isOn(SysParas().PadEmptyRows),
              now ? 0 : 1, now);
}

void TfrmSaleShoukuan::sbsearchClick() {
    FillReceiptList(*advgrid->grid(), frmData(), dtpfrom->date(), dtpto->date());
    // Row 0 of every column but the first gets the hint.
    for (int c = 1; c < advgrid->grid()->colCount(); ++c) advgrid->grid()->setHint(c, 0, QStringLiteral("双击修改某笔回款"));
    advgrid->applyLayout();
}

void TfrmSaleShoukuan::reopen(int row) {
    GridModel* g = advgrid->grid();
    // Row 0 and rows beyond the last data row are ignored, and column 1 holds the receipt's
    // internal number.
    if (row < 1 || row > g->lastDataRow()) return;
    const QString id = TrimInput(g->cell(1, row));
    if (id.isEmpty()) return;
    if (!Messages().question(QStringLiteral("确实要对此回款单进行编辑吗？"))) return;
    if (!m_model.load(id)) return;
    showFields();
    refreshTitle();
    afterLoad();
}

void TfrmSaleShoukuan::titleDoubleClick() {
    Tfrmgridsetting settings(this);
    settings.setWindowTitle(ReceiptKind().settingsCaption);
    settings.setTableName(ReceiptKind().table);
    RunDialog(&settings);
    // The list is rebuilt so that changes made in the grid settings show at once.
    sbsearchClick();
}

void TfrmSaleShoukuan::takeOver(QLabel* panel) {
    const QString t = TrimInput(panel->text());
    // An empty panel leaves the amount as it was.
    if (!t.isEmpty()) edamount->setText(t);
}

bool TfrmSaleShoukuan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Leaving the field, not opening its list or switching to another window.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) {
            if (watched == edcs) RunGuarded([this] { edcsExit(); });
            else if (watched == edcontractno) RunGuarded([this] { edcontractnoExit(); });
            else if (watched == edInvoiceNo) RunGuarded([this] { edInvoiceNoExit(); });
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == pcs || watched == pht || watched == pfp) {
            takeOver(static_cast<QLabel*>(watched));
            // Returning true consumes the double-click, so the panel gets nothing further from it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape and the close button both arrive here, because QDialog closes through reject. If the
// check fails inside RunGuarded, mayClose stays false and the dialog stays open.
void TfrmSaleShoukuan::reject() {
    bool mayClose = false;
    RunGuarded([&] { mayClose = MayCloseDocument(this, m_model.isModified(), [this] { return SaveBill(); }); });
    if (mayClose) QDialog::reject();
}

void TfrmSaleShoukuan::keyPressEvent(QKeyEvent* event) {
    // Enter moves on from a drop-down as from an input (the inputs move on by themselves) and
    // never closes the window; Escape does, as in every window of its kind.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (qobject_cast<QComboBox*>(focusWidget())) focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowReceipt(QWidget* parent, const QString& interId, bool modal) {
    // A receipt left open belongs to the main window, not to the list it came from: closing the
    // list must not take the receipt with it.
    auto* w = new TfrmSaleShoukuan(modal || !parent ? parent : parent->window());
    // A blank id becomes "0", so the dialog opens on a new receipt.
    w->setInterId(interId.trimmed().isEmpty() ? QStringLiteral("0") : interId.trimmed());
    if (modal) {
        RunDialog(w);
        // A modal receipt is deleted as soon as its dialog ends; a non-modal one frees itself on
        // close through WA_DeleteOnClose.
        delete w;
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        ShowOpenedWindow(w, parent);
    }
}
