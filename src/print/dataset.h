#pragma once

#include "common/csv.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class TfrmData;

// What the print runtime needs of a record source: named fields and a cursor that can step back.
// This is the only way the print engine knows the rest of the program.
class Dataset {
public:
    enum class FieldKind { Number, Text, Blob, Other };

    virtual ~Dataset() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int recordCount() const = 0;
    // Cursor: 0..count-1 on a record, count = past the end.
    virtual int position() const = 0;
    virtual void setPosition(int pos) = 0;
    virtual QVariant value(int field) const = 0;  // null QVariant for NULL or past the end
    virtual FieldKind kind(int field) const = 0;

    int fieldIndex(const QString& name) const;  // without regard to case; -1 when missing
    bool eof() const { return position() >= recordCount(); }
    void first() { setPosition(0); }
    void next() { setPosition(qMin(position() + 1, recordCount())); }
    void prior() { setPosition(qMax(position() - 1, 0)); }
    void last() { setPosition(qMax(recordCount() - 1, 0)); }
    // The value as the program shows it: NULL empty, whole floats without ".0".
    QString displayText(int field) const;
};

// Rows held in memory: the result of a query, a CSV file, or rows a test makes.
class MemoryDataset : public Dataset {
public:
    MemoryDataset(QStringList fields, QList<QVariantList> rows);
    QStringList fieldNames() const override { return m_fields; }
    int recordCount() const override { return int(m_rows.size()); }
    int position() const override { return m_pos; }
    void setPosition(int pos) override { m_pos = qBound(0, pos, recordCount()); }
    QVariant value(int field) const override;
    FieldKind kind(int field) const override;

protected:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_pos = 0;
    mutable QList<int> m_kinds;  // per field, -1 until known
};

// A select run on the data module with bound values; its rows are read once, when it opens.
// Throws DbError when the statement fails.
class SqlDataset : public MemoryDataset {
public:
    SqlDataset(TfrmData& data, const QString& sql, const QVariantList& binds = {});
};

// A CSV file in UTF-8 with a header row of field names. Every value is text. Throws AppError
// when the file cannot be read, or holds a NUL byte, bytes that are no UTF-8 or a quote that never
// closes (the message names the line).
std::unique_ptr<MemoryDataset> ReadCsvDataset(const QString& path);
