#include "data/frmdata.h"

#include "data/dberror.h"
#include "data/vectorstate.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>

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

void TfrmData::open(const QString& databaseFile) {
    close();
    m_file = databaseFile;
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? database()
                                                           : QSqlDatabase::addDatabase("QSQLITE", m_connection);
    db.setDatabaseName(databaseFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(databaseFile, engineMessage(db.lastError())));
    try {
        // SQLite opens lazily: the first read tells a foreign or damaged file.
        exec(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const DbError& e) {
        close();
        throw DbError(QStringLiteral("数据库文件 %1 无法使用：%2").arg(databaseFile, e.message()));
    }
    // A firm's years of bill lines run to hundreds of megabytes; the engine's default of 2 MB of
    // cached pages makes every report sort spill to a temporary file. This connection's own
    // setting, not the file's.
    exec(QStringLiteral("pragma cache_size=-65536"));
}

void TfrmData::useWriteAheadLog() {
    // Changes the file's header, so only once the file is known to be ours.
    exec(QStringLiteral("pragma journal_mode=wal"));
    exec(QStringLiteral("pragma synchronous=normal"));
}

void TfrmData::close() {
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase db = database();
        if (db.isOpen()) db.close();
    }
}

QSqlQuery TfrmData::exec(const QString& sql, const QVariantList& binds) {
    QSqlDatabase db = database();
    if (!db.isOpen()) throw DbError(QStringLiteral("数据库没有打开。"), sql);
    ++m_statements;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(engineMessage(q.lastError()), sql);
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds.at(i));
    ClearUpperVectorState();
    if (!q.exec()) throw DbError(engineMessage(q.lastError()), sql);
    return q;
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
    QSqlQuery q = exec(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%'"));
    while (q.next()) names << q.value(0).toString();
    return names;
}

bool TfrmData::hasTable(const QString& table) {
    return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)"), {table})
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
