/*
 * Computes what the receipt window shows as the clerk leaves the customer, contract or invoice
 * field: a balance from GetReceivable and the drop-down lists. The customer and invoice lookups
 * share owingKeys. It reduces a set of sale bill key values to those whose sale bill total still
 * exceeds the receipts filed under the same key, all in one statement. The contract lookup lists
 * every sale bill of the contract without that filter.
 */
#include "sales/receiptlookups.h"

#include "data/frmdata.h"
#include "data/likematch.h"
#include "documents/crosstotals.h"
#include "documents/documentlists.h"
#include "sales/unpaidbills.h"

namespace {

// The distinct values of sale bill column `saleCol` on the bills matching `where`, keeping those
// whose balance (every sale bill with that value minus every receipt with it in `receiptCol`) is
// above 0, and the empty value. All columns and conditions come from code.
QStringList owingKeys(TfrmData& data, const QString& saleCol, const QString& receiptCol, const QString& where,
                      const QVariantList& binds) {
    // Sales and receipts are summed with the same expression, so s.c minus r.c compares like with
    // like.
    const QString cents = CentsSum(QStringLiteral("FAmount"));
    // i holds the candidate keys; s and r sum per key, limited to keys in i, and the left joins
    // with coalesce treat a key without receipts as 0 received. Example: sales 500.00 and receipts
    // 500.00 give 0, so the key is dropped; sales 500.00 and no receipts give 500.00 and it is
    // kept; a null or empty key is always kept.
    const QString sql =
        "with i as (select distinct " + saleCol + " as k from cqsalebill where " + where + ")"
        " select i.k from i"
        " left join (select " + saleCol + " as k," + cents + " as c from cqsalebill where " + saleCol +
        " in (select k from i) group by " + saleCol + ") s on s.k=i.k"
        " left join (select " + receiptCol + " as k," + cents + " as c from cqsaleshoukuan where " + receiptCol +
        " in (select k from i) group by " + receiptCol + ") r on r.k=i.k"
        " where i.k is null or i.k='' or coalesce(s.c,0)-coalesce(r.c,0)>0"
        " order by i.k";
    QSqlQuery q = data.exec(sql, binds);
    QStringList out;
    while (q.next()) out << fieldText(q.value(0));
    return out;
}
} // namespace

CustomerLookup LookUpCustomer(TfrmData& data, const QString& customer) {
    CustomerLookup r;
    r.balance = GetReceivable(data, customer, ByCustomer);
    // An invoice number sits in fchepai on sale bills but in finvoiceno on receipts, so the two
    // column names differ here.
    r.invoices = owingKeys(data, QStringLiteral("fchepai"), QStringLiteral("finvoiceno"), QStringLiteral("fcs=?"), {customer});
    r.contracts = owingKeys(data, QStringLiteral("fcontractno"), QStringLiteral("fcontractno"), QStringLiteral("fcs=?"), {customer});
    r.saleBills = UnpaidBillNumbers(data, customer);
    return r;
}

ContractLookup LookUpContract(TfrmData& data, const QString& contract) {
    ContractLookup r;
    r.balance = GetReceivable(data, contract, ByContract);
    // No balance filter here: every distinct bill number of the contract, ordered by number.
    r.saleBills = ListOf(data, QStringLiteral("select distinct fbillno from cqsalebill where fcontractno=? order by fbillno"), {contract});
    return r;
}

InvoiceLookup LookUpInvoice(TfrmData& data, const QString& customer, const QString& invoice) {
    InvoiceLookup r;
    r.balance = GetReceivable(data, invoice, ByInvoice);
    // Two binds, in the order of the two placeholders: the customer, then the invoice.
    r.contracts = owingKeys(data, QStringLiteral("fcontractno"), QStringLiteral("fcontractno"),
                            QStringLiteral("fcs=? and fchepai=?"), {customer, invoice});
    return r;
}
