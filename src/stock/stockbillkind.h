#pragma once

// The stock bills: finished products taken into a warehouse (产品进仓单) and out of it (产品出仓单).
// Both are one shape on one table, cqstockbill: the kind of a line is its ftype (1 in, 2 out), and
// an out-stock line stores quantity and amount negated, so that stock on hand of any grouping is
// the plain sum(fqty). Everything a person reads of an out-stock bill (grid, list, prints) is
// absolute. Out-stock lines brought in from a delivery note keep a link to the sale bill line
// (FSaleInterID, FSaleEntryID), whose FOutQty every save and delete recounts.

#include "documents/importpick.h"

#include <QList>
#include <QString>

class DocumentModel;
class TfrmData;
struct DocumentKind;

const DocumentKind& InStockBillKind();
const DocumentKind& OutStockBillKind();

// The kind of a stored stock bill (by its ftype), nullptr when there is no such bill.
const DocumentKind* StockBillKindOf(TfrmData& data, int interId);

// 引入: the picked sale bill lines become the lines of `bill` (its lines so far are replaced, its
// header stays), each with what is still to be taken out of stock at the sale price and its link.
// The sale lines are read now, not when they were listed: a line deleted since, now holding
// another product, or taken out in full meanwhile is left out, and the returned text names it
// (empty when every line came in). When none is left the bill stays as it was.
QString ImportSaleLines(DocumentModel& bill, const QList<PickedLine>& saleLines);
