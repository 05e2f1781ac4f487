#pragma once

#include "data/datachanges.h"
#include "data/dblocation.h"
#include "data/dialect.h"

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
    // Opens the home's database on either engine. A PostgreSQL connection is checked at once
    // (server, login, database) and refused with PostgreSQL's reason in a DbError.
    void open(const DatabaseLocation& location);
    void close();
    bool isOpen() const;
    // The engine's settings for a database known to be ours (SQLite: the write-ahead log, so that
    // readers never wait for the writer and a crash loses at most the last transaction).
    void useWriteAheadLog();
    // The SQLite file; empty on PostgreSQL.
    QString databaseFile() const { return m_location.file; }
    const DatabaseLocation& location() const { return m_location; }
    // What differs between the engines; the SQLite dialect until a database is opened.
    const SqlDialect& dialect() const { return *m_dialect; }
    SqlEngine engine() const { return m_dialect->engine(); }
    QSqlDatabase database() const;
    // Other workstations connected to the same database (PostgreSQL), as "workstation, since";
    // always empty on SQLite, which serves one workstation.
    QStringList otherSessions();
    // Open write transactions (Transaction guards) on this connection.
    int transactionDepth() const { return m_transactionDepth; }

    // Word of documents other workstations saved or deleted, once listenForChanges() was called
    // (PostgreSQL; SQLite serves one workstation and never sends it).
    DataChanges& changes() { return m_changes; }
    // Listens for that word from now on, on this connection and on any it is renewed with. Only
    // for a connection of a thread with an event loop (the program's windows).
    void listenForChanges();
    // Inside a save's or delete's transaction: tells the other workstations' lists that documents
    // of `table` changed (when it commits). `table` comes from code.
    void announceChange(const QString& table);

    // Runs one statement with positional (?) or named (:name) bound values.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // One statement run many times with different values (an import, a batch of receipts):
    // prepared once, then each run through execPrepared(), which fails as exec() does.
    QSqlQuery prepare(const QString& sql);
    void execPrepared(QSqlQuery& q, const QVariantList& binds);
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
    friend class RowReader;   // counts its statements, which bypass exec() on SQLite
    friend class Transaction; // keeps the depth, which decides when a lost connection may be renewed
    void openConnection();
    void subscribe();
    // Called when a statement failed: when the server has gone, closes the connection and throws
    // the message that says so.
    void checkConnectionLost(const QString& sql, const QString& reason);
    // Before a statement outside any transaction: a connection lost earlier, or found closed by
    // the server since the last action, is made anew.
    void reconnectIfLost();
    bool serverHasHungUp();

    QString m_connection;
    DatabaseLocation m_location;
    const SqlDialect* m_dialect = &SqlDialect::of(SqlEngine::SQLite);
    quint64 m_statements = 0;
    int m_transactionDepth = 0;
    bool m_lost = false;
    bool m_listening = false;
    DataChanges m_changes;
};

// The program's data module (the one the windows use); tests and tools may make their own.
TfrmData& frmData();

// Reads a value as the program shows text: NULL reads as empty, whole floats without ".0".
QString fieldText(const QVariant& v);
// The text of a stored real as fieldText() gives it: whole numbers without a decimal point.
QString RealFieldText(double d);
