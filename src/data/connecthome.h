#pragma once

#include <QString>

class TfrmData;

// `cosale connect`: points a home at a PostgreSQL database after checking it (server, login,
// database, and that it is empty or ours: an empty one gets the delivered schema and data, an
// older one is upgraded), or back at its SQLite file. The home's settings change only when all
// of that succeeded. Throws AppError (DbError) with PostgreSQL's reason otherwise. Returns the
// line to tell the user.
QString ConnectHome(TfrmData& data, const QString& home, const QString& connection);
QString ConnectHomeToSqlite(const QString& home);
