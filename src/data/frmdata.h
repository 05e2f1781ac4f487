#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The data module: owns the program's one database connection and the shared lookups.
// Every statement goes through exec(): values travel as bound parameters, never pasted into
// the text, and a failure throws DbError so that the current action ends there.
class TfrmData {
public:
    TfrmData();
    ~TfrmData();
    TfrmData(const TfrmData&) = delete;
    TfrmData& operator=(const TfrmData&) = delete;

    // Opens (creating when missing) the SQLite file. Throws DbError with a clear message when the
    // file is not a database, is locked, or cannot be created.
    void open(const QString& databaseFile);
    void close();
    bool isOpen() const;
    // Readers never wait for the writer, and a crash loses at most the last transaction.
    void useWriteAheadLog();
    QString databaseFile() const { return m_file; }
    QSqlDatabase database() const;

    // Runs one statement with positional (?) or named (:name) bound values.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // Statements run through exec() so far (benchmarks count what an action costs).
    quint64 statementCount() const { return m_statements; }
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});

    // The shared lookups. `where` is appended as it stands and must come from code; its values
    // are bound through `binds`.
    QString GetMaxPlusOne(const QString& table, const QString& field, const QString& where = QString(),
                          const QVariantList& binds = {});
    QString GetFieldText(const QString& table, const QString& field, const QString& where = QString(),
                         const QVariantList& binds = {});
    int GetCount(const QString& table, const QString& field, const QString& where = QString(),
                 const QVariantList& binds = {});

    QStringList tableNames();
    // Field names of a table in select order (the empty select of "where 1=2").
    QStringList fieldNames(const QString& table);
    bool hasField(const QString& table, const QString& field);
    bool hasTable(const QString& table);

private:
    friend class RowReader; // counts its statements, which bypass exec() on SQLite
    QString m_connection;
    QString m_file;
    quint64 m_statements = 0;
};

// The program's data module (the one the windows use); tests and tools may make their own.
TfrmData& frmData();

// Reads a value as the program shows text: NULL reads as empty, whole floats without ".0".
QString fieldText(const QVariant& v);
// The text of a stored real as fieldText() gives it: whole numbers without a decimal point.
QString RealFieldText(double d);
