#include "data/backup.h"

#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/pgtools.h"
#include "data/schema.h"
#include "data/sysparas.h"
#include "data/transaction.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>
#include <unistd.h>

namespace {

sqlite3* handleOf(TfrmData& data) {
    const QVariant v = data.database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) throw DbError(QStringLiteral("数据库连接不可用。"));
    sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
    if (!h) throw DbError(QStringLiteral("数据库连接不可用。"));
    return h;
}

// Copies every page of `from` into `to` in one step; both are open handles.
void copyDatabase(sqlite3* to, sqlite3* from, const QString& what) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) throw DbError(QStringLiteral("%1失败：%2").arg(what, QString::fromUtf8(sqlite3_errmsg(to))));
    int rc;
    do {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw DbError(QStringLiteral("%1失败：%2").arg(what, QString::fromUtf8(sqlite3_errstr(rc))));
}

struct Handle {
    sqlite3* db = nullptr;
    ~Handle() {
        if (db) sqlite3_close_v2(db);
    }
};

void openFile(Handle& h, const QString& file, int flags) {
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h.db, flags, nullptr) != SQLITE_OK)
        throw AppError(QStringLiteral("无法打开文件 %1：%2").arg(file, QString::fromUtf8(sqlite3_errmsg(h.db))));
    sqlite3_busy_timeout(h.db, 3000);
}

// The first column of every row of a statement, as text.
QStringList column(sqlite3* db, const char* sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw AppError(error);
    return out;
}

QString checkFile(const QString& file, bool thorough);

// A copy this program was writing when it was stopped: still empty, a database begun, or pages
// written before the first one (the engine writes the header page last, so a copy killed mid-way
// starts with zeros). Anything else under that name is not ours to remove.
bool isOwnLeftover(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile() || info.isSymLink()) return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16) || head == QByteArray(16, '\0') ||
           head.startsWith("PGDMP");
}

// Clears the way for writing `partial`: a leftover of ours and its journal go, so that neither can
// block this backup nor be rolled into the new copy.
void removeLeftover(const QString& partial) {
    if (QFileInfo::exists(partial) || QFileInfo(partial).isSymLink()) {
        if (!isOwnLeftover(partial) || !QFile::remove(partial))
            throw AppError(QStringLiteral("文件 %1 已存在且无法删除，备份失败。").arg(partial));
    }
    const QString journal = partial + QStringLiteral("-journal");
    if (QFileInfo(journal).isFile()) QFile::remove(journal);
}

// The tables without which a database is not one of this program's.
const char* const kRequiredTables[] = {"pisysparameter", "picxGridsetting", "cqproduct", "cqmaterial", "picuslink",
                                       "cqsalequote", "cqsalebill", "cqsaleshoukuan", "cqstockbill"};

// A dump of a PostgreSQL database of this program: pg_restore reads its table of contents and
// finds the program's tables' data in it.
QString checkPgDump(const QString& file) {
    QStringList tables;
    try {
        tables = PgDumpTables(file);
    } catch (const AppError& e) {
        return e.message();
    }
    for (const char* required : kRequiredTables)
        if (!tables.contains(QString::fromLatin1(required).toLower()))
            return QStringLiteral("文件 %1 不是本系统的备份文件（缺少数据表 %2）。").arg(file, QString::fromLatin1(required));
    return QString();
}

// The PostgreSQL counterpart of the page copy: pg_dump's custom format, written under a
// temporary name, checked, then renamed.
void backupPostgres(TfrmData& data, const QString& target) {
    const QString partial = target + QStringLiteral(".part");
    removeLeftover(partial);
    try {
        PgDumpTo(data.location().connection, partial);
        {
            QFile written(partial);
            if (written.open(QIODevice::ReadWrite)) ::fsync(written.handle());
        }
        const QString problem = checkPgDump(partial);
        if (!problem.isEmpty()) throw AppError(QStringLiteral("备份文件检查没有通过，备份失败：%1").arg(problem));
        if (QFileInfo::exists(target)) throw AppError(QStringLiteral("文件已存在，备份失败。"));
        if (!QFile::rename(partial, target)) throw AppError(QStringLiteral("无法写入文件 %1，备份失败。").arg(target));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}
} // namespace

QString SuggestedBackupName(const QString& dateFormat) {
    return QStringLiteral("澜川销售管理") + QDate::currentDate().toString(dateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : dateFormat);
}

void BackupDatabase(TfrmData& data, const QString& target) {
    if (QFileInfo::exists(target)) throw AppError(QStringLiteral("文件已存在，备份失败。"));
    if (data.engine() == SqlEngine::PostgreSQL) {
        backupPostgres(data, target);
        return;
    }
    sqlite3* live = handleOf(data);
    // Written under a temporary name first: a failure never leaves half a backup.
    const QString partial = target + QStringLiteral(".part");
    removeLeftover(partial);
    try {
        {
            Handle out;
            openFile(out, partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            // A new file that is thrown away on failure needs no journal of its own while it fills.
            column(out.db, "pragma journal_mode=off");
            column(out.db, "pragma synchronous=off");
            copyDatabase(out.db, live, QStringLiteral("备份"));
            // A backup is one self-contained file: no write-ahead log beside it.
            column(out.db, "pragma journal_mode=delete");
        }
        {
            // Flushed to disk before it takes the real name.
            QFile written(partial);
            if (written.open(QIODevice::ReadWrite)) {
                ::fsync(written.handle());
            }
        }
        if (!checkFile(partial, false).isEmpty()) throw AppError(QStringLiteral("备份文件检查没有通过，备份失败。"));
        if (QFileInfo::exists(target)) throw AppError(QStringLiteral("文件已存在，备份失败。"));
        if (!QFile::rename(partial, target)) throw AppError(QStringLiteral("无法写入文件 %1，备份失败。").arg(target));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

namespace {
QString checkFile(const QString& file, bool thorough) {
    const QFileInfo info(file);
    if (!info.isFile()) return QStringLiteral("文件 %1 不存在。").arg(file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("无法读取文件 %1。").arg(file);
    const QByteArray head = f.read(16);
    if (head.startsWith("PGDMP")) {
        f.close();
        return checkPgDump(file);
    }
    if (head != QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("文件 %1 不是本系统的备份文件（不是数据库文件）。").arg(file);
    f.close();
    try {
        Handle h;
        openFile(h, file, SQLITE_OPEN_READONLY);
        // A file from outside is read through once; a copy just made is only opened and read.
        const QStringList check = column(h.db, thorough ? "pragma integrity_check" : "pragma schema_version");
        if (thorough && check != QStringList{QStringLiteral("ok")})
            return QStringLiteral("文件 %1 已损坏，不能用来还原。").arg(file);
        const QStringList tables = column(h.db, "select upper(name) from sqlite_master where type='table'");
        for (const char* required : kRequiredTables)
            if (!tables.contains(QString::fromLatin1(required).toUpper()))
                return QStringLiteral("文件 %1 不是本系统的备份文件（缺少数据表 %2）。").arg(file, QString::fromLatin1(required));
    } catch (const AppError& e) {
        return QStringLiteral("文件 %1 不是本系统的备份文件：%2").arg(file, e.message());
    }
    return QString();
}
} // namespace

QString CheckBackupFile(const QString& file) { return checkFile(file, true); }

void RemoveBackupLeftovers(const QString& databaseFile) {
    const QFileInfo db(databaseFile);
    const QDir dir = db.absoluteDir();
    const QString pattern = db.fileName() + QStringLiteral(".还原前-*.part");
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString file = dir.filePath(name);
        if (isOwnLeftover(file)) QFile::remove(file);
    }
    for (const QString& name : dir.entryList({pattern + QStringLiteral("-journal")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

namespace {
// pg_restore --clean replaces only what the dump holds. A table the dump lacks (one that a later
// version added after the backup was taken) would keep rows that belong to the replaced data and
// no longer agree with the restored documents; it goes, and the upgrade below makes it again from
// the restored data.
void dropTablesTheDumpLacks(TfrmData& data, const QString& dump) {
    const QStringList kept = PgDumpTables(dump);
    Transaction t(data);
    for (const QString& table : data.tableNames()) {
        if (kept.contains(table.toLower())) continue;
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        data.exec(QStringLiteral("drop table if exists \"%1\" cascade").arg(quoted));
    }
    t.commit();
}

// pg_restore into the database in use, after a safety dump of what it replaces. Others working on
// the data meanwhile would lose their writes or block the replacement, so it waits until they
// have left.
QString restorePostgres(TfrmData& data, TSysParas& paras, const QString& source) {
    const QStringList others = data.otherSessions();
    if (!others.isEmpty())
        throw AppError(QStringLiteral("其他工作站正在使用这个数据库，不能还原：\n%1\n请他们先退出程序，再还原。")
                           .arg(others.join(QLatin1Char('\n'))));
    const QString dataFolder = paras.ProgramFolder.isEmpty() ? QFileInfo(source).absolutePath()
                                                             : QDir(paras.ProgramFolder).absoluteFilePath(QStringLiteral("data"));
    QDir().mkpath(dataFolder);
    const QString stem = QDir(dataFolder).absoluteFilePath(QStringLiteral("postgresql"));
    RemoveBackupLeftovers(stem);
    const QString safety =
        stem + QStringLiteral(".还原前-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
        QStringLiteral(".dump");
    BackupDatabase(data, safety);

    // The program's own connection holds plans of the tables about to be replaced: it goes first
    // and comes back as at start-up.
    const DatabaseLocation location = data.location();
    data.close();
    try {
        PgRestoreFrom(location.connection, source);
    } catch (...) {
        data.open(location);
        throw;
    }
    data.open(location);
    dropTablesTheDumpLacks(data, source);
    PrepareDatabase(data);
    LoadParameters(data, paras);
    return safety;
}
} // namespace

QString RestoreDatabase(TfrmData& data, TSysParas& paras, const QString& source) {
    const bool postgres = data.engine() == SqlEngine::PostgreSQL;
    if (!postgres) RemoveBackupLeftovers(data.databaseFile());
    const QString problem = CheckBackupFile(source);
    if (!problem.isEmpty()) throw AppError(problem);
    if (LooksLikePgDump(source) != postgres)
        throw AppError(postgres ? QStringLiteral("文件 %1 是 SQLite 数据库文件的备份，不能还原到 PostgreSQL 数据库"
                                                 "（SQLite 的数据请用 cosale migrate 迁移）。")
                                      .arg(source)
                                : QStringLiteral("文件 %1 是 PostgreSQL 数据库的备份，不能还原到 SQLite 数据库文件。").arg(source));
    if (postgres) return restorePostgres(data, paras, source);
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(data.databaseFile()).canonicalFilePath())
        throw AppError(QStringLiteral("不能用正在使用的数据库文件还原。"));

    // The data about to be replaced stays beside the database.
    const QString safety = data.databaseFile() + QStringLiteral(".还原前-") +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    BackupDatabase(data, safety);

    {
        Handle in;
        openFile(in, source, SQLITE_OPEN_READONLY);
        // Page copy into the live file under its own lock and journal: it takes whole or not at all.
        copyDatabase(handleOf(data), in.db, QStringLiteral("还原"));
    }
    // As at start-up: the restored file may be from an older version, and its settings are the
    // ones that count now.
    const QString file = data.databaseFile();
    data.close();
    data.open(file);
    PrepareDatabase(data);
    LoadParameters(data, paras);
    return safety;
}
