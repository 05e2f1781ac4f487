#pragma once

// Who saved a document last and when, so that a save or delete never overwrites unseen what
// another clerk (or another window) did since the document was loaded.
//
// The version lives in a table of its own (cqdocversion, keyed by the document's table and
// internal number) rather than on the document's rows: a save deletes and inserts all the rows
// of a document, so they offer no row that stays put to be locked and counted; and a deleted
// document keeps its version row, so a later save of it can say who deleted it and when. The
// document tables, their lists and prints stay as they were.
//
// Documents stored before versions existed have no row: they count as version 0, and the first
// save or delete makes the row.

#include <QList>
#include <QString>

class TfrmData;

struct DocumentVersion {
    int version = 0;  // 0: never saved with a version
    QString user;     // the login that saved or deleted it
    QString when;     // 'yyyy-mm-dd hh:mm:ss'
    bool deleted = false;
};

// The version of a stored document as a window loads it.
DocumentVersion LoadDocumentVersion(TfrmData& data, const QString& table, int interId);

// Inside the save's or delete's transaction, before anything of the document is written: when
// the document still has version `expected`, takes the next version for `user` (marked deleted
// when `deleting`), holding the version row locked until the transaction ends, and returns true
// with `*now` the new version. Otherwise someone else got there first: returns false with `*now`
// what they did, and writes nothing.
bool ClaimDocumentVersion(TfrmData& data, const QString& table, int interId, int expected, const QString& user,
                          bool deleting, DocumentVersion* now);
// The version of a document just numbered: the next one after whatever a deleted document of
// the same number left behind (a window still showing that one then sees the difference).
DocumentVersion StartDocumentVersion(TfrmData& data, const QString& table, int interId, const QString& user);

// Locks the version rows of documents another save reads from (the quote lines a sale bill
// delivers, the bills a payment is spread over), in ascending number so that two saves locking
// several always lock them in the same order. A save that changes one of them waits until this
// transaction ends, and a recount run after the lock sees every change committed before it. Does
// nothing where the write transaction keeps every other writer out already.
void LockDocuments(TfrmData& data, const QString& table, QList<int> interIds);
// The same for the documents a select of their internal numbers names (values bound).
void LockDocumentsWhere(TfrmData& data, const QString& table, const QString& interIdSelect, const QVariantList& binds);

// "单据 XS0012 已被张三于 10:42 修改，不能覆盖。请重新打开后再改。" (or 删除); the date is named
// too when it is not today.
QString VersionConflictMessage(const QString& billNo, const DocumentVersion& now);
