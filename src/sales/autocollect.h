#pragma once

// 自动收款: one payment from a customer spread over the customer's unpaid sale bills in the order
// they were first saved (ascending internal number), one receipt per bill, each bill taking what
// it still owes until the payment is used up. Overpaid bills neither count nor receive money.
// Everything is decided in whole cents, so a payment equal to the outstanding total settles
// every bill exactly.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TfrmData;
struct TSysParas;

struct AutoCollectLine {
    int interId = 0;
    QString billNo;
    QString date;
    QString customer;
    qint64 outstanding = 0;  // cents
    qint64 pay = 0;          // cents applied to this bill
    // The bill's contract and invoice number (fchepai), written on its receipt so that what a
    // contract or an invoice still owes counts this money too.
    QString contract;
    QString invoiceNo;
    qint64 remaining() const { return outstanding - pay; }
};

struct AutoCollectPlan {
    QString message;           // why nothing can be collected; empty when the plan stands
    bool focusAmount = false;  // the message is about the amount
    bool listRebuilt = false;  // the customer's unpaid bills were read anew (the list shows them)
    QString customer;
    qint64 amount = 0;         // cents
    QList<AutoCollectLine> lines;
    bool ok() const { return message.isEmpty(); }
    qint64 total() const;      // cents applied in all
};

// The checks in the order the clerk meets them (customer; then, on the customer's unpaid bills
// read anew: amount given, a number, not negative; bills to pay; amount not above what they owe)
// and, when they pass, how the amount is spread. Writes nothing.
AutoCollectPlan PlanAutoCollection(TfrmData& data, const QString& customer, const QString& amountText);

// Writes the plan's receipts in one transaction: consecutive receipt numbers, the counter
// advanced once per receipt, made and handled by the logged-in user, remark "自动收款生成", each
// naming the bill it pays with that bill's contract and invoice number.
// A failure writes nothing and leaves the counter as it was. Returns the receipt numbers.
// The bills are read again inside the transaction, with receipts for them held back meanwhile:
// when what they owe is no longer what the plan was made from (another clerk collected, a bill
// changed), nothing is written and `changed` says so (the window then shows the bills anew).
QStringList WriteAutoCollection(TfrmData& data, const TSysParas& paras, const AutoCollectPlan& plan, const QDate& today,
                                QString* changed = nullptr);
