#pragma once

// The sale bill (销售单), which is also the delivery note (送货单) handed over with the goods: a
// customer, a date, an invoice state and cable products with quantity, price, amount and the
// salesman's personal cost. Stored in cqsalebill; its lines may deliver quote lines
// (FQuoteInterID, FQuoteEntryID) and out-stock lines may take its lines out of stock.

#include <QString>
#include <QStringList>

class DocumentModel;
class TfrmData;
struct DocumentKind;

const DocumentKind& SaleBillKind();

// The invoice states a sale bill can carry (the drop-down "开    票").
QStringList InvoiceStates();

// Delivery addresses used before for a customer (non-empty, distinct); none for an empty name.
QStringList CustomerAddresses(TfrmData& data, const QString& customer);

// Contract numbers of all quotes: what a sale bill usually delivers against.
QStringList QuoteContractNumbers(TfrmData& data);

// The personal cost of the latest sale bill line of model + spec (any customer), 0 when there is
// none.
double LatestSalePersonalCost(TfrmData& data, const QString& model, const QString& spec);
