#pragma once

#include "data/dialect.h"

#include <QList>
#include <QPair>
#include <QString>

// Where a home's data lives: its SQLite file (data/cosale.db), or a PostgreSQL database named by a
// libpq connection URI (postgresql://[user@]host[:port]/dbname) or "service=NAME" of
// pg_service.conf. Passwords never pass through here: libpq takes them from ~/.pgpass,
// PGPASSWORD or the service file, as every PostgreSQL client does.
struct DatabaseLocation {
    SqlEngine engine = SqlEngine::SQLite;
    QString file;       // SQLite
    QString connection; // PostgreSQL, as the user wrote it

    static DatabaseLocation sqlite(const QString& file) { return {SqlEngine::SQLite, file, QString()}; }
    static DatabaseLocation postgres(const QString& connection) { return {SqlEngine::PostgreSQL, QString(), connection}; }
    // As messages and the settings window name it.
    QString describe() const;
    // The file or the connection string.
    const QString& name() const { return engine == SqlEngine::SQLite ? file : connection; }
};

// The home's database: PostgreSQL when its settings name a connection, else data/cosale.db.
// Throws AppError when the settings file cannot be read.
DatabaseLocation HomeDatabase(const QString& home);
// The connection the home's settings name; empty for SQLite.
QString StoredConnection(const QString& home);
// Writes the connection into the home's settings (empty: back to SQLite). The file is replaced
// whole, never left half-written. Throws AppError when it cannot be written.
void StoreConnection(const QString& home, const QString& connection);
// The home's settings file.
QString HomeSettingsFile(const QString& home);

// A connection string split by libpq itself into its keywords (host, port, user, dbname and the
// rest), as Qt's driver takes them: Qt does not read URIs.
struct PgConnectParams {
    QString host, port, user, dbname;
    QList<QPair<QString, QString>> options; // service, sslmode, connect_timeout, ...
    // "key='value';..." for QSqlDatabase::setConnectOptions (values quoted the libpq way).
    QString connectOptions() const;
};
// Empty text when `connection` parses; else libpq's reason, or why the program refuses it (a
// password written into it: it would end up in the home's settings).
QString ParsePgConnection(const QString& connection, PgConnectParams* out);

// The application_name the program's connections carry: the program, the workstation and the
// system user ("cosale@host/user"), so that the others connected can be named.
QString PgApplicationName();
