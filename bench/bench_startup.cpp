// Start-up (connection, upgrade, parameters) must not grow with the data: InitSystem on a home
// holding 200,000 products and 1,000,000 stock bill lines beside the same on a new home.
#include "benchdata.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The directory and path are made on first call and kept for the run; the home is freshly
// initialised and holds no filled rows.
const QString& emptyHome() {
    static QTemporaryDir dir;
    static const QString path = MakeHome(dir);
    return path;
}

// All products go in one transaction; FClassID cycles 1..50.
void addProducts(TfrmData& d, int count) {
    Transaction tx(d);
    QSqlQuery q(d.database());
    q.prepare("insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FGuige,FUnit,FFactoryPrice)"
              "values(?,?,?,?,?,?,?,?)");
    for (int i = 1; i <= count; ++i) {
        q.addBindValue(i);
        q.addBindValue(i % 50 + 1);
        q.addBindValue(QStringLiteral("P%1").arg(i));
        q.addBindValue(QStringLiteral("电力电缆"));
        q.addBindValue(QStringLiteral("YJV-%1").arg(i % 300));
        q.addBindValue(QStringLiteral("3*%1+1*%2").arg(i % 400).arg(i % 97));
        q.addBindValue(QStringLiteral("米"));
        q.addBindValue(12.5 + i % 100);
        MustExec(q);
    }
    tx.commit();
}

// Filled once per run, from main before any timing, and closed after its WAL is checkpointed into
// the file.
const QString& fullHome() {
    static QTemporaryDir dir;
    static const QString path = MakeHome(dir, [](TfrmData& d) {
        addProducts(d, 200000);
        FillStockLines(d, 1000000);
    });
    return path;
}

// Each iteration runs the whole start-up on the home and closes it again, so every iteration
// starts from a closed connection.
void runInitSystem(benchmark::State& state, const QString& home) {
    TfrmData d;
    TSysParas p;
    for (auto _ : state) {
        InitSystem(d, p, home);
        // Keeps the compiler from discarding the loaded parameters.
        benchmark::DoNotOptimize(p.LoginUserName);
        d.close();
    }
}

void BM_InitSystem_EmptyDatabase(benchmark::State& state) { runInitSystem(state, emptyHome()); }
void BM_InitSystem_LargeDatabase(benchmark::State& state) {
    {
        TfrmData d;
        TSysParas p;
        InitSystem(d, p, fullHome());
        // Checked on its own connection, closed before timing, so the check's work stays out of
        // the figures.
        const bool full = HoldsRows(state, d, "cqproduct", 200000) && HoldsRows(state, d, "cqstockbill", 1000000);
        d.close();
        if (!full) return;
    }
    runInitSystem(state, fullHome());
}

// No fixed count: iterations repeat until at least two seconds are measured.
BENCHMARK(BM_InitSystem_EmptyDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InitSystem_LargeDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { fullHome(); });
}
