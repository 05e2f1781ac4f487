#pragma once

// Storage operations of documents that do not need an open window: the numbers of a new document,
// deleting a document, and the links other documents hold to its lines.

#include <QList>
#include <QPair>
#include <QString>

class TfrmData;
struct TSysParas;
struct DocumentKind;
struct DocumentLink;

// The numbers of a new document, taken inside the caller's transaction: the next bill number of
// the kind's counter (a number another document already carries is passed over), the internal
// number max + 1, and the counter advanced past the number taken.
struct DocumentNumbers {
    QString billNo;
    int interId = 0;
};
DocumentNumbers AllocateNumber(TfrmData& data, const TSysParas& paras, const DocumentKind& kind);
// The numbers of `count` new documents at once, the same as `count` calls of AllocateNumber in a
// row (consecutive internal numbers, bill numbers in counter order passing over those in use),
// with the counter read and written once.
QList<DocumentNumbers> AllocateNumbers(TfrmData& data, const TSysParas& paras, const DocumentKind& kind, int count);

// Inside the save's transaction of a stored document whose bill number the clerk changed: true
// when no other document of the kind carries `billNo`, decided under the kind's counter lock, so
// that two documents renamed to one number at once never both keep it.
bool ClaimRenamedBillNo(TfrmData& data, const DocumentKind& kind, const QString& billNo, int interId);

// The number a new document of the kind is shown with before its save: the counter's next one,
// passing over numbers in use. The save takes its number afresh (AllocateNumber).
QString ProposeBillNo(TfrmData& data, const TSysParas& paras, const DocumentKind& kind);

// The lines of `link.toTable` document `interId` that lines of link.fromTable refer to, with the
// entries referring (ascending by entry).
QList<int> ReferredEntries(TfrmData& data, const DocumentLink& link, int interId);

// The (interId, entryId) pairs the lines of a stored document of `link.fromTable` refer to.
QList<QPair<int, int>> LinkedTargets(TfrmData& data, const DocumentLink& link, int interId);

// Why a stored document cannot be deleted: "" when no other document refers to it (kind.referredBy
// and kind.namedBy say which may), else the message naming them, as
// "送货单 XS0001 已被出仓单 CC0001、收款单 SK0001 引用，不能删除。".
QString DeleteRefusal(TfrmData& data, const DocumentKind& kind, int interId);

// Deletes a stored document in one transaction and recounts the delivered quantities of the lines
// it referred to. A document other documents refer to is not deleted: the refusal is decided
// inside the transaction and returned as the result's check. Deleting the referring documents
// first then allows it. The deletion is recorded as the document's next version, made by `user`.
// With an `expectedVersion` (a window that loaded the document), a document someone else saved or
// deleted since is left alone and the result says who (conflict); without one (a list), whatever
// is stored goes.
struct DocumentSaveResult;
DocumentSaveResult DeleteDocument(TfrmData& data, const DocumentKind& kind, int interId, const QString& user = QString(),
                                  int expectedVersion = -1);
