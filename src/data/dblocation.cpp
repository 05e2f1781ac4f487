#include "data/dblocation.h"

#include "data/dberror.h"
#include "data/homefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QSettings>
#include <libpq-fe.h>
#include <unistd.h>
#include <pwd.h>

namespace {
const char* const kConnectionKey = "database/connection";
} // namespace

QString DatabaseLocation::describe() const {
    if (engine == SqlEngine::SQLite) return QStringLiteral("SQLite 数据库文件 %1").arg(file);
    return QStringLiteral("PostgreSQL 数据库 %1").arg(connection);
}

QString HomeSettingsFile(const QString& home) { return QDir(home).absoluteFilePath(QStringLiteral("cosale.ini")); }

QString StoredConnection(const QString& home) {
    const QString file = HomeSettingsFile(home);
    if (!QFileInfo::exists(file)) return QString();
    QSettings s(file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) throw AppError(QStringLiteral("无法读取设置文件 %1。").arg(file));
    return s.value(QLatin1String(kConnectionKey)).toString().trimmed();
}

DatabaseLocation HomeDatabase(const QString& home) {
    const QString connection = StoredConnection(home);
    if (connection.isEmpty()) return DatabaseLocation::sqlite(DatabaseFile(home));
    return DatabaseLocation::postgres(connection);
}

void StoreConnection(const QString& home, const QString& connection) {
    const QString file = HomeSettingsFile(home);
    {
        // QSettings writes a new file and renames it into place.
        QSettings s(file, QSettings::IniFormat);
        if (connection.trimmed().isEmpty())
            s.remove(QLatin1String(kConnectionKey));
        else
            s.setValue(QLatin1String(kConnectionKey), connection.trimmed());
        s.sync();
        if (s.status() != QSettings::NoError) throw AppError(QStringLiteral("无法写入设置文件 %1。").arg(file));
    }
}

namespace {
// libpq's quoting of a keyword value: between single quotes, \ and ' escaped.
QString quoteValue(QString v) {
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}
} // namespace

QString PgConnectParams::connectOptions() const {
    QStringList parts;
    for (const auto& [key, value] : options) parts << key + QLatin1Char('=') + quoteValue(value);
    return parts.join(QLatin1Char(';'));
}

QString ParsePgConnection(const QString& connection, PgConnectParams* out) {
    const QString text = connection.trimmed();
    if (text.isEmpty()) return QStringLiteral("没有写 PostgreSQL 连接字符串。");
    char* error = nullptr;
    PQconninfoOption* opts = PQconninfoParse(text.toUtf8().constData(), &error);
    if (!opts) {
        QString reason = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("内存不足");
        if (error) PQfreemem(error);
        return QStringLiteral("PostgreSQL 连接字符串“%1”有误：%2").arg(text, reason);
    }
    PgConnectParams p;
    QString problem;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val) continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == QLatin1String("password")) {
            problem = QStringLiteral("连接字符串里不能写密码（程序不保存密码）：请把密码写进 ~/.pgpass、"
                                     "环境变量 PGPASSWORD 或 pg_service.conf。");
        } else if (key == QLatin1String("host")) {
            p.host = value;
        } else if (key == QLatin1String("port")) {
            p.port = value;
        } else if (key == QLatin1String("user")) {
            p.user = value;
        } else if (key == QLatin1String("dbname")) {
            p.dbname = value;
        } else if (key == QLatin1String("application_name") || key == QLatin1String("fallback_application_name")) {
            // The program names its connections itself.
        } else if (value.contains(QLatin1Char(';'))) {
            // Qt's driver separates its options by ';'.
            problem = QStringLiteral("连接参数 %1 的值不能含分号。").arg(key);
        } else {
            p.options.append({key, value});
        }
    }
    PQconninfoFree(opts);
    if (!problem.isEmpty()) return problem;
    if (out) *out = p;
    return QString();
}

QString PgApplicationName() {
    QString user = qEnvironmentVariable("USER");
    if (const passwd* pw = getpwuid(geteuid())) user = QString::fromLocal8Bit(pw->pw_name);
    // The server keeps 63 bytes of it and shows only printable ASCII.
    const QString name = QStringLiteral("cosale@") + QHostInfo::localHostName() + QLatin1Char('/') + user;
    return name.left(63);
}
