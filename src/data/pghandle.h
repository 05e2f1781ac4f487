#pragma once

#include "data/frmdata.h"

#include <QSqlDriver>
#include <libpq-fe.h>

// libpq's own connection under Qt's driver, for what the driver does not offer (results read
// without QVariant, COPY); null on SQLite or when closed.
inline PGconn* PostgresHandle(const TfrmData& data) {
    const QSqlDatabase db = data.database();
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    // Qt names the type after libpq's struct (pg_conn*), not its typedef.
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0)) return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}
