#include "data/stockbalance.h"

#include "data/frmdata.h"

const SumTable& StockBalances() {
    static const SumTable t{QStringLiteral("cqstockbill"),
                            QStringLiteral("cqstockbal"),
                            {QStringLiteral("fxinghao"), QStringLiteral("fguige"), QStringLiteral("fname"), QStringLiteral("fcolor"),
                             QStringLiteral("fpack"), QStringLiteral("funit"), QStringLiteral("fbatchno"), QStringLiteral("fstock"),
                             QStringLiteral("fstockplace")},
                            {QStringLiteral("kxinghao"), QStringLiteral("kguige"), QStringLiteral("kname"), QStringLiteral("kcolor"),
                             QStringLiteral("kpack"), QStringLiteral("kunit"), QStringLiteral("kbatchno"), QStringLiteral("kstock"),
                             QStringLiteral("kstockplace")},
                            {QStringLiteral("fqty"), QStringLiteral("famount")},
                            QStringLiteral("flines")};
    return t;
}

QStringList StockLedgerIdentity() {
    QStringList out;
    for (const QString& k : StockBalances().keys) out << "lower(coalesce(trim(" + k + "),''))";
    for (const QString& k : StockBalances().keys) out << "coalesce(trim(" + k + "),'')";
    return out;
}

void RebuildStockBalances(TfrmData& data) {
    const SumTable& t = StockBalances();
    const QString lock = data.dialect().lockAgainstWriters(t.ledger);
    if (!lock.isEmpty()) data.exec(lock);
    QStringList values = StockLedgerIdentity(), groups;
    for (int i = 0; i < values.size(); ++i) groups << QString::number(i + 1);
    for (const QString& s : t.sums) values << "sum(coalesce(" + s + ",0))";
    values << QStringLiteral("count(*)");
    data.exec("delete from " + t.table);
    data.exec("insert into " + t.table + "(" + t.folded.join(',') + "," + t.keys.join(',') + "," + t.sums.join(',') + "," + t.lines + ") select " +
              values.join(',') + " from " + t.ledger + " group by " + groups.join(','));
}
