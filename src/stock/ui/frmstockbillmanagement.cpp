/*
 * The history list for stock bills. DocumentListWindow supplies the period, the list and the
 * buttons. This class answers its hooks with the in/out radio choice, the list spec, the id
 * column, and what opening and deleting do. Opening and deleting both look the bill's kind up
 * again by its internal id instead of relying on the radio choice.
 */
#include "stock/ui/frmstockbillmanagement.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/ui/opendocument.h"
#include "stock/stockbillkind.h"
#include "stock/stockbilllist.h"

#include <QRadioButton>

Tfrmstockbillmanagement::Tfrmstockbillmanagement(QWidget* parent)
    : DocumentListWindow("frmstockbillmanagement", QStringLiteral("查找历史单据(仓存)"), parent) {
    rbin = addKind("rbin", QStringLiteral("产品进仓单"), true);
    rbout = addKind("rbout", QStringLiteral("产品出仓单"));
}

// Index 1 is the second radio added, rbout. Every other index gives the in-stock kind.
const DocumentKind& Tfrmstockbillmanagement::kind() const { return chosenKind() == 1 ? OutStockBillKind() : InStockBillKind(); }

ListSpec Tfrmstockbillmanagement::listSpec(const QDate& from, const QDate& to) const {
    return StockBillListSpec(kind(), from, to, SysParas());
}

int Tfrmstockbillmanagement::idColumn() const { return StockBillListId; }

void Tfrmstockbillmanagement::openDocument(int interId, int) {
    // The bill may have gone since the list was read (deleted from another window).
    const DocumentKind* stored = StockBillKindOf(frmData(), interId);
    if (!stored) {
        Messages().information(QStringLiteral("此单据已不存在，可能已被删除。"));
        // The list is read again after the message, so the row of the vanished bill drops out.
        sbsearchClick();
        return;
    }
    // The id is passed as text, together with the kind found in the data.
    OpenDocument(*stored, QString::number(interId), this);
}

void Tfrmstockbillmanagement::deleteDocument(int interId, int row) {
    const GridModel* g = advgrid->grid();
    // The question uses the kind the list shows, plus the bill number and department trimmed from
    // the row.
    if (!Messages().question(StockBillDeleteQuestion(kind(), TrimInput(g->cell(StockBillListBillNo, row)),
                                                     TrimInput(g->cell(StockBillListDepartment, row)))))
        return;
    // The stored bill's own kind decides the recount, whatever the list shows.
    if (const DocumentKind* stored = StockBillKindOf(frmData(), interId)) {
        // A bill no longer found is passed over without a message. An empty check message means
        // the delete was not refused.
        const QString refusal = DeleteDocument(frmData(), *stored, interId).check.message;
        if (!refusal.isEmpty()) Messages().information(refusal);
    }
}
