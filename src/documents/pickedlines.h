#pragma once

// Lines picked in the import dialog, read again when they are brought in: the list may be old by
// then (another window saved, delivered or deleted meanwhile), so what comes in is what is stored
// now, and a line that no longer is what the clerk picked stays out with a word why.

#include "documents/importpick.h"

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QStringList>

class DocumentModel;
class TfrmData;

struct PickedSourceLine {
    QSqlRecord record;  // the stored line, with "leftqty" = fqty - FOutQty
    int interId = 0;
    int entryId = 0;
    double left = 0;
};

// The picked lines of `table` as stored now, in the order picked. A line deleted since, now
// holding another product (model or spec differ, spaces at either end aside), or with nothing
// left is left out and named in `skipped`: "<document>行【BJ0001 YJV 3*95】已被删除，未引入。",
// "...已被修改为其他产品，未引入。", "...<done>，未引入。".
QList<PickedSourceLine> ReadPickedLines(TfrmData& data, const QString& table, const QString& document, const QString& done,
                                        const QList<PickedLine>& picked, QStringList* skipped);

// The found lines become the lines of `bill`, its grid laid out anew: the text fields copied
// (line field <- source field), the quantity what is left, the source's price, the amount left ×
// price, and the link to the source line in interField/entryField. The totals follow.
void FillPickedLines(DocumentModel& bill, const QList<PickedSourceLine>& found,
                     const QList<QPair<const char*, const char*>>& textFields, const QString& interField,
                     const QString& entryField);
