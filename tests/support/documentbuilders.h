#pragma once

// Test documents in a few lines: a quote, a sale bill brought in from its lines, an out-stock bill
// brought in from the sale bill's lines. They write what the document windows write (the same
// insert columns), take their numbers with AllocateNumber and recount the delivered quantities,
// all on the program's data module (a HomeTest opens it).

#include <QList>
#include <QString>
#include <QStringList>

struct QuoteLineSpec {
    QString model;
    QString spec;
    QString qty;
    QString price;
    QString personalCost = QString();
    QString name = QStringLiteral("电力电缆");
};

struct QuoteSpec {
    QString customer = QStringLiteral("测试客户");
    QString contract = QStringLiteral("HT-001");
    QString date = QStringLiteral("2025-03-01");
    QList<QuoteLineSpec> lines;
};

// Saves a new quote through the quote's document model; returns its FInterID.
int BuildQuote(const QuoteSpec& spec);

// A line brought in: the source line and the quantity (negative: what is still open, fqty - FOutQty).
struct BroughtIn {
    int entry;
    double qty = -1;
};

// A sale bill with the given quote lines (all of them when `lines` is empty), linked through
// FQuoteInterID/FQuoteEntryID, then the quote lines' delivered quantities recounted.
int BuildSaleBillFromQuote(int quoteId, const QList<BroughtIn>& lines = {}, const QString& date = QStringLiteral("2025-03-05"));

// An out-stock bill (ftype 2, quantities stored negative) with the given sale bill lines, linked
// through FSaleInterID/FSaleEntryID, then the sale lines' FOutQty recounted.
int BuildOutStockFromSaleBill(int saleId, const QList<BroughtIn>& lines = {}, const QString& date = QStringLiteral("2025-03-06"));

// The insert columns of the sale bill and the stock bill as their windows write them.
QStringList SaleBillInsertColumns();
QStringList StockBillInsertColumns();
