#include "documents/documentstore.h"

#include "common/billno.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/crosstotals.h"
#include "documents/docversion.h"
#include "documents/documentkind.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Counts the documents of the kind that carry a bill number (one bound value).
QSqlQuery billNoInUse(TfrmData& data, const DocumentKind& kind) {
    return data.prepare("select count(*) from " + kind.table + " where FBillNo=?");
}

// The first number after `counter` that no document of the kind carries ('' where the kind has
// no formatted numbers), and `counter` moved on to it. The counter can lag behind the numbers in
// use (a counter reset in the settings, a restored or migrated database): such numbers are passed
// over, so two documents never share one.
QString nextFreeBillNo(TfrmData& data, const TSysParas& paras, const DocumentKind& kind, qlonglong& counter, QSqlQuery& used) {
    for (;;) {
        const QString billNo = FormatBillNo(paras, kind.counter, ++counter, kind.counterWidth);
        if (billNo.isEmpty()) return billNo;
        data.execPrepared(used, {billNo});
        const bool taken = used.next() && used.value(0).toInt() > 0;
        used.finish();
        if (!taken) return billNo;
    }
}
} // namespace

DocumentNumbers AllocateNumber(TfrmData& data, const TSysParas& paras, const DocumentKind& kind) {
    return AllocateNumbers(data, paras, kind, 1).first();
}

QList<DocumentNumbers> AllocateNumbers(TfrmData& data, const TSysParas& paras, const DocumentKind& kind, int count) {
    QList<DocumentNumbers> out;
    if (count <= 0) return out;
    // Saves of new documents of the kind (and renames to a number of its) queue here until this
    // transaction ends: the counter and max + 1 below are then read after the previous save's
    // numbers were committed. The caller has done all else it can before, so the queue moves fast.
    // Kinds that share a table (in- and out-stock bills) queue on one row first, since max + 1 of
    // the shared table is theirs together.
    if (!kind.numbersGuard.isEmpty() && kind.numbersGuard != kind.counter) LockBillCounter(data, kind.numbersGuard);
    qlonglong counter = LockBillCounter(data, kind.counter);
    // Past the stored documents only: the caller's own lines may stand under a provisional
    // negative number until these numbers replace it.
    const int firstId = data.GetMaxPlusOne(kind.table, QStringLiteral("FInterID"), QStringLiteral("where FInterID>0")).toInt();
    // The counter ends past the highest number taken.
    QSqlQuery used = billNoInUse(data, kind);
    while (out.size() < count) out.append({nextFreeBillNo(data, paras, kind, counter, used), firstId + int(out.size())});
    SetBillCounter(data, kind.counter, counter);
    return out;
}

bool ClaimRenamedBillNo(TfrmData& data, const DocumentKind& kind, const QString& billNo, int interId) {
    // The counter's lock is the one every new number of the kind is taken under: two renames to
    // one number, or a rename and a new document, decide one after the other.
    LockBillCounter(data, kind.counter);
    return data.GetCount(kind.table, QStringLiteral("FBillNo"), QStringLiteral("where FBillNo=? and FInterID<>?"),
                         {billNo, interId}) == 0;
}

QString ProposeBillNo(TfrmData& data, const TSysParas& paras, const DocumentKind& kind) {
    qlonglong counter = BillCounterValue(data, kind.counter);
    QSqlQuery used = billNoInUse(data, kind);
    return nextFreeBillNo(data, paras, kind, counter, used);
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

namespace {
// "出仓单 CC0001、CC0002" for the documents of one kind a query lists (internal number, bill
// number); "" when there are none. A long list ends in "等N张": the clerk needs where to look,
// not every number.
QString referrers(QSqlQuery& q, const QString& name) {
    constexpr int kShown = 5;
    QStringList numbers;
    int count = 0;
    while (q.next()) {
        if (++count > kShown) continue;
        const QString no = fieldText(q.value(1)).trimmed();
        numbers << (no.isEmpty() ? QStringLiteral("（无单号）") : no);
    }
    if (count == 0) return QString();
    QString text = name + QLatin1Char(' ') + numbers.join(QStringLiteral("、"));
    if (count > kShown) text += QStringLiteral(" 等%1张").arg(count);
    return text;
}
} // namespace

QString DeleteRefusal(TfrmData& data, const DocumentKind& kind, int interId) {
    QSqlQuery own = data.exec("select count(*),max(FBillNo) from " + kind.table + " where FInterID=?", {interId});
    if (!own.next() || own.value(0).toInt() == 0) return QString();  // gone already: nothing to keep
    const QString billNo = fieldText(own.value(1)).trimmed();
    own.finish();

    QStringList parts;
    for (const DocumentLink* l : kind.referredBy) {
        QSqlQuery q = data.exec("select FInterID,max(FBillNo) from " + l->fromTable + " where " + l->interField +
                                    "=? group by FInterID order by FInterID",
                                {interId});
        parts << referrers(q, l->fromName);
    }
    // A document without a number is named by nothing (an empty field names no bill).
    if (!billNo.isEmpty())
        for (const DocumentBillReference& r : kind.namedBy) {
            QSqlQuery q = data.exec("select FInterID,max(FBillNo) from " + r.table + " where " + r.field +
                                        "=? group by FInterID order by FInterID",
                                    {billNo});
            parts << referrers(q, r.name);
        }
    parts.removeAll(QString());
    if (parts.isEmpty()) return QString();
    // A space sets a bill number off from the words around it, as after the document's own.
    const QString who = parts.join(QStringLiteral("、"));
    const bool endsInNumber = who.back().unicode() < 0x80;
    return QStringLiteral("%1 %2 已被%3%4引用，不能删除。")
        .arg(kind.name, billNo, who, endsInNumber ? QStringLiteral(" ") : QString());
}

DocumentSaveResult DeleteDocument(TfrmData& data, const DocumentKind& kind, int interId, const QString& user,
                                  int expectedVersion) {
    DocumentSaveResult result;
    Transaction tx(data);
    const QString who = user.isEmpty() ? SysParas().LoginUserName : user;
    if (expectedVersion >= 0) {
        DocumentVersion now;
        if (!ClaimDocumentVersion(data, kind.table, interId, expectedVersion, who, true, &now)) {
            const QString billNo = data.GetFieldText(kind.table, QStringLiteral("FBillNo"), QStringLiteral("where FInterID=?"), {interId});
            result.conflict = true;
            result.check = {VersionConflictMessage(billNo.isEmpty() ? QString::number(interId) : billNo.trimmed(), now), QString()};
            return result;
        }
    } else {
        // A list deletes what it shows; the deletion still counts as a change for the windows
        // that have the document open, and waits for a save of it in progress.
        data.exec(QStringLiteral("insert into cqdocversion(FTable,FInterID,FVersion,FUser,FWhen,FDeleted)values(?,?,1,?,?,1)"
                                 " on conflict(FTable,FInterID) do update set FVersion=cqdocversion.FVersion+1,"
                                 "FUser=excluded.FUser,FWhen=excluded.FWhen,FDeleted=1"),
                  {kind.table.toLower(), interId, who,
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }
    // Decided inside the transaction: the version row claimed above is the one a save of a
    // referring document locks, so none can be saved between the check and the delete.
    const QString refusal = DeleteRefusal(data, kind, interId);
    if (!refusal.isEmpty()) {
        result.check = {refusal, QString()};
        return result;
    }
    QList<QPair<const DocumentLink*, QList<QPair<int, int>>>> touched;
    for (const DocumentLink* l : kind.refersTo) {
        const QList<QPair<int, int>> lines = LinkedTargets(data, *l, interId);
        QList<int> documents;
        for (const auto& line : lines) documents << line.first;
        LockDocuments(data, l->toTable, documents);
        touched.append({l, lines});
    }
    data.exec("delete from " + kind.table + " where FInterID=?", {interId});
    for (const auto& [link, lines] : touched) RecountOutQty(data, *link, lines);
    data.announceChange(kind.table);
    tx.commit();
    result.saved = true;
    return result;
}
