#include "data/frmdata.h"

#include "data/dberror.h"
#include "data/vectorstate.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlDriver>
#include <cmath>
#include <libpq-fe.h>
#include <poll.h>

namespace {
QAtomicInt connectionCounter;

QString engineMessage(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.driverText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    return text;
}
} // namespace

TfrmData& frmData() {
    // Never destroyed: Qt's connection registry is gone by the time static objects die, so the
    // program closes the connection itself (main window, commands) before it ends.
    static TfrmData* instance = new TfrmData;
    return *instance;
}

QString fieldText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return RealFieldText(v.toDouble());
    return v.toString();
}

QString RealFieldText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

TfrmData::TfrmData() : m_connection(QStringLiteral("cosale-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

TfrmData::~TfrmData() {
    close();
    if (QSqlDatabase::contains(m_connection)) QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase TfrmData::database() const { return QSqlDatabase::database(m_connection, false); }

bool TfrmData::isOpen() const {
    return QSqlDatabase::contains(m_connection) && database().isOpen();
}

void TfrmData::open(const QString& databaseFile) { open(DatabaseLocation::sqlite(databaseFile)); }

void TfrmData::open(const DatabaseLocation& location) {
    close();
    m_location = location;
    m_dialect = &SqlDialect::of(location.engine);
    m_lost = false;
    openConnection();
}

void TfrmData::openConnection() {
    if (QSqlDatabase::contains(m_connection)) {
        // The driver of the connection's name may be the other engine's.
        if (database().driverName() != m_dialect->qtDriver()) QSqlDatabase::removeDatabase(m_connection);
    }
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? database()
                                                           : QSqlDatabase::addDatabase(m_dialect->qtDriver(), m_connection);
    if (m_location.engine == SqlEngine::SQLite) {
        const QString& databaseFile = m_location.file;
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open())
            throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(databaseFile, engineMessage(db.lastError())));
        try {
            // SQLite opens lazily: the first read tells a foreign or damaged file.
            exec(QStringLiteral("select count(*) from sqlite_master"));
        } catch (const DbError& e) {
            close();
            throw DbError(QStringLiteral("数据库文件 %1 无法使用：%2").arg(databaseFile, e.message()));
        }
    } else {
        PgConnectParams p;
        const QString problem = ParsePgConnection(m_location.connection, &p);
        if (!problem.isEmpty()) throw DbError(problem);
        db.setHostName(p.host);
        db.setDatabaseName(p.dbname);
        db.setUserName(p.user);
        db.setPassword(QString());
        bool portIsNumber = false;
        const int port = p.port.toInt(&portIsNumber);
        db.setPort(portIsNumber ? port : -1);
        if (!p.port.isEmpty() && !portIsNumber) p.options.append({QStringLiteral("port"), p.port});
        p.options.append({QStringLiteral("application_name"), PgApplicationName()});
        // An unreachable host would otherwise keep the clerk waiting for the system's TCP timeout.
        bool hasTimeout = false;
        for (const auto& o : p.options) hasTimeout |= o.first == QLatin1String("connect_timeout");
        if (!hasTimeout) p.options.append({QStringLiteral("connect_timeout"), QStringLiteral("10")});
        db.setConnectOptions(p.connectOptions());
        // libpq's reason may run to several lines (the address tried, the server's detail); the
        // clerk and the command line get one.
        if (!db.open())
            throw DbError(QStringLiteral("无法连接 PostgreSQL 数据库 %1：%2")
                              .arg(m_location.connection, engineMessage(db.lastError()).simplified()));
    }
    for (const QString& sql : m_dialect->sessionSettings()) exec(sql);
    // A new connection listens again: the server forgot the old one's LISTEN with it.
    if (m_listening) subscribe();
}

void TfrmData::listenForChanges() {
    m_listening = true;
    if (isOpen()) subscribe();
}

void TfrmData::subscribe() {
    if (m_dialect->announceChange(QString()).isEmpty()) return;
    QSqlDriver* driver = database().driver();
    if (!driver) return;
    if (!driver->subscribedToNotifications().contains(DataChanges::channel()) &&
        !driver->subscribeToNotification(DataChanges::channel()))
        throw DbError(engineMessage(driver->lastError()), QStringLiteral("listen ") + DataChanges::channel());
    QObject::connect(driver, &QSqlDriver::notification, &m_changes, &DataChanges::onNotification, Qt::UniqueConnection);
}

void TfrmData::announceChange(const QString& table) {
    const QString sql = m_dialect->announceChange(table.toLower());
    if (!sql.isEmpty()) exec(sql);
}

void TfrmData::useWriteAheadLog() {
    for (const QString& sql : m_dialect->databaseSettings()) exec(sql);
}

void TfrmData::close() {
    // Not only when open: Qt's PostgreSQL driver says a connection the server dropped is not open,
    // yet it still holds it; closing frees it before a new one is made.
    if (QSqlDatabase::contains(m_connection)) database().close();
}

namespace {
// The connection the driver holds, also one it no longer calls open: Qt's PostgreSQL driver
// answers isOpen() from the connection's state, which turns bad once it has read the server's
// hang-up (it reads the socket whenever the event loop runs while it listens for notifications).
PGconn* pgHandle(const QSqlDatabase& db) {
    if (!db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    // Qt names the type after libpq's struct.
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0)) return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}
} // namespace

void TfrmData::checkConnectionLost(const QString& sql, const QString& reason) {
    if (m_location.engine != SqlEngine::PostgreSQL) return;
    PGconn* conn = pgHandle(database());
    if (conn && PQstatus(conn) == CONNECTION_OK) return;
    // The engine has dropped whatever the current action had begun with the connection; the next
    // action connects anew.
    m_lost = true;
    close();
    throw DbError(QStringLiteral("数据库连接已断开，当前操作没有完成，数据没有写入一半。"
                                 "请在数据库服务器恢复后重试。（%1）")
                      .arg(reason),
                  sql);
}

bool TfrmData::serverHasHungUp() {
    if (m_location.engine != SqlEngine::PostgreSQL) return false;
    PGconn* conn = pgHandle(database());
    if (!conn) return false;
    if (PQstatus(conn) != CONNECTION_OK) return true;
    // A server that restarted, or ended this session, has closed its end of the socket: the
    // poll says so without reading anything (a notification waiting there stays for Qt's driver)
    // and without a round trip.
    pollfd p{PQsocket(conn), POLLRDHUP, 0};
    return p.fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void TfrmData::reconnectIfLost() {
    if (m_transactionDepth > 0) return;
    // Between actions only: the server may have gone away while the workstation stood idle, and
    // the next action then starts on a new connection instead of failing on the old one.
    if (!m_lost && serverHasHungUp()) {
        m_lost = true;
        close();
    }
    if (!m_lost) return;
    // Cleared first: the new connection's own settings run through exec(), which would otherwise
    // come back here and connect again, without end.
    m_lost = false;
    try {
        openConnection();
    } catch (const DbError& e) {
        close();
        m_lost = true;
        throw DbError(QStringLiteral("数据库连接已断开，重新连接没有成功：%1").arg(e.message()));
    }
}

QStringList TfrmData::otherSessions() {
    QStringList out;
    const QString sql = m_dialect->otherSessionsQuery();
    if (sql.isEmpty()) return out;
    QSqlQuery q = exec(sql);
    while (q.next()) {
        QString who = q.value(0).toString();
        if (!q.value(1).toString().isEmpty()) who += QStringLiteral("（") + q.value(1).toString() + QStringLiteral("）");
        out << who + QStringLiteral("，") + q.value(2).toString() + QStringLiteral(" 起");
    }
    return out;
}

QSqlQuery TfrmData::exec(const QString& sql, const QVariantList& binds) {
    reconnectIfLost();
    QSqlDatabase db = database();
    if (!db.isOpen()) {
        if (m_lost) throw DbError(QStringLiteral("数据库连接已断开，当前操作没有完成。"), sql);
        throw DbError(QStringLiteral("数据库没有打开。"), sql);
    }
    ++m_statements;
    QSqlQuery q(db);
    // SQLite steps through the rows as they are read, and other statements may run meanwhile. Qt's
    // PostgreSQL driver reads a forward-only result row by row from the server, and the next
    // statement on the connection throws away what was not read yet: there the result is fetched
    // whole (long lists go through RowReader).
    q.setForwardOnly(m_location.engine == SqlEngine::SQLite);
    if (binds.isEmpty()) {
        // Without values the statement goes as it stands: PostgreSQL prepares only queries and
        // changes (no create, set, begin), and a statement sent once needs no prepared copy.
        ClearUpperVectorState();
        if (!q.exec(sql)) {
            const QString reason = engineMessage(q.lastError());
            checkConnectionLost(sql, reason);
            throw DbError(reason, sql);
        }
        return q;
    }
    if (!q.prepare(sql)) {
        const QString reason = engineMessage(q.lastError());
        checkConnectionLost(sql, reason);
        throw DbError(reason, sql);
    }
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds.at(i));
    ClearUpperVectorState();
    if (!q.exec()) {
        const QString reason = engineMessage(q.lastError());
        checkConnectionLost(sql, reason);
        throw DbError(reason, sql);
    }
    return q;
}

QSqlQuery TfrmData::prepare(const QString& sql) {
    reconnectIfLost();
    QSqlDatabase db = database();
    if (!db.isOpen()) {
        if (m_lost) throw DbError(QStringLiteral("数据库连接已断开，当前操作没有完成。"), sql);
        throw DbError(QStringLiteral("数据库没有打开。"), sql);
    }
    QSqlQuery q(db);
    q.setForwardOnly(m_location.engine == SqlEngine::SQLite);
    if (!q.prepare(sql)) {
        const QString reason = engineMessage(q.lastError());
        checkConnectionLost(sql, reason);
        throw DbError(reason, sql);
    }
    return q;
}

void TfrmData::execPrepared(QSqlQuery& q, const QVariantList& binds) {
    ++m_statements;
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds.at(i));
    ClearUpperVectorState();
    if (!q.exec()) {
        const QString reason = engineMessage(q.lastError());
        checkConnectionLost(q.lastQuery(), reason);
        throw DbError(reason, q.lastQuery());
    }
}

QVariant TfrmData::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    if (q.next()) return q.value(0);
    return QVariant();
}

QString TfrmData::GetMaxPlusOne(const QString& table, const QString& field, const QString& where,
                               const QVariantList& binds) {
    const QString sql = "select max(" + field + ") as " + field + " from " + table + " " + where;
    const QString text = fieldText(scalar(sql, binds)).trimmed();
    if (text.isEmpty()) return QStringLiteral("1");
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (ok) return QString::number(v + 1);
    const double d = text.toDouble(&ok);
    if (!ok) throw DbError(QStringLiteral("字段 %1 的值“%2”不是数字。").arg(field, text), sql);
    return QString::number(qlonglong(std::floor(d)) + 1);
}

QString TfrmData::GetFieldText(const QString& table, const QString& field, const QString& where,
                              const QVariantList& binds) {
    return fieldText(scalar("select " + field + " from " + table + " " + where, binds));
}

int TfrmData::GetCount(const QString& table, const QString& field, const QString& where,
                       const QVariantList& binds) {
    return scalar("select count(" + field + ") as " + field + " from " + table + " " + where, binds).toInt();
}

QStringList TfrmData::tableNames() {
    // Read through exec() so that a damaged file fails here instead of looking empty.
    QStringList names;
    QSqlQuery q = exec(m_dialect->tableNamesQuery());
    while (q.next()) names << q.value(0).toString();
    return names;
}

bool TfrmData::hasTable(const QString& table) {
    return scalar(m_dialect->hasTableQuery(), {table})
               .toInt() > 0;
}

QStringList TfrmData::fieldNames(const QString& table) {
    QSqlQuery q = exec("select * from " + table + " where 1=2");
    QStringList names;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
    return names;
}

bool TfrmData::hasField(const QString& table, const QString& field) {
    for (const QString& f : fieldNames(table))
        if (f.toUpper() == field.toUpper()) return true;
    return false;
}
