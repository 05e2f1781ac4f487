/*
 * The stock bill windows. TfrmStockBill lays out the header and footer of a DocumentWindow,
 * binding each control to a column name through addHeader and addFooter. The in- and out-stock
 * subclasses only pass their DocumentKind and set an object name. The out-stock window adds a 引入
 * button, which fills the bill's lines from lines picked from sale documents after any pending
 * grid edit has ended.
 */
#include "stock/ui/frmstockbill.h"

#include "common/messages.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "documents/ui/frmimportlines.h"
#include "stock/stockbillkind.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TfrmStockBill::TfrmStockBill(const DocumentKind& kind, QWidget* parent) : DocumentWindow(kind, parent) {
    // Only a warehouse of the list: stock in a warehouse nobody can pick is stock nobody finds.
    edstock = DocumentCombo(this, "edstock", false);
    eddepartment = DocumentCombo(this, "eddepartment");
    edBillNo = DocumentLineEdit(this, "edBillNo");
    // The bill number is shown but cannot be typed in.
    edBillNo->setReadOnly(true);
    eddate = DocumentDateEdit(this, "eddate");
    edmemo = DocumentLineEdit(this, "edmemo");
    addHeader(0, 0, QStringLiteral("仓库:"), QStringLiteral("fstock"), edstock);
    addHeader(0, 1, QStringLiteral("部门:"), QStringLiteral("fdepartment"), eddepartment);
    addHeader(0, 2, QStringLiteral("单号:"), QStringLiteral("fbillno"), edBillNo);
    addHeader(1, 0, QStringLiteral("日期:"), QStringLiteral("FDate"), eddate);
    // The last argument lets the memo span two cells, so it takes the rest of the second row.
    addHeader(1, 1, QStringLiteral("备注:"), QStringLiteral("fmemo"), edmemo, 2);
    // The stretch goes to the odd columns, where the header fields sit beside their labels in the
    // even columns.
    headerGrid()->setColumnStretch(1, 2);
    headerGrid()->setColumnStretch(3, 2);
    headerGrid()->setColumnStretch(5, 2);

    edzhidan = DocumentCombo(this, "edzhidan");
    edjingshou = DocumentCombo(this, "edjingshou");
    addFooter(QStringLiteral("制单人:"), QStringLiteral("fzhidan"), edzhidan);
    addFooter(QStringLiteral("经手人:"), QStringLiteral("fjingshou"), edjingshou);
    footerBar()->addStretch();
}

// DocumentWindow asks this hook for a control; both bill kinds answer with the department combo.
QWidget* TfrmStockBill::commitControl() const { return eddepartment; }

TfrmInStockBill::TfrmInStockBill(QWidget* parent) : TfrmStockBill(InStockBillKind(), parent) {
    setObjectName(QStringLiteral("frmInStockBill"));
}

TfrmOutStockBill::TfrmOutStockBill(QWidget* parent) : TfrmStockBill(OutStockBillKind(), parent) {
    setObjectName(QStringLiteral("frmOutStockBill"));
    spImport = FlatButton(this, QStringLiteral("spImport"), QStringLiteral("引入"), QStringLiteral("从送货单引入产品"),
                          int(QStyle::SP_ArrowDown));
    buttonBar()->addWidget(spImport);
    connect(spImport, &QToolButton::clicked, this, Guarded([this] { spImportClick(); }));
}

void TfrmOutStockBill::spImportClick() {
    // Importing never goes into a bill that is already stored. After a yes, newBill starts a fresh
    // bill; a no leaves the bill and its edits as they were.
    if (!model().isNew()) {
        if (!Messages().question(QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张产品出仓单，继续吗？"))) return;
        newBill();
    }
    // A pending grid edit ends before the lines are replaced.
    advgrid->commitEdit();
    const QList<PickedLine> picked = PickImportLines(SaleImportSource(), this);
    // An empty pick, whether the dialog was cancelled or nothing was chosen, leaves the bill
    // untouched.
    if (picked.isEmpty()) return;
    // ImportSaleLines returns text about the lines it skipped, and a message is shown only when
    // that text is not empty.
    const QString skipped = ImportSaleLines(model(), picked);
    if (!skipped.isEmpty()) Messages().information(skipped);
}
