#pragma once

// The account of one customer or one contract for a period (应收款收款明细表): the opening
// balance on the first day, the sale bills (owed) and receipts (paid) of the period and a running
// balance. Amounts are whole cents as the receivable totals add them, so the closing balance from
// the first sale to today equals what the receipt window and the receivables page show.

#include "common/listspec.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TfrmData;
struct TSysParas;

enum class StatementKey { Customer, Contract };

struct StatementQuery {
    StatementKey by = StatementKey::Customer;
    QString key;      // the customer name or contract number, exactly
    QDate from, to;   // both days included
    // Sale bills and receipts in date order (a day's sale bills before its receipts), as a
    // statement of account reads; otherwise all sale bills, then all receipts.
    bool byDate = false;
};

// Grid columns: 1 TYPE ("1" opening or sale bill, "2" receipt, hidden), 2 ID (hidden), 3 日期,
// 4 单号, 5 发票号, 6 出库(送货)金额, 7 收款金额, 8 余额(滚动).
enum StatementColumn { StatementTypeCol = 1, StatementIdCol, StatementDateCol, StatementBillCol, StatementInvoiceCol,
                       StatementSaleCol, StatementReceiptCol, StatementBalanceCol };

// Caption of the window ("应收款收款明细表(按客户)" / "(按合同)").
QString StatementCaption(StatementKey by);
// What the key box offers: the customers, or the contract numbers the sale bills carry.
QStringList StatementKeys(TfrmData& data, StatementKey by);
// The message when the key is empty ("必须选择【客户名称】！"), empty when it is not.
QString StatementKeyProblem(StatementKey by, const QString& key);
// Title of the export: key + "(" + from + "至" + to + ")".
QString StatementTitle(const StatementQuery& query, const TSysParas& paras);

// The spec; the footer carries the sums (opening counted with the sale bills) and the closing
// balance. Throws AppError for an empty key or a period that runs backwards.
ListSpec StatementSpec(const StatementQuery& query, const TSysParas& paras);
