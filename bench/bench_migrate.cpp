// Moving a firm's data to PostgreSQL: `migrate` of a home holding 1,000,000 sale bill lines
// (100,000 bills of ten lines) beside psql loading the same rows from CSV files with \copy into
// the same empty tables (the migrated database's own schema: tables, indexes, triggers), each into
// a new database per iteration. Needs a PostgreSQL server (COSALE_BENCH_POSTGRES, which
// scripts/bench provides).
#include "benchdata.h"
#include "sidebyside.h"
#include "data/dblocation.h"
#include "data/migrate.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>

namespace {

QString home() {
    static QTemporaryDir dir;
    static const QString path = KeptHome(dir, QStringLiteral("migrate"), FillSaleLines);
    return path;
}

bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    if (!out) p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    if (out) *out = p.readAllStandardOutput();
    return true;
}

void BM_Migrate1MSaleLinesBesidePsqlCopy(benchmark::State& state) {
    const QString server = BenchPostgresServer();
    if (server.isEmpty()) {
        state.SkipWithError("needs COSALE_BENCH_POSTGRES (scripts/bench starts a server)");
        return;
    }
    QTemporaryDir work;
    TfrmData admin;
    admin.open(DatabaseLocation::postgres(server));
    const auto fresh = [&](const QString& name) -> QString {
        admin.exec("drop database if exists " + name + " with (force)");
        admin.exec("create database " + name);
        return server + " dbname=" + name;
    };
    StoreConnection(home(), QString());

    // The yardstick's files, made once: every table as CSV, and the schema migrate makes.
    const QString first = fresh(QStringLiteral("cosale_bench_migrate_a"));
    MigrateHome(home(), first);
    StoreConnection(home(), QString());
    const QString schema = work.filePath("schema.sql");
    if (!run("pg_dump", {"--schema-only", "--no-owner", "--file=" + schema, "--dbname=" + first})) {
        state.SkipWithError("pg_dump failed");
        return;
    }
    QString copies;
    {
        TfrmData source;
        source.open(home() + "/data/cosale.db");
        for (const QString& t : source.tableNames()) {
            if (t.startsWith("sqlite")) continue;
            const QString csv = work.filePath(t + ".csv");
            QProcess p;
            p.setStandardOutputFile(csv);
            p.start("sqlite3", {"-csv", home() + "/data/cosale.db", "select * from \"" + t + "\""});
            p.waitForFinished(-1);
            copies += "\\copy " + t.toLower() + " from '" + csv + "' csv\n";
        }
        source.close();
    }
    QFile script(work.filePath("copy.sql"));
    script.open(QIODevice::WriteOnly);
    script.write(("begin;\n" + copies + "commit;\n").toUtf8());
    script.close();

    std::vector<double> program, shell;
    for (auto _ : state) {
        const QString a = fresh(QStringLiteral("cosale_bench_migrate_a"));
        const QString b = fresh(QStringLiteral("cosale_bench_migrate_b"));
        if (!run("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", b, "-f", schema})) {
            state.SkipWithError("psql could not make the tables");
            return;
        }
        QElapsedTimer t;
        t.start();
        const MigrateResult r = MigrateHome(home(), a);
        program.push_back(double(t.nsecsElapsed()) / 1e6);
        StoreConnection(home(), QString());
        t.restart();
        if (!run("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", b, "-f", script.fileName()})) {
            state.SkipWithError("psql \\copy failed");
            return;
        }
        shell.push_back(double(t.nsecsElapsed()) / 1e6);
        state.counters["rows"] = double(r.rows);
    }
    admin.exec("drop database if exists cosale_bench_migrate_a with (force)");
    admin.exec("drop database if exists cosale_bench_migrate_b with (force)");
    admin.close();
    state.counters["migrate_ms"] = Best(program);
    state.counters["psql_copy_ms"] = Best(shell);
    state.counters["ratio_best"] = Best(program) / Best(shell);
    state.counters["ratio_median"] = Median(program) / Median(shell);
}

BENCHMARK(BM_Migrate1MSaleLinesBesidePsqlCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { home(); });
}
