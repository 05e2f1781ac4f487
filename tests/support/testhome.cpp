/*
 * Gives each test a fresh home folder on SQLite, or on a PostgreSQL database of its own when
 * COSALE_TEST_POSTGRES names a server. PostgreSQL databases are cloned from a template. The
 * template is built once per server under an advisory lock, and each clone is dropped again in
 * TearDown. The file also runs the built program offscreen, makes either engine refuse chosen
 * writes through triggers, and dumps a database's layout and rows as text for before-and-after
 * comparisons.
 */
#include "testhome.h"

#include "print/printers.h"

#include "data/dblocation.h"
#include "data/dberror.h"
#include "data/dialect.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace TestEngine {
namespace {
QString server() {
    // An empty value selects SQLite, which is what postgres() tests.
    const QString s = qEnvironmentVariable("COSALE_TEST_POSTGRES").trimmed();
    return s;
}

QString connectionTo(const QString& dbname) { return server() + QStringLiteral(" dbname=") + dbname; }

// The server's maintenance connection, for creating and dropping databases.
TfrmData& admin() {
    // The maintenance connection lives for the whole process and is reopened if it was closed. A
    // failure to open is rethrown with a message naming the variable.
    static TfrmData* data = nullptr;
    if (!data) data = new TfrmData;
    if (!data->isOpen()) {
        try {
            data->open(DatabaseLocation::postgres(server()));
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("PostgreSQL test server unreachable (COSALE_TEST_POSTGRES=%1; run the tests "
                                          "through scripts/test, which starts one): %2")
                               .arg(server(), e.message()));
        }
    }
    return *data;
}

const char* const kTemplate = "cosale_template";

// The process id, a per-process counter and a random number keep names apart both within one
// program and across programs started together. The "cosale_t" prefix is what dropDatabase
// requires before dropping.
QString newName() {
    static QAtomicInt counter;
    return QStringLiteral("cosale_t%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// The template is made once per server; test programs that start together wait for the first.
void ensureTemplate() {
    // done is per process. The advisory lock makes other processes wait while the first one builds
    // the template, and they then find it by name.
    static bool done = false;
    if (done) return;
    TfrmData& a = admin();
    a.exec(QStringLiteral("select pg_advisory_lock(20260)"));
    try {
        if (!a.scalar(QStringLiteral("select 1 from pg_database where datname=?"), {QString::fromLatin1(kTemplate)}).isValid()) {
            // The template is built under a throwaway name and renamed only when complete, so a
            // half-built database is never found under the template name.
            const QString building = newName();
            a.exec("create database " + building);
            {
                QTemporaryDir home;
                StoreConnection(home.path(), connectionTo(building));
                TfrmData data;
                TSysParas paras;
                InitSystem(data, paras, home.path());
                // Tests read a column's values as one text the way SQLite writes it (group_concat).
                data.exec(QStringLiteral(
                    "create function test_concat(acc text, v anynonarray, sep text) returns text language sql immutable as"
                    " $$ select case when v is null then acc when acc is null then v::text else acc || sep || v::text end $$"));
                data.exec(QStringLiteral(
                    "create function test_concat(acc text, v anynonarray) returns text language sql immutable as"
                    " $$ select test_concat(acc, v, ',') $$"));
                data.exec(QStringLiteral("create aggregate group_concat(anynonarray) (sfunc = test_concat, stype = text)"));
                data.exec(QStringLiteral("create aggregate group_concat(anynonarray, text) (sfunc = test_concat, stype = text)"));
                // The connection is closed before the rename, because PostgreSQL refuses to rename
                // a database that still has sessions.
                data.close();
            }
            a.exec("alter database " + building + " rename to " + QString::fromLatin1(kTemplate));
        }
    } catch (...) {
        a.exec(QStringLiteral("select pg_advisory_unlock(20260)"));
        throw;
    }
    a.exec(QStringLiteral("select pg_advisory_unlock(20260)"));
    done = true;
}
} // namespace

bool postgres() { return !server().isEmpty(); }

QString createDatabase() {
    ensureTemplate();
    const QString name = newName();
    admin().exec("create database " + name + " template " + QString::fromLatin1(kTemplate));
    return connectionTo(name);
}

QString createEmptyDatabase() {
    const QString name = newName();
    admin().exec("create database " + name);
    return connectionTo(name);
}

void dropDatabase(const QString& connection) {
    // The name is the text after the last "dbname=". Only names starting with cosale_t are
    // dropped, and with (force) ends any sessions still open on the database.
    const QString name = connection.section(QStringLiteral("dbname="), -1).trimmed();
    if (name.startsWith(QLatin1String("cosale_t"))) admin().exec("drop database if exists " + name + " with (force)");
}

QString prepareHome(const QString& home) {
    // On SQLite nothing is stored and the empty result makes TearDown drop nothing.
    if (!postgres()) return QString();
    const QString connection = createDatabase();
    StoreConnection(home, connection);
    return connection;
}
} // namespace TestEngine

void HomeTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    SetMessageService(&messages);
    // A workstation's default printer would take the prints the tests read back from the PDF
    // writer: every test starts on the PDF writer with no file chosen yet; a test that wants a
    // system queue selects it itself.
    SelectPrinter(QString::fromUtf8(kPdfPrinterName));
    // The connection is written into the home before InitSystem opens it.
    m_pgConnection = TestEngine::prepareHome(m_dir.path());
    InitSystem(frmData(), SysParas(), m_dir.path());
}

void HomeTest::TearDown() {
    // The data module is closed before its database is dropped.
    frmData().close();
    SetMessageService(nullptr);
    if (!m_pgConnection.isEmpty()) TestEngine::dropDatabase(m_pgConnection);
}

ProcessResult RunCosale(const QStringList& args, int timeoutMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(COSALE_BINARY), args);
    ProcessResult r;
    // On timeout the process is killed and waited for. exitCode stays -1 and err reads "timed
    // out".
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    // A crash is reported as exit code -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

void RefuseWrites(TfrmData& data, const QString& name, const QString& table, const QString& event,
                  const QString& condition, const QString& message) {
    // SQLite aborts from the trigger body with the condition in a WHEN clause. PostgreSQL needs a
    // plpgsql function plus a row-level trigger with the condition in parentheses. The message is
    // placed inside single quotes, so it must contain none itself.
    if (data.engine() == SqlEngine::SQLite) {
        data.exec("create trigger " + name + " before " + event + " on " + table +
                  (condition.isEmpty() ? QString() : " when " + condition) + " begin select raise(abort, '" + message +
                  "'); end");
        return;
    }
    data.exec("create function " + name + "_fn() returns trigger language plpgsql as $$ begin raise exception '" + message +
              "'; end $$");
    data.exec("create trigger " + name + " before " + event + " on " + table + " for each row" +
              (condition.isEmpty() ? QString() : " when (" + condition + ")") + " execute function " + name + "_fn()");
}

void AllowWrites(TfrmData& data, const QString& name, const QString& table) {
    if (data.engine() == SqlEngine::SQLite) {
        data.exec("drop trigger " + name);
        return;
    }
    // The trigger is dropped before the function it calls.
    data.exec("drop trigger " + name + " on " + table);
    data.exec("drop function " + name + "_fn()");
}

QString DumpDatabase(TfrmData& data) {
    QString out;
    const bool sqlite = data.engine() == SqlEngine::SQLite;
    // SQLite lists its schema from sqlite_master. PostgreSQL lists each column's type and default,
    // followed by the index definitions.
    QSqlQuery schema = data.exec(
        sqlite ? QStringLiteral("select type,name,sql from sqlite_master order by type,name")
               : QStringLiteral("select 'column', table_name || '.' || column_name, data_type || ' ' ||"
                                " coalesce(column_default,'') from information_schema.columns"
                                " where table_schema=current_schema() order by 1,2"));
    while (schema.next())
        out += schema.value(0).toString() + ' ' + schema.value(1).toString() + ": " + schema.value(2).toString() + '\n';
    if (!sqlite) {
        QSqlQuery indexes = data.exec(QStringLiteral("select indexdef from pg_indexes where schemaname=current_schema() order by 1"));
        while (indexes.next()) out += indexes.value(0).toString() + '\n';
    }
    QStringList tables = data.tableNames();
    tables.sort();
    for (const QString& t : tables) {
        if (t.startsWith(QLatin1String("sqlite_"))) continue;
        out += "== " + t + '\n';
        // Rows come in storage order (rowid or ctid), and NULL prints as <null>, so it differs
        // from empty text.
        QSqlQuery q = data.exec("select * from " + t + (sqlite ? " order by rowid" : " order by ctid"));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out += cells.join('|') + '\n';
        }
    }
    return out;
}
