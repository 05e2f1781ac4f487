/*
 * Points a home folder at a PostgreSQL database or back at its SQLite file. The PostgreSQL path
 * opens and prepares the database before storing the connection, so a throw leaves the home's
 * settings unchanged.
 */
#include "data/connecthome.h"

#include "data/dblocation.h"
#include "data/frmdata.h"
#include "data/homefolder.h"
#include "data/knowledge.h"
#include "data/schema.h"

QString ConnectHome(TfrmData& data, const QString& homeIn, const QString& connection) {
    const QString home = PrepareHomeFolder(homeIn);
    const DatabaseLocation location = DatabaseLocation::postgres(connection.trimmed());
    data.open(location);
    PrepareDatabase(data);
    data.close();
    StoreConnection(home, location.connection);
    return QStringLiteral("程序文件夹 %1 已改用 %2。").arg(home, location.describe());
}

QString ConnectHomeToSqlite(const QString& homeIn) {
    const QString home = PrepareHomeFolder(homeIn);
    // An empty stored connection means the home's SQLite file.
    StoreConnection(home, QString());
    return QStringLiteral("程序文件夹 %1 已改用 %2。").arg(home, DatabaseLocation::sqlite(DatabaseFile(home)).describe());
}
