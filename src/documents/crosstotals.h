#pragma once

// The totals that tie documents to each other: what a customer, contract or invoice still owes
// (sale bills minus receipts), and the quantities delivered that are written back into the lines
// that deliveries refer to (FOutQty). Amounts are added up in whole cents and returned as "0.00"
// texts; values reach SQL only as bound parameters.

#include <QList>
#include <QPair>
#include <QString>

class TfrmData;
struct TSysParas;
struct DocumentLink;

// Key kinds of the receivables: 1 customer name, 2 contract number, 3 invoice number
// (fchepai of sale bills against finvoiceno of receipts).
enum ReceivableKey { ByCustomer = 1, ByContract = 2, ByInvoice = 3 };

// Sale bill amounts minus receipts for the key. Kind 1 with an empty key sums over every customer;
// kinds 2 and 3 with an empty key give "0" without a query; an unknown kind gives "0".
QString GetReceivable(TfrmData& data, const QString& key, int kind);
// Receipts for the key; "0" for an empty key or an unknown kind.
QString GetReceived(TfrmData& data, const QString& key, int kind);
// The balance of rows dated strictly before `dateText` (read in the program's date format): the
// opening balance of a period starting that day. Throws AppError when the date cannot be read.
QString GetCustomerBalanceBefore(TfrmData& data, const TSysParas& paras, const QString& customer, const QString& dateText);
QString GetContractBalanceBefore(TfrmData& data, const TSysParas& paras, const QString& contract, const QString& dateText);

// Delivered quantities. A line's FOutQty is the sum over the lines that still refer to it, 0 when
// none does; the full recounts below set every line, the partial ones only the lines named.
void SyncQuoteOutQty(TfrmData& data);
void SyncSaleOutQty(TfrmData& data);
void RecountAllOutQty(TfrmData& data, const DocumentLink& link);
// The recount of one line of link.toTable as an expression in a statement over that table.
QString DeliveredQtySql(const DocumentLink& link);
// The lines (interId, entryId) of link.toTable.
void RecountOutQty(TfrmData& data, const DocumentLink& link, const QList<QPair<int, int>>& lines);
// Every line of one document of link.toTable.
void RecountDocumentOutQty(TfrmData& data, const DocumentLink& link, int interId);

// Whole cents as the program shows money: 6950 -> "69.50", -3050 -> "-30.50".
QString CentsText(qint64 cents);
