#pragma once

#include "data/frmdata.h"

#include <QSqlQuery>
#include <QSqlRecord>

// The first row's columns as the program reads them (fieldText), joined by "|": the same text on
// both engines, unlike a real turned into text by the engine itself ("5.0" on SQLite, "5" on
// PostgreSQL).
inline QString RowText(TfrmData& data, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q = data.exec(sql, binds);
    if (!q.next()) return QString();
    QStringList cells;
    for (int i = 0; i < q.record().count(); ++i) cells << fieldText(q.value(i));
    return cells.join('|');
}

// Every row so, joined by " ".
inline QString RowsText(TfrmData& data, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q = data.exec(sql, binds);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << fieldText(q.value(i));
        out << cells.join('|');
    }
    return out.join(' ');
}
