#pragma once

// What each sale bill (delivery note) has received and still owes, read by one grouped statement
// (the scratch table TJ_CHDSK of older versions is no longer written): one row per bill with its total (FAmount), the receipts naming its bill number in
// foutstockno (FYSAmount) and the difference (FWSAmount). Receipts without a bill number lower the
// customer's balance but no bill's. A bill paid more than its total keeps a negative outstanding
// amount. Amounts are added up in whole cents, so a bill paid 0.1 + 0.2 of 0.30 owes exactly 0.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TfrmData;

enum class BillFilter { Unpaid, Paid, All };  // 未收 (outstanding not 0), 已收 (0), 所有

// The bill balances as one grouped statement (ordered by internal number or not),
// and its bound values.
QString BillBalanceSelect(const QString& customer, QVariantList* binds, bool ordered = true);

// One bill's balance, amounts in cents.
struct BillBalance {
    int interId = 0;
    QString billNo;
    QString date;
    QString customer;
    qint64 amount = 0;
    qint64 received = 0;
    qint64 outstanding = 0;
};
Q_DECLARE_TYPEINFO(BillBalance, Q_RELOCATABLE_TYPE);
// The bills of one customer (exactly that name; empty: every customer) that pass the filter,
// ascending internal number. Writes nothing.
QList<BillBalance> BillBalances(TfrmData& data, const QString& customer, BillFilter filter);

// Bill numbers of the customer's sale bills that still owe something (or are overpaid), in the
// order the bills were first saved.
QStringList UnpaidBillNumbers(TfrmData& data, const QString& customer);
