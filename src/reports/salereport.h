#pragma once

// The pages of the sale report (销售统计报表) as list specs. Every page is one grouped statement
// with its values bound; the customer filter is a substring match in which "%", "_" and "\" are
// literal. Money that decides a balance is added up in whole cents, so the receivables here agree
// with the receipt window and the statements to the cent.

#include "common/listspec.h"
#include "data/likematch.h"  // CentsSum, used by the report pages

#include <QDate>
#include <QString>

class TfrmData;
struct TSysParas;

enum SaleReportPage { DeliveryRecords = 0, SaleTotals, QuoteRecords, ReceiptRecords, Receivables, Ageing };

// The modes of the pages in the order their radio buttons stand.
enum class SaleTotalsMode { Customer, Product, CustomerProduct, ProductCustomer, CustomerContract, CustomerInvoiceState,
                            CustomerInvoiceNo };
enum class QuoteRecordsMode { Contract, NonContract, All };
enum class ReceivablesMode { Customer, Contract };

struct SaleReportQuery {
    int page = DeliveryRecords;
    int mode = 0;      // the page's mode, as numbered above
    QDate from, to;    // both days included
    QString customer;  // trimmed filter text; empty: every customer (on 按合同, the contract number)
};

// Page captions ("送货-记录表" ...), also the sheet names of the exports; the sixth is the ageing.
QString SaleReportPageCaption(int page);
// Number of modes of a page (1 for a page without modes) and their captions.
QStringList SaleReportModeCaptions(int page);

// The spec of a page and mode. `data` is read for the receipt page's columns (grid settings).
// Throws AppError for a page or mode that does not exist.
ListSpec SaleReportSpec(const SaleReportQuery& query, TfrmData& data, const TSysParas& paras);

// Grid columns the windows need.
constexpr int SaleRecordIdColumn = 1;     // FInterID on the record pages and the receipt page
constexpr int ReceivableKeyColumn = 1;    // customer or contract on the receivables page
constexpr int ReceivableButtonColumn = 3; // "点击查看"

