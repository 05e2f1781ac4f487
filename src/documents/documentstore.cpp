#include "documents/documentstore.h"

#include "common/billno.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/crosstotals.h"
#include "documents/documentkind.h"

#include <QSqlError>
#include <QSqlQuery>

DocumentNumbers AllocateNumber(TfrmData& data, const TSysParas& paras, const DocumentKind& kind) {
    DocumentNumbers n;
    // The counter can lag behind the numbers in use (a reset counter, a restored older database):
    // a number another document carries is passed over, so two documents never share one.
    for (;;) {
        n.billNo = NextBillNo(data, paras, kind.counter, kind.counterWidth);
        AdvanceBillCounter(data, kind.counter);
        if (n.billNo.isEmpty() || data.GetCount(kind.table, QStringLiteral("FBillNo"), QStringLiteral("where FBillNo=?"), {n.billNo}) == 0)
            break;
    }
    n.interId = data.GetMaxPlusOne(kind.table, QStringLiteral("FInterID")).toInt();
    return n;
}

QList<DocumentNumbers> AllocateNumbers(TfrmData& data, const TSysParas& paras, const DocumentKind& kind, int count) {
    QList<DocumentNumbers> out;
    if (count <= 0) return out;
    const int firstId = data.GetMaxPlusOne(kind.table, QStringLiteral("FInterID")).toInt();
    qlonglong counter = BillCounterValue(data, kind.counter);
    QSqlQuery used(data.database());
    const QString sql = "select count(*) from " + kind.table + " where FBillNo=?";
    if (!used.prepare(sql)) throw DbError(used.lastError().text(), sql);
    while (out.size() < count) {
        const QString billNo = FormatBillNo(paras, kind.counter, ++counter, kind.counterWidth);
        if (!billNo.isEmpty()) {
            used.bindValue(0, billNo);
            if (!used.exec()) throw DbError(used.lastError().databaseText(), sql);
            const bool taken = used.next() && used.value(0).toInt() > 0;
            used.finish();
            if (taken) continue;
        }
        out.append({billNo, firstId + int(out.size())});
    }
    SetBillCounter(data, kind.counter, counter);
    return out;
}

QList<int> ReferredEntries(TfrmData& data, const DocumentLink& link, int interId) {
    QSqlQuery q = data.exec("select distinct " + link.entryField + " from " + link.fromTable + " where " + link.interField +
                                "=? and " + link.entryField + ">0 order by " + link.entryField,
                            {interId});
    QList<int> out;
    while (q.next()) out << q.value(0).toInt();
    return out;
}

QList<QPair<int, int>> LinkedTargets(TfrmData& data, const DocumentLink& link, int interId) {
    QSqlQuery q = data.exec("select distinct " + link.interField + "," + link.entryField + " from " + link.fromTable +
                                " where FInterID=? and " + link.interField + ">0 and " + link.entryField + ">0",
                            {interId});
    QList<QPair<int, int>> out;
    while (q.next()) out.append({q.value(0).toInt(), q.value(1).toInt()});
    return out;
}

void DeleteDocument(TfrmData& data, const DocumentKind& kind, int interId) {
    Transaction tx(data);
    QList<QPair<const DocumentLink*, QList<QPair<int, int>>>> touched;
    for (const DocumentLink* l : kind.refersTo) touched.append({l, LinkedTargets(data, *l, interId)});
    data.exec("delete from " + kind.table + " where FInterID=?", {interId});
    for (const auto& [link, lines] : touched) RecountOutQty(data, *link, lines);
    tx.commit();
}
