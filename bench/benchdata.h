#pragma once

// Bulk rows for the benchmarks that need a large database.

#include "data/dblocation.h"
#include "data/frmdata.h"
#include "data/migrate.h"
#include "data/sysparas.h"
#include "data/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>
#include <stdexcept>

// A benchmark over a table that does not hold the rows it was filled with times nothing: it stops
// with an error instead of reporting a figure.
inline bool HoldsRows(benchmark::State& state, TfrmData& d, const QString& table, qint64 rows) {
    const qint64 n = d.scalar("select count(*) from " + table).toLongLong();
    if (n >= rows) return true;
    state.SkipWithError(QStringLiteral("%1 holds %2 rows, not %3").arg(table).arg(n).arg(rows).toStdString().c_str());
    return false;
}

// Runs a prepared insert; a failed one ends the fill instead of leaving the table short.
inline void MustExec(QSqlQuery& q) {
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
}

// `count` quote lines, 20 per quote, of 300 models and 400 specs over 900 customers; `name` the
// product name of every line (none when empty).
inline void FillQuoteLines(TfrmData& d, int count, const QString& name = QString()) {
    Transaction tx(d);
    QSqlQuery q(d.database());
    q.prepare("insert into cqsalequote(FInterID,FEntryID,fbillno,FDate,fcs,fname,fxinghao,fguige,fqty,fprice,famount,funit)"
              "values(?,?,?,?,?,?,?,?,?,?,?,'米')");
    for (int i = 0; i < count; ++i) {
        const int inter = i / 20 + 1;
        q.addBindValue(inter);
        q.addBindValue(i % 20 + 1);
        q.addBindValue(QStringLiteral("BJ%1").arg(inter, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("2025-%1-01").arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("客户%1").arg(inter % 900));
        q.addBindValue(name.isEmpty() ? QVariant() : QVariant(name));
        q.addBindValue(QStringLiteral("YJV-%1").arg(i % 300));
        q.addBindValue(QStringLiteral("3*%1").arg(i % 400));
        q.addBindValue(100.0);
        q.addBindValue(25.0);
        q.addBindValue(2500.0);
        MustExec(q);
    }
    tx.commit();
}

// `count` stock bill lines, ten per bill, in- and out-stock bills alternating.
inline void FillStockLines(TfrmData& d, int count) {
    Transaction tx(d);
    QSqlQuery q(d.database());
    q.prepare("insert into cqstockbill(FInterID,FEntryID,ftype,fbillno,FDate,fstock,fbianma,Fname,fxinghao,"
              "fguige,fqty,funit,fprice,famount)values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < count; ++i) {
        const int inter = i / 10 + 1;
        const int type = inter % 2 + 1;
        const double qty = type == 1 ? 100 : -50;
        q.addBindValue(inter);
        q.addBindValue(i % 10 + 1);
        q.addBindValue(type);
        q.addBindValue(QStringLiteral("JC%1").arg(inter, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("2025-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("成品仓"));
        q.addBindValue(QStringLiteral("P%1").arg(i % 200000 + 1));
        q.addBindValue(QStringLiteral("电力电缆"));
        q.addBindValue(QStringLiteral("YJV-%1").arg(i % 300));
        q.addBindValue(QStringLiteral("3*%1+1*%2").arg(i % 400).arg(i % 97));
        q.addBindValue(qty);
        q.addBindValue(QStringLiteral("米"));
        q.addBindValue(30.0);
        q.addBindValue(qty * 30.0);
        MustExec(q);
    }
    tx.commit();
}

// 100,000 sale bills of ten lines (1,000,000 lines) over 2025, 2,000 customers; every 50th bill
// carries a memo with a tab in it.
inline void FillSaleLines(TfrmData& d) {
    constexpr int kBills = 100000, kLines = 10;
    const QDate start(2025, 1, 1);
    Transaction tx(d);
    QSqlQuery q(d.database());
    q.prepare("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,Fname,fxinghao,fguige,fqty,funit,"
              "fprice,famount,FGRCB,fzhidan,fmemo)values(?,?,?,?,?,?,'电力电缆',?,?,?,'米',?,?,?,'管理员',?)");
    for (int b = 0; b < kBills; ++b)
        for (int l = 1; l <= kLines; ++l) {
            const double qty = 100 + (b + l) % 400, price = 5 + (b * 7 + l) % 60 + 0.25;
            for (const QVariant& v : QVariantList{b + 1, l, QStringLiteral("XS%1").arg(b + 1, 7, 10, QLatin1Char('0')),
                                                  start.addDays(b * 365 / kBills).toString(QStringLiteral("yyyy-MM-dd")),
                                                  QStringLiteral("客户%1").arg(b % 2000), QStringLiteral("HT%1").arg(b / 10),
                                                  QStringLiteral("YJV-%1").arg((b + l) % 200), QStringLiteral("3*%1+1*%2").arg(l).arg(b % 7),
                                                  qty, price, qty * price, price * 0.8,
                                                  b % 50 ? QVariant(QString()) : QVariant(QStringLiteral("加急\t送货"))})
                q.addBindValue(v);
            MustExec(q);
        }
    tx.commit();
}

// A firm's stock over five years (2021-2025): 20,000 products, 10 warehouses, 50 lines a product
// (1,000,000 in all). Each product takes in 18 reels of 1,000 m; the first 16 go out in two halves,
// so two reels a product stay in stock. A product has a line about every 36 days. `reels` and
// `kept` change the reels a product takes in and keeps.
inline void FillStockYears(TfrmData& d, int products = 20000, int reels = 18, int kept = 2) {
    static const char* const names[] = {"电力电缆", "控制电缆", "布电线", "橡套电缆", "架空绝缘电缆"};
    static const char* const colours[] = {"黑", "红", "黄", "绿", "蓝", "白"};
    static const char* const packs[] = {"木轴", "铁木轴", "盘"};
    const QDate start(2021, 1, 1);
    Transaction tx(d);
    QSqlQuery q(d.database());
    q.prepare("insert into cqstockbill(FInterID,FEntryID,ftype,fbillno,FDate,fstock,fbianma,Fname,fxinghao,fguige,"
              "fqty,funit,fprice,famount,fcolor,fpack,fbatchno,fstockplace)values(?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int inter = 0;
    for (int p = 0; p < products; ++p) {
        const double price = 10 + p % 50;
        int line = 0;
        auto add = [&](int type, int reel, double qty) {
            ++inter;
            q.addBindValue(inter);
            q.addBindValue(type);
            q.addBindValue(QStringLiteral("%1%2").arg(type == 1 ? "RK" : "CK").arg(inter, 7, 10, QLatin1Char('0')));
            q.addBindValue(start.addDays(line * 36 + p % 36).toString(QStringLiteral("yyyy-MM-dd")));
            q.addBindValue(QStringLiteral("仓库%1").arg(p % 10 + 1));
            q.addBindValue(QStringLiteral("P%1").arg(p + 1));
            q.addBindValue(QString::fromUtf8(names[p % 5]));
            q.addBindValue(QStringLiteral("YJV-%1").arg(p % 200));
            q.addBindValue(QStringLiteral("3*%1+1*%2").arg(p / 200 + 1).arg(p % 7 + 1));
            q.addBindValue(qty);
            q.addBindValue(QStringLiteral("米"));
            q.addBindValue(price);
            q.addBindValue(qty * price);
            q.addBindValue(QString::fromUtf8(colours[p % 6]));
            q.addBindValue(QString::fromUtf8(packs[p % 3]));
            q.addBindValue(QStringLiteral("P%1").arg(reel + 1, 3, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("A%1").arg(p % 5 + 1));
            q.exec();
            ++line;
        };
        for (int reel = 0; reel < reels; ++reel) {
            add(1, reel, 1000);
            if (reel < reels - kept) {
                add(2, reel, -500);
                add(2, reel, -500);
            }
        }
    }
    tx.commit();
}

// A home with the delivered database in `dir`, filled by `fill` (if any), checkpointed into the
// database file and closed; returns its path.
inline QString MakeHome(const QTemporaryDir& dir, const std::function<void(TfrmData&)>& fill = {}) {
    TfrmData d;
    TSysParas p;
    InitSystem(d, p, dir.path());
    if (fill) fill(d);
    d.exec("pragma wal_checkpoint(truncate)");
    d.close();
    return dir.path();
}

// A home filled once per run and opened. Filling a large one takes longer than timing it: with
// COSALE_BENCH_HOME set, the filled database is kept in $COSALE_BENCH_HOME/<name> and later runs
// take it from there (delete the folder after changing the fill).
inline QString KeptHome(const QTemporaryDir& dir, const QString& name, const std::function<void(TfrmData&)>& fill) {
    const QString root = qEnvironmentVariable("COSALE_BENCH_HOME");
    if (root.isEmpty()) return MakeHome(dir, fill);
    const QString kept = root + QLatin1Char('/') + name;
    if (QFile::exists(kept + "/data/cosale.db")) return kept;
    QTemporaryDir fresh;
    MakeHome(fresh, fill);
    QDir().mkpath(kept + "/data");
    QFile::copy(fresh.path() + "/data/cosale.db", kept + "/data/cosale.db");
    return kept;
}
// The PostgreSQL server of the second pass of a benchmark program (libpq keywords for its
// maintenance database, e.g. "dbname=postgres"; host, port, user and password from the PG*
// variables). scripts/bench starts a throw-away one when none is named.
inline QString BenchPostgresServer() { return qEnvironmentVariable("COSALE_BENCH_POSTGRES").trimmed(); }

struct FilledHome;
inline std::vector<FilledHome*>& FilledHomes() {
    static std::vector<FilledHome*> homes;
    return homes;
}

// A filled home opened on a data module of its own. In the PostgreSQL pass `data` is the same
// data migrated into a database of the server (kept there as cosale_bench_<name> between runs,
// like COSALE_BENCH_HOME keeps the file: drop it after changing the fill); `sqlite` stays open on
// the file for benchmarks that time both engines side by side.
struct FilledHome {
    QTemporaryDir dir;
    QString name;
    QString path;
    TfrmData data;
    TSysParas paras;
    TfrmData sqlite;
    FilledHome(const QString& name, const std::function<void(TfrmData&)>& fill) : name(name), path(KeptHome(dir, name, fill)) {
        InitSystem(data, paras, path);
        sqlite.open(dbFile());
        FilledHomes().push_back(this);
    }
    QString dbFile() const { return path + "/data/cosale.db"; }

    void usePostgres(const QString& server) {
        const QString dbname = QStringLiteral("cosale_bench_") + QString(name).replace('-', '_');
        const QString connection = server + QStringLiteral(" dbname=") + dbname;
        TfrmData admin;
        admin.open(DatabaseLocation::postgres(server));
        const bool kept = admin.scalar("select count(*) from pg_database where datname=?", {dbname}).toInt() > 0;
        if (!kept) {
            // Filled under another name and renamed when complete: a run stopped half-way leaves
            // nothing that a later run would take for the kept data.
            const QString filling = dbname + QStringLiteral("_filling");
            admin.exec("drop database if exists " + filling + " with (force)");
            admin.exec("create database " + filling);
            QTemporaryDir copy;
            QDir().mkpath(copy.path() + "/data");
            QFile::copy(dbFile(), copy.path() + "/data/cosale.db");
            MigrateHome(copy.path(), server + QStringLiteral(" dbname=") + filling);
            admin.exec("alter database " + filling + " rename to " + dbname);
        }
        admin.close();
        data.open(DatabaseLocation::postgres(connection));
        if (!kept) data.exec("analyze");
    }
};

// The main of a benchmark program; `prepare` makes its data before any timing. With a PostgreSQL
// server named, the benchmarks over filled homes run a second time with the homes' data on it
// (the side-by-side yardstick then is psql).
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {}) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (prepare) prepare();
    std::fprintf(stderr, "== SQLite\n");
    {
        // A reporter per pass: the library's own default one does not survive a second run.
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    const QString server = BenchPostgresServer();
    if (!server.isEmpty() && !FilledHomes().empty()) {
        for (FilledHome* h : FilledHomes()) h->usePostgres(server);
        std::fprintf(stderr, "== PostgreSQL\n");
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}
