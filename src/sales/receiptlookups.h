#pragma once

// What the receipt window shows as the clerk leaves the customer, contract and invoice fields:
// the balances (sale bills minus receipts, "0.00") and the drop-downs that offer only what still
// owes. Each drop-down is one grouped statement, whatever the number of items (a query per item
// would take seconds for a customer with thousands of contracts). Keys are compared for equality,
// so a name with quotes, "%" or "_" matches exactly itself.

#include <QString>
#include <QStringList>

class TfrmData;

struct CustomerLookup {
    QString balance;         // 此客户欠款
    QStringList contracts;   // the customer's contract numbers still owing (and the empty one)
    QStringList invoices;    // the customer's invoice numbers still owing (and the empty one)
    QStringList saleBills;   // the customer's sale bills not settled
};
// For a trimmed, non-empty customer (the caller skips an empty one).
CustomerLookup LookUpCustomer(TfrmData& data, const QString& customer);

struct ContractLookup {
    QString balance;        // 此合同欠款
    QStringList saleBills;  // every sale bill of the contract, paid or not
};
ContractLookup LookUpContract(TfrmData& data, const QString& contract);

struct InvoiceLookup {
    QString balance;        // 此发票欠款
    QStringList contracts;  // the customer's contracts on this invoice still owing
};
InvoiceLookup LookUpInvoice(TfrmData& data, const QString& customer, const QString& invoice);
