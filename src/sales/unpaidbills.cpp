#include "sales/unpaidbills.h"

#include "data/frmdata.h"
#include "data/likematch.h"
#include "data/rowreader.h"

#include <QSet>
#include <algorithm>

namespace {

// Bills grouped as they are stored (one row per line), joined with the receipts grouped by the
// bill number they name, in the order the bills were first saved. `billWhere` and `receiptWhere`
// come from code.
QString selectStatement(const QString& billWhere, const QString& receiptWhere, bool ordered, bool inCents = false) {
    const QString cents = CentsSum(QStringLiteral("FAmount"));
    return (inCents ? QStringLiteral("select b.FInterID,b.FBillNo,b.FDate,b.FCS,b.c,coalesce(r.c,0),b.c-coalesce(r.c,0)")
                    : QStringLiteral("select b.FInterID,b.FBillNo,b.FDate,b.FCS,b.c/100.0,coalesce(r.c,0)/100.0,(b.c-coalesce(r.c,0))/100.0")) +
           " from (select FInterID,FBillNo,FDate,FCS," + cents + " as c from cqsalebill" + billWhere +
           " group by FInterID,FBillNo,FDate,FCS) b"
           " left join (select foutstockno," + cents + " as c from cqsaleshoukuan" + receiptWhere +
           " group by foutstockno) r on r.foutstockno=b.FBillNo" +
           (ordered ? QStringLiteral(" order by b.FInterID") : QString());
}
} // namespace

QString BillBalanceSelect(const QString& customer, QVariantList* binds, bool ordered) {
    if (customer.isEmpty()) {
        if (binds) binds->clear();
        return selectStatement(QString(), QString(), ordered);
    }
    if (binds) *binds = {customer, customer};
    return selectStatement(QStringLiteral(" where fcs=?"),
                           QStringLiteral(" where foutstockno in (select fbillno from cqsalebill where fcs=?)"), ordered);
}

QList<BillBalance> BillBalances(TfrmData& data, const QString& customer, BillFilter filter) {
    QVariantList binds;
    // Sorted below, on whole numbers, rather than by the engine.
    const QString select = customer.isEmpty()
                               ? selectStatement(QString(), QString(), false, true)
                               : selectStatement(QStringLiteral(" where fcs=?"),
                                                 QStringLiteral(" where foutstockno in (select fbillno from cqsalebill where fcs=?)"),
                                                 false, true);
    if (!customer.isEmpty()) binds = {customer, customer};
    QList<BillBalance> out;
    // Read as it stands, amounts in whole cents: a list only reads, so several clerks refreshing
    // at once never see each other's rows, and nothing is written for a report.
    {
        RowReader q(data, select, binds);
        while (q.next()) {
            const qint64 outstanding = q.integer(6);
            if ((filter == BillFilter::Unpaid && outstanding == 0) || (filter == BillFilter::Paid && outstanding != 0))
                continue;
            out.append({int(q.integer(0)), q.text(1), q.text(2), q.text(3), q.integer(4), q.integer(5), outstanding});
        }
    }
    // The rows come back in no promised order (in practice in the grouping's); the list shows the
    // bills as they were first saved.
    const auto byInterId = [](const BillBalance& x, const BillBalance& y) { return x.interId < y.interId; };
    if (!std::is_sorted(out.begin(), out.end(), byInterId)) std::stable_sort(out.begin(), out.end(), byInterId);
    return out;
}

QStringList UnpaidBillNumbers(TfrmData& data, const QString& customer) {
    QStringList out;
    QSet<QString> seen;
    for (const BillBalance& b : BillBalances(data, customer, BillFilter::Unpaid))
        if (!b.billNo.isEmpty() && !seen.contains(b.billNo)) {
            seen.insert(b.billNo);
            out << b.billNo;
        }
    return out;
}
