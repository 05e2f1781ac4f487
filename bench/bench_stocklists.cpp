// The stock query and the stock summary on 1,000,000 stock bill lines (5 years, 20,000 products,
// 10 warehouses), each beside the same grouped statement run by the sqlite3 command-line shell on
// the same file, in one run. The summary also reports the program's peak memory while it runs.
#include "benchdata.h"
#include "benchshell.h"
#include "common/gridmodel.h"
#include "common/listfill.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "stock/stockquery.h"
#include "stock/stockreport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <fstream>
#include <string>

namespace {
const QDate kFrom(2025, 6, 1), kTo(2025, 6, 30);

const QString& home() {
    static QTemporaryDir dir;
    static const QString path = MakeHome(dir, [](TfrmData& d) { FillStockYears(d); });
    return path;
}

QString dbFile() { return home() + "/data/cosale.db"; }

OpenedHome& opened() {
    static OpenedHome o(home());
    return o;
}

QString literalSql(const ListSpec& spec) { return LiteralSql(spec.sql, spec.binds); }
double shellMs(const QString& sql) { return ShellMs(dbFile(), sql); }

long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Each iteration runs the program's fill and then the shell on the same statement, so that both
// see the same load of the machine; the counters give the best and the median of each and their
// ratios.
void sideBySide(benchmark::State& state, const ListSpec& spec, bool memory) {
    const QString sql = literalSql(spec);
    std::vector<double> program, shell;
    GridModel grid;
    if (memory) std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        FillList(grid, spec, opened().data);
        program.push_back(double(t.nsecsElapsed()) / 1e6);
        const double s = shellMs(sql);
        if (s < 0) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        shell.push_back(s);
    }
    state.counters["program_ms"] = Best(program);
    state.counters["shell_ms"] = Best(shell);
    state.counters["ratio_best"] = Best(program) / Best(shell);
    state.counters["ratio_median"] = Median(program) / Median(shell);
    state.counters["rows"] = grid.rowCountAll() - 2;
    if (memory) state.counters["peak_MB"] = double(peakKb()) / 1024;
    std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("shell statement: ") + sql));
}

void BM_StockQueryOption0(benchmark::State& state) {
    sideBySide(state, StockQuerySpec(StockQueryOptions{}, opened().paras), false);
}
void BM_StockSummaryOneMonth(benchmark::State& state) {
    sideBySide(state, StockSummarySpec(kFrom, kTo, true, opened().paras), true);
}

BENCHMARK(BM_StockQueryOption0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StockSummaryOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    home(); // the data is made once, before any timing
    opened();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
