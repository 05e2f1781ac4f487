/*
 * Runs the sale bill window, a DocumentWindow on SaleBillKind. Each header control is bound to its
 * field at a grid position by addHeader, and the people footer comes from addPeopleFooter. Two
 * extra buttons are added: 引入 brings contract quote lines into a new bill, and 应收款 shows the
 * customer's receivables statement.
 */
#include "sales/ui/frmsalebill.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"
#include "documents/ui/frmimportlines.h"
#include "reports/ui/frmsalereportshoukuandetail.h"
#include "sales/quoteimport.h"
#include "sales/salebillkind.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TfrmSaleBill::TfrmSaleBill(QWidget* parent) : DocumentWindow(SaleBillKind(), parent) {
    setObjectName(QStringLiteral("frmSaleBill"));
    edcs = DocumentCombo(this, "edcs");
    edcontractno = DocumentCombo(this, "edcontractno");
    edinvoice = DocumentCombo(this, "edinvoice", false);
    edaddress = DocumentCombo(this, "edaddress");
    edmemo = DocumentLineEdit(this, "edmemo");
    edchepai = DocumentLineEdit(this, "edchepai");
    edBillNo = DocumentLineEdit(this, "edBillNo");
    // The bill number can only be read here, never typed.
    edBillNo->setReadOnly(true);
    eddate = DocumentDateEdit(this, "eddate");
    addHeader(0, 0, QStringLiteral("客户名称:"), QStringLiteral("fcs"), edcs);
    addHeader(0, 1, QStringLiteral("单号:"), QStringLiteral("fbillno"), edBillNo);
    addHeader(0, 2, QStringLiteral("日期:"), QStringLiteral("FDate"), eddate);
    addHeader(1, 0, QStringLiteral("送货地址:"), QStringLiteral("faddress"), edaddress);
    addHeader(1, 1, QStringLiteral("合同号:"), QStringLiteral("fcontractno"), edcontractno);
    addHeader(1, 2, QStringLiteral("开    票:"), QStringLiteral("finvoice"), edinvoice);
    addHeader(2, 0, QStringLiteral("备    注:"), QStringLiteral("fmemo"), edmemo);
    addHeader(2, 1, QStringLiteral("发票号:"), QStringLiteral("fchepai"), edchepai);
    // The addresses offered are the customer's as the box shows it now, not as last saved.
    edaddress->source = [this] { return CustomerAddresses(frmData(), TrimInput(edcs->currentText())); };

    addPeopleFooter(edzhidan, edjingshou, edyewuyuan);

    spImport = FlatButton(this, QStringLiteral("spImport"), QStringLiteral("引入"), QStringLiteral("从报价单引入"),
                          int(QStyle::SP_ArrowDown));
    buttonBar()->addWidget(spImport);
    sbcusys = FlatButton(this, QStringLiteral("sbcusys"), QStringLiteral("应收款"), QStringLiteral("应收款情况"),
                         int(QStyle::SP_FileDialogInfoView));
    functionBar()->addWidget(sbcusys);

    // Leaving the customer offers the addresses used for that customer before.
    connect(edcs->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // An empty customer leaves the address list as it was instead of refilling it for no
        // customer.
        if (!TrimInput(edcs->currentText()).isEmpty()) edaddress->refill();
    });
    connect(spImport, &QToolButton::clicked, this, Guarded([this] { spImportClick(); }));
    connect(sbcusys, &QToolButton::clicked, this, Guarded([this] { sbcusysClick(); }));
}

void TfrmSaleBill::spImportClick() {
    // Only a bill that is not new asks first. Declining leaves the bill untouched; agreeing
    // replaces it with a new bill before the pick, so the picked lines never land in the saved
    // one.
    if (!model().isNew()) {
        if (!Messages().question(QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张销售单，继续吗？"))) return;
        newBill();
    }
    const QList<PickedLine> picked = PickImportLines(QuoteImportSource(), this);
    // An empty pick, for example a cancelled dialog, changes nothing more, although a bill
    // replaced above stays replaced.
    if (picked.isEmpty()) return;
    // Bill number, date and invoice state stay as the clerk set them: the model has them already.
    const QString skipped = BringInQuoteLines(model(), picked);
    // The grid layout is applied again because BringInQuoteLines changed the model's lines
    // underneath it.
    advgrid->applyLayout();
    if (!skipped.isEmpty()) Messages().information(skipped);
}

void TfrmSaleBill::sbcusysClick() {
    // With no customer typed the button does nothing.
    const QString customer = edcs->currentText().trimmed();
    if (customer.isEmpty()) return;
    // The whole history: the clerk asks what this customer owes now, not in some period.
    ShowCustomerStatement(this, customer);
}
