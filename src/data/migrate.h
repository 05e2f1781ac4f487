#pragma once

#include <QString>
#include <functional>

// Moves a home's data from its SQLite file into an empty PostgreSQL database, so that several
// workstations can share it.
//
// Every table, index and row of the SQLite file is copied in one transaction of the target; the
// identity keys carry on past the highest copied key; then every table is compared on both sides
// (row count, and the sum of each numeric column) before the commit. Only when all of that holds
// is the home pointed at the new database. A target that holds any table (ours or another
// program's), a source that is damaged or not ours, or any difference is refused with AppError,
// and the target is left as it was.

// Called as rows go over: the table being copied, rows copied so far, rows in all.
using MigrateProgress = std::function<void(const QString& table, qint64 done, qint64 total)>;

struct MigrateResult {
    int tables = 0;
    qint64 rows = 0;
    QString message; // what to tell the user
};

MigrateResult MigrateHome(const QString& home, const QString& connection, const MigrateProgress& progress = {});
