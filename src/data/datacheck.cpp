#include "data/datacheck.h"

#include "data/frmdata.h"
#include "data/stockbalance.h"
#include "data/transaction.h"
#include "documents/crosstotals.h"
#include "documents/documentkind.h"

#include <QSqlQuery>

namespace {

// Far below what any mask shows, far above what adding up doubles in another order leaves.
const char* const kApart = "abs(%1-%2) > 0.000001*(1+abs(%2))";

QString apart(const QString& kept, const QString& recount) {
    return QString::fromLatin1(kApart).arg(kept, recount);
}

// The balances and the ledger summed per key in one statement, so that both are read at one
// moment also while others save; only the keys where they differ come back.
void checkBalances(TfrmData& data, QStringList& out) {
    const SumTable& t = StockBalances();
    const QStringList kept = t.folded + t.keys, counted = StockLedgerIdentity();
    QStringList groups;
    for (int i = 0; i < kept.size(); ++i) groups << QString::number(i + 1);
    const QString statement = "select " + kept.join(',') + ",sum(bq),sum(ba),sum(bl),sum(rq),sum(ra),sum(rl) from (select " +
                        kept.join(',') + ",fqty as bq,famount as ba,flines as bl,0.0 as rq,0.0 as ra,0 as rl from " + t.table +
                        " union all select " + counted.join(',') + ",0.0,0.0,0,coalesce(fqty,0),coalesce(famount,0),1 from " +
                        t.ledger + ") x group by " + groups.join(',') + " having " + apart("sum(bq)", "sum(rq)") + " or " +
                        apart("sum(ba)", "sum(ra)") + " or sum(bl)<>sum(rl) order by " + groups.join(',');
    // The titles of the stock query's columns, in the order of the keys.
    static const QStringList titles = {QStringLiteral("型号"), QStringLiteral("规格"), QStringLiteral("产品名称"),
                                       QStringLiteral("颜色"), QStringLiteral("包装"), QStringLiteral("单位"),
                                       QStringLiteral("盘号"), QStringLiteral("仓库"), QStringLiteral("仓位")};
    QSqlQuery q = data.exec(statement);
    const int n = int(kept.size()), texts = int(t.folded.size());
    while (q.next()) {
        QStringList key;
        for (int i = texts; i < n; ++i) {
            const QString v = fieldText(q.value(i));
            if (!v.isEmpty()) key << titles.value(i - texts) + QLatin1Char(' ') + v;
        }
        out << QStringLiteral("库存余额（%1）：余额表 数量 %2 金额 %3 行数 %4，按进出仓单重算 数量 %5 金额 %6 行数 %7")
                   .arg(key.join(QStringLiteral("，")), RealFieldText(q.value(n).toDouble()), RealFieldText(q.value(n + 1).toDouble()))
                   .arg(q.value(n + 2).toLongLong())
                   .arg(RealFieldText(q.value(n + 3).toDouble()), RealFieldText(q.value(n + 4).toDouble()))
                   .arg(q.value(n + 5).toLongLong());
    }
}

void checkDelivered(TfrmData& data, const DocumentLink& link, const QString& document, const QString& what, QStringList& out) {
    QSqlQuery q = data.exec("select fbillno,FEntryID,k,r from (select FInterID,FEntryID,fbillno,coalesce(FOutQty,0) as k," +
                            DeliveredQtySql(link) + " as r from " + link.toTable + ") x where " + apart("k", "r") +
                            " order by FInterID,FEntryID");
    while (q.next())
        out << QStringLiteral("%1 %2 第 %3 行：%4 %5，按%6重算 %7")
                   .arg(document, fieldText(q.value(0)).trimmed())
                   .arg(q.value(1).toInt())
                   .arg(what, RealFieldText(q.value(2).toDouble()), link.fromName, RealFieldText(q.value(3).toDouble()));
}

} // namespace

QString DataCheckResult::report(int lines) const {
    if (consistent()) return QStringLiteral("数据一致");
    QStringList shown = lines > 0 ? differences.mid(0, lines) : differences;
    if (shown.size() < differences.size()) shown << QStringLiteral("……");
    return QStringLiteral("发现 %1 处数据不一致：\n%2").arg(differences.size()).arg(shown.join(QLatin1Char('\n')));
}

DataCheckResult CheckData(TfrmData& data) {
    DataCheckResult r;
    checkBalances(data, r.differences);
    checkDelivered(data, QuoteDeliveryLink(), QStringLiteral("报价单"), QStringLiteral("已送货数量"), r.differences);
    checkDelivered(data, SaleStockLink(), QStringLiteral("送货单"), QStringLiteral("已出仓数量"), r.differences);
    return r;
}

DataCheckResult MendData(TfrmData& data) {
    Transaction tx(data);
    // The saves that change what is recounted wait until the mend is committed; what the check
    // finds is then what the mend sets right.
    for (const DocumentLink* link : {&QuoteDeliveryLink(), &SaleStockLink()}) {
        const QString lock = data.dialect().lockAgainstWriters(link->fromTable);
        if (!lock.isEmpty()) data.exec(lock);
    }
    const DataCheckResult found = CheckData(data);
    if (found.consistent()) return found;
    RebuildStockBalances(data);
    RecountAllOutQty(data, QuoteDeliveryLink());
    RecountAllOutQty(data, SaleStockLink());
    tx.commit();
    return found;
}
