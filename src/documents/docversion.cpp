/*
 * Keeps one version row per document in cqdocversion, keyed by the lowercased table name and
 * internal number, and uses it to keep saves and deletes of one document in order. Loading reads
 * the row, and a missing row reads as version 0. A save or delete claims the next version only
 * while the stored version still equals the one loaded, and a newly numbered document upserts its
 * row. The lock functions first create missing rows at version 0, then select them with the
 * dialect's row lock in ascending order. A claim that fails is turned into a message naming who
 * changed or deleted the document and when.
 */
#include "documents/docversion.h"

#include "data/frmdata.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>

namespace {
QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// `lock` is appended after the where clause; with no row the result keeps version 0, an empty user
// and when, and deleted false.
DocumentVersion readVersion(TfrmData& data, const QString& table, int interId, const QString& lock = QString()) {
    DocumentVersion v;
    QSqlQuery q = data.exec("select FVersion,FUser,FWhen,FDeleted from cqdocversion where FTable=? and FInterID=?" + lock,
                            {table.toLower(), interId});
    if (q.next()) {
        v.version = q.value(0).toInt();
        v.user = q.value(1).toString();
        v.when = q.value(2).toString();
        v.deleted = q.value(3).toInt() != 0;
    }
    return v;
}
} // namespace

DocumentVersion LoadDocumentVersion(TfrmData& data, const QString& table, int interId) {
    return readVersion(data, table, interId);
}

bool ClaimDocumentVersion(TfrmData& data, const QString& table, int interId, int expected, const QString& user,
                          bool deleting, DocumentVersion* now) {
    const QString key = table.toLower(), when = nowText();
    // One statement decides: it waits for another save of the same document to end and then
    // finds the version that save left, so two saves never both pass.
    const auto update = [&] {
        // The update matches only a row with exactly `expected` that is not marked deleted, so
        // after a delete every later claim fails; success means exactly one row changed.
        return data
                   .exec(QStringLiteral("update cqdocversion set FVersion=FVersion+1,FUser=?,FWhen=?,FDeleted=?"
                                        " where FTable=? and FInterID=? and FVersion=? and FDeleted=0"),
                         {user, when, deleting ? 1 : 0, key, interId, expected})
                   .numRowsAffected() == 1;
    };
    bool claimed = update();
    // Only a document loaded at version 0 may create the row; a missing row with `expected` 3
    // simply fails.
    if (!claimed && expected == 0) {
        // A document from before versions: whoever makes its row first has it.
        QSqlQuery ins = data.exec(QStringLiteral("insert into cqdocversion(FTable,FInterID,FVersion,FUser,FWhen,FDeleted)"
                                                 "values(?,?,1,?,?,?) on conflict(FTable,FInterID) do nothing"),
                                  {key, interId, user, when, deleting ? 1 : 0});
        claimed = ins.numRowsAffected() == 1;
        // The row the insert met may have been made by a save that only locked the document
        // (version still 0), committed after the update above began: this statement sees it.
        if (!claimed) claimed = update();
    }
    // On success the new version is built locally, so expected 4 gives 5 without re-reading; on
    // failure the row is re-read so the caller sees the version that stands now.
    if (now) *now = claimed ? DocumentVersion{expected + 1, user, when, deleting} : readVersion(data, table, interId);
    return claimed;
}

DocumentVersion StartDocumentVersion(TfrmData& data, const QString& table, int interId, const QString& user) {
    const QString when = nowText();
    // One statement: it runs while the kind's counter is locked, which other saves wait for.
    QSqlQuery q = data.exec(QStringLiteral("insert into cqdocversion(FTable,FInterID,FVersion,FUser,FWhen,FDeleted)values(?,?,1,?,?,0)"
                                           " on conflict(FTable,FInterID) do update set FVersion=cqdocversion.FVersion+1,"
                                           "FUser=excluded.FUser,FWhen=excluded.FWhen,FDeleted=0 returning FVersion"),
                            {table.toLower(), interId, user, when});
    // The stored value is returned: a fresh row gives 1, and an existing row at 6, deleted or not,
    // gives 7 with the deleted mark cleared; 1 is assumed if no row comes back.
    return {q.next() ? q.value(0).toInt() : 1, user, when, false};
}

// The ids are taken by value, so the sorting and deduplication below leave the caller's list as it
// was.
void LockDocuments(TfrmData& data, const QString& table, QList<int> interIds) {
    const QString lock = data.dialect().rowLock();
    // An empty row-lock clause means the dialect offers none, and nothing is inserted or locked.
    if (lock.isEmpty()) return;
    std::sort(interIds.begin(), interIds.end());
    interIds.erase(std::unique(interIds.begin(), interIds.end()), interIds.end());
    const QString key = table.toLower();
    for (int id : interIds) {
        // Numbers of 0 or below get no row and no lock.
        if (id <= 0) continue;
        // A document from before versions gets its row, so that there is one to lock.
        data.exec(QStringLiteral("insert into cqdocversion(FTable,FInterID,FVersion,FUser,FWhen,FDeleted)"
                                 "values(?,?,0,'','',0) on conflict(FTable,FInterID) do nothing"),
                  {key, id});
        // The result is discarded; the select only takes the lock.
        data.exec("select FVersion from cqdocversion where FTable=? and FInterID=?" + lock, {key, id});
    }
}

// `interIdSelect` must yield one column of internal numbers. Its binds follow the table key, which
// is bound first in both statements, and the insert skips numbers of 0 or below as LockDocuments
// does.
void LockDocumentsWhere(TfrmData& data, const QString& table, const QString& interIdSelect, const QVariantList& binds) {
    const QString lock = data.dialect().rowLock();
    if (lock.isEmpty()) return;
    const QString key = table.toLower();
    QVariantList all{key};
    all += binds;
    data.exec("insert into cqdocversion(FTable,FInterID,FVersion,FUser,FWhen,FDeleted) select cast(? as varchar(30)),i,0,'','',0"
              " from (select distinct i from (" + interIdSelect + ") s(i)) ids where i>0 on conflict(FTable,FInterID) do nothing",
              all);
    QVariantList lockBinds{key};
    lockBinds += binds;
    // Ordered by FInterID, this locks in the same ascending order as LockDocuments.
    data.exec("select FVersion from cqdocversion where FTable=? and FInterID in (" + interIdSelect + ") order by FInterID" + lock,
              lockBinds);
}

QString VersionConflictMessage(const QString& billNo, const DocumentVersion& now) {
    const QDateTime at = QDateTime::fromString(now.when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString when = now.when;
    // A `when` that does not parse is shown as stored; otherwise today's time shows as HH:mm and
    // any other day with its date.
    if (at.isValid())
        when = at.date() == QDate::currentDate() ? at.toString(QStringLiteral("HH:mm"))
                                                 : at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QString who = now.user.isEmpty() ? QStringLiteral("其他用户") : now.user;
    // Version 0 without the deleted mark is what a failed claim reads when the row is gone, and it
    // is reported as a deletion by another user.
    if (now.version == 0 && !now.deleted)
        return QStringLiteral("单据 %1 已被其他用户删除，不能覆盖。请重新打开后再改。").arg(billNo);
    return QStringLiteral("单据 %1 已被%2于 %3 %4，不能覆盖。请重新打开后再改。")
        .arg(billNo, who, when, now.deleted ? QStringLiteral("删除") : QStringLiteral("修改"));
}
