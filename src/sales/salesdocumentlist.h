#pragma once

// 查找历史单据(销售): quotes, sale bills or receipts of a period and customer, one row per document,
// and deleting one of them.

#include "common/listspec.h"

#include <QDate>
#include <QString>

class TfrmData;
struct TSysParas;
struct DocumentKind;

enum class SalesDocumentType { Quote, SaleBill, Receipt };

// Grid column of the internal number in every layout.
constexpr int SalesListIdColumn = 1;

// Documents dated from..to (both inclusive) whose customer contains `customer` (every customer
// when it is empty), oldest first. Quotes and sale bills: one row per document with its lines
// summed, one grouped query. Receipts: the columns of the grid settings of cqsaleshoukuan.
ListSpec SalesDocumentListSpec(SalesDocumentType type, TfrmData& data, const TSysParas& paras, const QDate& from,
                               const QDate& to, const QString& customer);

// The question before deleting the document of a list row (`cells` = the row's texts by column).
QString SalesDeleteQuestion(SalesDocumentType type, const QStringList& cells);

// Deletes a document in one transaction; a sale bill's quote lines are recounted in it, so they
// fall back to what the remaining sale bills deliver. A quote that sale bills were brought in
// from, or a sale bill that out-stock bills or receipts name, stays: returns the refusal naming
// them ("" when deleted).
QString DeleteSalesDocument(TfrmData& data, SalesDocumentType type, int interId);

// The document kind a list row opens (nullptr for receipts, which have no line document).
const DocumentKind* SalesDocumentKind(SalesDocumentType type);
