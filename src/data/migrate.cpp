#include "data/migrate.h"

#include "data/dberror.h"
#include "data/dblocation.h"
#include "data/frmdata.h"
#include "data/homefolder.h"
#include "data/pghandle.h"
#include "data/schema.h"
#include "data/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <charconv>
#include <cmath>
#include <sqlite3.h>
#include <string>

namespace {

// The SQLite file, read-only, inside one read transaction: what is copied and what is compared
// afterwards are the same snapshot even if the program writes meanwhile.
class Source {
public:
    explicit Source(const QString& file) : m_file(file) {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_busy_timeout(m_db, 3000);
        rows("begin");
    }
    ~Source() {
        if (m_db) {
            sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
            sqlite3_close_v2(m_db);
        }
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    [[noreturn]] void fail(const QString& reason) const {
        throw AppError(QStringLiteral("数据库文件 %1 无法读取，没有迁移：%2").arg(m_file, reason));
    }

    // Every row of a statement, each value as text (NULL as a null QString).
    QList<QStringList> rows(const QString& sql) const {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        QList<QStringList> out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int k = 0; k < sqlite3_column_count(st); ++k) {
                if (sqlite3_column_type(st, k) == SQLITE_NULL) row << QString();
                else row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k)));
            }
            out << row;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return out;
    }
    sqlite3* handle() const { return m_db; }

private:
    QString m_file;
    sqlite3* m_db = nullptr;
};

QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace('"', "\"\"") + QLatin1Char('"'); }

struct Table {
    QString name;
    QString createSql;
    QStringList columns;
    qint64 rows = 0;
};

// One value in COPY's text format: \N for NULL, reals in their shortest exact form, texts with
// backslash, tab, newline and carriage return escaped.
void appendValue(std::string& out, sqlite3_stmt* st, int k) {
    switch (sqlite3_column_type(st, k)) {
    case SQLITE_NULL: out += "\\N"; return;
    case SQLITE_INTEGER: {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_column_int64(st, k));
        out.append(buf, r.ptr);
        return;
    }
    case SQLITE_FLOAT: {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, k));
        out.append(buf, r.ptr);
        return;
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
        const int n = sqlite3_column_bytes(st, k);
        for (int i = 0; i < n; ++i) {
            const char c = p[i];
            switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c; break;
            }
        }
        return;
    }
    }
}

QString pgMessage(PGconn* conn, PGresult* r = nullptr) {
    const char* m = r ? PQresultErrorMessage(r) : PQerrorMessage(conn);
    return QString::fromUtf8(m && *m ? m : PQerrorMessage(conn)).trimmed();
}

// Streams one table's rows into COPY on the target's connection.
void copyTable(const Source& source, PGconn* conn, const Table& t, qint64& done, qint64 total,
               const MigrateProgress& progress) {
    QStringList cols;
    for (const QString& c : t.columns) cols << quoted(c.toLower());
    const QByteArray copy = ("copy " + quoted(t.name.toLower()) + "(" + cols.join(',') + ") from stdin").toUtf8();
    PGresult* r = PQexec(conn, copy.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        const QString reason = pgMessage(conn, r);
        PQclear(r);
        throw DbError(QStringLiteral("数据表 %1 无法复制：%2").arg(t.name, reason));
    }
    PQclear(r);

    QStringList select;
    for (const QString& c : t.columns) select << quoted(c);
    const QByteArray sql = ("select " + select.join(',') + " from " + quoted(t.name)).toUtf8();
    sqlite3_stmt* st = nullptr;
    QString readFailure;
    if (sqlite3_prepare_v2(source.handle(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        readFailure = QString::fromUtf8(sqlite3_errmsg(source.handle()));

    std::string buf;
    buf.reserve(1 << 20);
    bool sent = true;
    const int n = int(t.columns.size());
    int rc = SQLITE_DONE;
    while (readFailure.isEmpty() && sent && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int k = 0; k < n; ++k) {
            if (k) buf += '\t';
            appendValue(buf, st, k);
        }
        buf += '\n';
        if (buf.size() >= (1 << 20)) {
            sent = PQputCopyData(conn, buf.data(), int(buf.size())) == 1;
            buf.clear();
        }
        if (++done % 10000 == 0 && progress) progress(t.name, done, total);
    }
    if (readFailure.isEmpty() && rc != SQLITE_ROW && rc != SQLITE_DONE)
        readFailure = QString::fromUtf8(sqlite3_errmsg(source.handle()));
    sqlite3_finalize(st);
    if (sent && !buf.empty()) sent = PQputCopyData(conn, buf.data(), int(buf.size())) == 1;
    // A failed read ends the copy with an error, so the server throws away what came.
    PQputCopyEnd(conn, readFailure.isEmpty() ? nullptr : "source unreadable");
    QString reason;
    while (PGresult* res = PQgetResult(conn)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK && reason.isEmpty()) reason = pgMessage(conn, res);
        PQclear(res);
    }
    if (!readFailure.isEmpty()) source.fail(readFailure);
    if (!sent && reason.isEmpty()) reason = pgMessage(conn);
    if (!reason.isEmpty()) throw DbError(QStringLiteral("数据表 %1 无法复制：%2").arg(t.name, reason));
}

// The relations already in the target's schema; a migration goes only into an empty database.
QStringList existingRelations(TfrmData& target) {
    QStringList names;
    QSqlQuery q = target.exec(QStringLiteral(
        "select c.relname from pg_class c join pg_namespace n on n.oid=c.relnamespace"
        " where n.nspname=current_schema() and c.relkind in ('r','p','v','m','f','S') order by c.relkind, c.relname"));
    while (q.next()) names << q.value(0).toString();
    return names;
}

// Row count and, per numeric column, the sum (exact for integers) and the sum of magnitudes
// (the scale of what a real's rounding may differ by when the engines add in another order).
struct Figures {
    qint64 rows = 0;
    QStringList integerSums;
    QList<double> realSums, realScales;
};

const QStringList kIntegerTypes = {"smallint", "integer", "bigint"};
const QStringList kRealTypes = {"double precision", "real", "numeric"};

// Compares the table on both sides; returns the differences as lines.
QStringList compareTable(const Source& source, TfrmData& target, const Table& t) {
    QStringList integers, reals;
    QSqlQuery types = target.exec(QStringLiteral("select column_name, data_type from information_schema.columns"
                                                 " where table_schema=current_schema() and table_name=?"),
                                  {t.name.toLower()});
    while (types.next()) {
        const QString type = types.value(1).toString();
        if (kIntegerTypes.contains(type)) integers << types.value(0).toString();
        else if (kRealTypes.contains(type)) reals << types.value(0).toString();
    }
    QStringList pgParts{QStringLiteral("count(*)")}, sqliteParts{QStringLiteral("count(*)")};
    for (const QString& c : integers) {
        pgParts << "coalesce(sum(" + quoted(c) + "),0)";
        sqliteParts << "coalesce(sum(" + quoted(c) + "),0)";
    }
    for (const QString& c : reals) {
        pgParts << "coalesce(sum(" + quoted(c) + "),0)" << "coalesce(sum(abs(" + quoted(c) + ")),0)";
        sqliteParts << "total(" + quoted(c) + ")" << "total(abs(" + quoted(c) + "))";
    }
    const QStringList mine = source.rows("select " + sqliteParts.join(',') + " from " + quoted(t.name)).value(0);
    QSqlQuery q = target.exec("select " + pgParts.join(',') + " from " + quoted(t.name.toLower()));
    q.next();
    QStringList differences;
    if (mine.value(0).toLongLong() != q.value(0).toLongLong())
        differences << QStringLiteral("数据表 %1 的行数：SQLite %2 行，PostgreSQL %3 行").arg(t.name, mine.value(0), q.value(0).toString());
    int at = 1;
    for (const QString& c : integers) {
        if (mine.value(at) != q.value(at).toString())
            differences << QStringLiteral("数据表 %1 列 %2 的合计：SQLite %3，PostgreSQL %4")
                               .arg(t.name, c, mine.value(at), q.value(at).toString());
        ++at;
    }
    for (const QString& c : reals) {
        const double a = mine.value(at).toDouble(), b = q.value(at).toDouble();
        const double scale = std::max({1.0, mine.value(at + 1).toDouble(), q.value(at + 1).toDouble()});
        if (std::fabs(a - b) > scale * 1e-9)
            differences << QStringLiteral("数据表 %1 列 %2 的合计：SQLite %3，PostgreSQL %4")
                               .arg(t.name, c, RealFieldText(a), RealFieldText(b));
        at += 2;
    }
    return differences;
}

} // namespace

MigrateResult MigrateHome(const QString& homeIn, const QString& connection, const MigrateProgress& progress) {
    const QString home = PrepareHomeFolder(homeIn);
    const DatabaseLocation from = HomeDatabase(home);
    if (from.engine != SqlEngine::SQLite)
        throw AppError(QStringLiteral("程序文件夹 %1 已经使用 %2，没有要迁移的 SQLite 数据。").arg(home, from.describe()));
    if (!QFileInfo(from.file).isFile())
        throw AppError(QStringLiteral("程序文件夹 %1 里没有数据库文件 %2。").arg(home, from.file));

    // The source first: a damaged file or another program's is refused before the target is
    // touched.
    Source source(from.file);
    const QList<QStringList> check = source.rows(QStringLiteral("pragma quick_check"));
    if (check.size() != 1 || check.first().value(0) != QLatin1String("ok"))
        source.fail(QStringLiteral("文件已损坏（%1）").arg(check.value(0).value(0)));
    QList<Table> tables;
    qint64 total = 0;
    for (const QStringList& row : source.rows(QStringLiteral(
             "select name, sql from sqlite_master where type='table' and name not like 'sqlite%' order by rowid"))) {
        Table t{row.value(0), row.value(1), {}, 0};
        for (const QStringList& column : source.rows("pragma table_info(" + quoted(t.name) + ")")) t.columns << column.value(1);
        t.rows = source.rows("select count(*) from " + quoted(t.name)).value(0).value(0).toLongLong();
        total += t.rows;
        tables << t;
    }
    for (const char* required : {"pisysparameter", "picxGridsetting", "cqsaleshoukuan", "cqsalebill", "cqproduct"}) {
        bool found = false;
        for (const Table& t : tables) found |= t.name.compare(QLatin1String(required), Qt::CaseInsensitive) == 0;
        if (!found)
            throw AppError(QStringLiteral("数据库文件 %1 不是本系统的数据库（缺少数据表 %2），没有迁移。").arg(from.file, QLatin1String(required)));
    }
    QStringList indexes;
    for (const QStringList& row : source.rows(QStringLiteral(
             "select sql from sqlite_master where type='index' and sql is not null order by rowid")))
        indexes << row.value(0);

    TfrmData target;
    target.open(DatabaseLocation::postgres(connection.trimmed()));
    const QStringList existing = existingRelations(target);
    if (!existing.isEmpty()) {
        const bool ours = existing.contains(QStringLiteral("pisysparameter"));
        const QString shown = existing.mid(0, 5).join(QStringLiteral("、")) + (existing.size() > 5 ? QStringLiteral("……") : QString());
        target.close();
        throw AppError(ours ? QStringLiteral("数据库 %1 里已经有本系统的数据（%2），没有迁移，什么也没有写入。"
                                             "迁移只能迁入空的数据库。")
                                  .arg(connection, shown)
                            : QStringLiteral("数据库 %1 不是空的（已有 %2），没有迁移，什么也没有写入。迁移只能迁入空的数据库。")
                                  .arg(connection, shown));
    }
    PGconn* conn = PostgresHandle(target);
    if (!conn) throw DbError(QStringLiteral("数据库连接不可用。"));

    MigrateResult result;
    {
        Transaction tx(target);
        const SqlDialect& dialect = target.dialect();
        for (const QString& sql : dialect.schemaPreamble()) target.exec(sql);
        // Tables first and their rows, then what makes loading slow when it is there already:
        // indexes, and the triggers that move identity numbering past a key a row brings.
        QStringList afterRows;
        for (const Table& t : tables) {
            const QStringList ddl = dialect.ddl(t.createSql);
            try {
                target.exec(ddl.value(0));
            } catch (const DbError& e) {
                throw DbError(QStringLiteral("数据表 %1 无法在 PostgreSQL 上建立：%2").arg(t.name, e.message()), e.statement());
            }
            afterRows << ddl.mid(1);
        }
        qint64 done = 0;
        if (progress) progress(QString(), 0, total);
        for (const Table& t : tables) copyTable(source, conn, t, done, total, progress);
        if (progress) progress(QString(), done, total);
        for (const QString& sql : indexes) target.exec(sql);
        for (const QString& sql : afterRows) target.exec(sql);
        QSqlQuery identities = target.exec(QStringLiteral("select table_name, column_name from information_schema.columns"
                                                          " where table_schema=current_schema() and is_identity='YES'"));
        QStringList catchUps;
        while (identities.next())
            catchUps << dialect.identityCatchUp(identities.value(0).toString(), identities.value(1).toString());
        for (const QString& sql : catchUps) target.exec(sql);

        QStringList differences;
        for (const Table& t : tables) differences << compareTable(source, target, t);
        if (!differences.isEmpty())
            throw AppError(QStringLiteral("迁移后核对不一致，已全部撤销，数据库 %1 没有写入任何数据：\n%2")
                               .arg(connection, differences.join(QLatin1Char('\n'))));
        // A file from an older version arrives with its older layout; the upgrade of every start
        // brings it up to date, inside the same transaction.
        PrepareDatabase(target);
        tx.commit();
        result.tables = int(tables.size());
        result.rows = done;
    }
    target.close();
    StoreConnection(home, connection.trimmed());
    result.message = QStringLiteral("已把 %1 个数据表、%2 行数据迁移到 PostgreSQL 数据库 %3，逐表核对行数和数值列合计一致；"
                                    "程序文件夹 %4 已改用该数据库（原来的 SQLite 文件保留不动）。")
                         .arg(result.tables)
                         .arg(result.rows)
                         .arg(connection.trimmed(), home);
    return result;
}
