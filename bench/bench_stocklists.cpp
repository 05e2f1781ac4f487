// The stock query, the stock summary and the stock bill list for a year on 1,000,000 stock bill
// lines (5 years, 20,000 products, 10 warehouses), each beside the same grouped statement run by
// the sqlite3 command-line shell on the same file, in one run. The summary also reports the program's peak memory while it runs.
#include "benchdata.h"
#include "sidebyside.h"
#include "common/gridmodel.h"
#include "common/listfill.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "stock/stockbillkind.h"
#include "stock/stockbilllist.h"
#include "stock/stockquery.h"
#include "stock/stockreport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <fstream>
#include <string>

namespace {
const QDate kFrom(2025, 6, 1), kTo(2025, 6, 30);

FilledHome& home() {
    static FilledHome h(QStringLiteral("stocklists"), [](TfrmData& d) { FillStockYears(d); });
    return h;
}

void BM_StockQueryOption0(benchmark::State& state) {
    SideBySide(state, home().data, home().dbFile(), StockQuerySpec(StockQueryOptions{}, home().paras), false);
}
void BM_StockSummaryOneMonth(benchmark::State& state) {
    SideBySide(state, home().data, home().dbFile(), StockSummarySpec(kFrom, kTo, true, home().paras), true);
}

// The in-stock bills of one year (80,000 one-line bills of the five years' data).
void BM_StockBillListOneYear(benchmark::State& state) {
    SideBySide(state, home().data, home().dbFile(), StockBillListSpec(InStockBillKind(), QDate(2025, 1, 1), QDate(2025, 12, 31), home().paras),
               false);
}

BENCHMARK(BM_StockQueryOption0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StockSummaryOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StockBillListOneYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { home(); });
}
