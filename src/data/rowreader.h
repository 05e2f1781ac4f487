#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

class TfrmData;

// Reads the rows of one statement forward only, for lists that run to tens of thousands of rows.
// On SQLite the values come straight from the engine, without a QVariant per value or a cached copy
// of each row; on PostgreSQL from libpq's result, likewise; otherwise it reads through QSqlQuery. Values are bound the way exec()
// binds them; a failed statement throws DbError carrying the statement.
class RowReader {
public:
    RowReader(TfrmData& data, const QString& sql, const QVariantList& binds = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    int columnCount() const;
    bool next();
    bool isNull(int k) const;
    // Stored as a number (integer or real), not as text.
    bool isNumber(int k) const;
    double number(int k) const;
    qint64 integer(int k) const;
    // The value as fieldText() reads it.
    QString text(int k) const;

private:
    struct Engine;
    struct Postgres;
    struct Generic;
    struct Impl;
    std::unique_ptr<Impl> d;
};
