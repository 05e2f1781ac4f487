#include "sales/unpaidbills.h"

#include "data/frmdata.h"
#include "data/transaction.h"

#include <QSet>
#include <QSqlQuery>

namespace {
const char* const kLineCents = "coalesce(sum(cast(round(FAmount*100) as bigint)),0)";

// Bills grouped as they are stored (one row per line), joined with the receipts grouped by the
// bill number they name. `billWhere` and `receiptWhere` come from code.
QString fillStatement(const QString& billWhere, const QString& receiptWhere) {
    const QString cents = QString::fromLatin1(kLineCents);
    return "insert into TJ_CHDSK(FInterID,FBillNo,FDate,FCS,FAmount,FYSAmount,FWSAmount)"
           " select b.FInterID,b.FBillNo,b.FDate,b.FCS,b.c/100.0,coalesce(r.c,0)/100.0,(b.c-coalesce(r.c,0))/100.0"
           " from (select FInterID,FBillNo,FDate,FCS," + cents + " as c from cqsalebill" + billWhere +
           " group by FInterID,FBillNo,FDate,FCS) b"
           " left join (select foutstockno," + cents + " as c from cqsaleshoukuan" + receiptWhere +
           " group by foutstockno) r on r.foutstockno=b.FBillNo"
           " order by b.FInterID";
}
} // namespace

void RebuildBillBalances(TfrmData& data, const QString& customer) {
    Transaction tx(data);
    data.exec(QStringLiteral("delete from TJ_CHDSK"));
    if (customer.isEmpty())
        data.exec(fillStatement(QString(), QString()));
    else
        data.exec(fillStatement(QStringLiteral(" where fcs=?"),
                                QStringLiteral(" where foutstockno in (select fbillno from cqsalebill where fcs=?)")),
                  {customer, customer});
    tx.commit();
}

QString BillFilterWhere(BillFilter filter) {
    switch (filter) {
    case BillFilter::Unpaid: return QStringLiteral(" where FWSAmount<>0");
    case BillFilter::Paid: return QStringLiteral(" where FWSAmount=0");
    case BillFilter::All: break;
    }
    return QString();
}

QList<BillBalance> BillBalances(TfrmData& data, const QString& customer, BillFilter filter) {
    // Read inside the same transaction as the fill: another refresh cannot come in between.
    Transaction tx(data);
    RebuildBillBalances(data, customer);
    QSqlQuery q = data.exec("select FInterID,FBillNo,FDate,FCS,FAmount,FYSAmount,FWSAmount from TJ_CHDSK" +
                            BillFilterWhere(filter) + " order by FInterID");
    QList<BillBalance> out;
    const auto cents = [&](int i) { return qint64(qRound64(q.value(i).toDouble() * 100.0)); };
    while (q.next())
        out.append({q.value(0).toInt(), fieldText(q.value(1)), fieldText(q.value(2)), fieldText(q.value(3)), cents(4),
                    cents(5), cents(6)});
    tx.commit();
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
