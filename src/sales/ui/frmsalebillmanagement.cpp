/*
 * Runs the sales document finder, a DocumentListWindow with a customer box and three kind radio
 * buttons. The chosen kind decides which list SalesDocumentListSpec builds, which window opens a
 * row, and what deletion asks and does.
 */
#include "sales/ui/frmsalebillmanagement.h"
#include "sales/ui/frmsaleshoukuan.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

Tfrmsalebillmanagement::Tfrmsalebillmanagement(QWidget* parent)
    : DocumentListWindow("frmsalebillmanagement", QStringLiteral("查找历史单据(销售)"), parent) {
    edcs = DocumentCombo(this, "edcs");
    edcs->setMinimumWidth(180);
    edcs->source = [] { return CustomerNames(frmData()); };
    leadBar()->addWidget(new QLabel(QStringLiteral("客户名称:"), this));
    leadBar()->addWidget(edcs);
    leadBar()->addSpacing(12);
    rbquote = addKind("rbquote", QStringLiteral("报价单"));
    rboutstock = addKind("rboutstock", QStringLiteral("送货(出库)单"), true);
    rbshoukuan = addKind("rbshoukuan", QStringLiteral("收款单"));
}

// The customer names are refilled each time the list is prepared, so customers added since the
// last showing are offered.
void Tfrmsalebillmanagement::prepareShow() { edcs->refill(); }

// Index 0 is the quote and 2 the receipt; every other index, including 1, falls to the sale bill.
SalesDocumentType Tfrmsalebillmanagement::documentType() const {
    switch (chosenKind()) {
    case 0: return SalesDocumentType::Quote;
    case 2: return SalesDocumentType::Receipt;
    default: return SalesDocumentType::SaleBill;
    }
}

ListSpec Tfrmsalebillmanagement::listSpec(const QDate& from, const QDate& to) const {
    return SalesDocumentListSpec(documentType(), frmData(), SysParas(), from, to, TrimInput(edcs->currentText()));
}

int Tfrmsalebillmanagement::idColumn() const { return SalesListIdColumn; }

// If SalesDocumentKind gives no kind for the type, the row opens nothing.
void Tfrmsalebillmanagement::openDocument(int interId, int) {
    // A receipt opens in the receipt window beside the list; the other documents in their windows.
    if (documentType() == SalesDocumentType::Receipt) ShowReceipt(this, QString::number(interId), false);
    else if (const DocumentKind* kind = SalesDocumentKind(documentType())) OpenDocument(*kind, QString::number(interId), this);
}

void Tfrmsalebillmanagement::deleteDocument(int interId, int row) {
    const GridModel* g = advgrid->grid();
    QStringList cells;
    // Every cell of the row is collected so SalesDeleteQuestion can describe the document being
    // deleted.
    for (int c = 0; c < g->colCount(); ++c) cells << g->cell(c, row);
    const SalesDocumentType type = documentType();
    if (!Messages().question(SalesDeleteQuestion(type, cells))) return;
    const QString refusal = DeleteSalesDocument(frmData(), type, interId);
    // A non-empty refusal is shown; an empty one shows nothing.
    if (!refusal.isEmpty()) Messages().information(refusal);
}
