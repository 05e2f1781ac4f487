// A backup of a database holding 1,000,000 stock bill lines beside a plain copy of the file.
#include "benchdata.h"
#include "data/backup.h"
#include "data/frmdata.h"
#include "data/sysparas.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString& home() {
    static QTemporaryDir dir;
    static const QString path = MakeHome(dir, [](TfrmData& d) { FillStockLines(d, 1000000); });
    return path;
}

void BM_Backup(benchmark::State& state) {
    TfrmData d;
    TSysParas p;
    InitSystem(d, p, home());
    if (!HoldsRows(state, d, "cqstockbill", 1000000)) return;
    const QString target = home() + "/backup.QUMOX";
    for (auto _ : state) {
        QFile::remove(target);
        BackupDatabase(d, target);
    }
    state.counters["MB"] = double(QFile(target).size()) / (1024 * 1024);
    d.close();
}

void BM_PlainFileCopy(benchmark::State& state) {
    const QString source = home() + "/data/cosale.db";
    const QString target = home() + "/copy.db";
    for (auto _ : state) {
        QFile::remove(target);
        QFile::copy(source, target);
    }
    state.counters["MB"] = double(QFile(target).size()) / (1024 * 1024);
}

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { home(); });
}
