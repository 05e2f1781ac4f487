#pragma once

#include <QString>
#include <QStringList>

// PostgreSQL's own client programs (pg_dump, pg_restore), run with an argument vector: the
// connection travels as the --dbname argument, the password only through libpq's own sources
// (~/.pgpass, PGPASSWORD, the service file) in the inherited environment.

// Writes a custom-format dump of the database `connection` names to `file`. Throws AppError
// with the tool's own reason when it fails.
void PgDumpTo(const QString& connection, const QString& file);

// The tables a custom-format dump holds data for (names as stored, lower case), read with
// pg_restore --list. Throws AppError when the file is not such a dump.
QStringList PgDumpTables(const QString& file);

// Replaces what the dump holds in the database `connection` names, in one transaction: a
// failure leaves the database as it was. Throws AppError with the tool's reason.
void PgRestoreFrom(const QString& connection, const QString& file);

// True when `file` begins as a custom-format dump does.
bool LooksLikePgDump(const QString& file);
