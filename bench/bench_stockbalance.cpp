// Stock on hand kept as balances, on 1,000,000 stock bill lines of 40,000 products (nine reels a
// product taken in, eight of them used up, so 40,000 reels in stock and 360,000 balance rows):
// - the stock query (option 0) read from the balances, beside the same list summed from the lines
//   by the engine's shell on the same data;
// - a 200-line in-stock bill saved with the triggers that keep the balances, beside the same save
//   on a copy of the database without them.
#include "benchdata.h"
#include "sidebyside.h"
#include "data/frmdata.h"
#include "data/stockbalance.h"
#include "data/sysparas.h"
#include "documents/documentmodel.h"
#include "stock/stockbillkind.h"
#include "stock/stockquery.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kProducts = 40000;

FilledHome& home() {
    static FilledHome h(QStringLiteral("stockbalance"), [](TfrmData& d) { FillStockYears(d, kProducts, 9, 1); });
    return h;
}

void BM_StockQueryOption0_BalancesVsLedgerShell(benchmark::State& state) {
    StockQueryOptions ledger;
    ledger.fromLedger = true;
    SideBySide(state, home().data, home().dbFile(), StockQuerySpec(StockQueryOptions{}, home().paras), false, {},
               LiteralSql(StockQuerySpec(ledger, home().paras)));
}

// 200 lines onto reels in stock, of products spread over the data, as a clerk types them.
void fillBill(DocumentModel& m, int round) {
    static const char* const names[] = {"电力电缆", "控制电缆", "布电线", "橡套电缆", "架空绝缘电缆"};
    static const char* const colours[] = {"黑", "红", "黄", "绿", "蓝", "白"};
    static const char* const packs[] = {"木轴", "铁木轴", "盘"};
    m.newDocument();
    m.setHeader("fstock", QStringLiteral("仓库1"));
    for (int r = 1; r <= 200; ++r) {
        if (r > m.lastRow()) m.appendLine();
        const int p = (r * 197 + round * 31) % kProducts;
        m.setCell("FName", r, QString::fromUtf8(names[p % 5]));
        m.setCell("FXinghao", r, QStringLiteral("YJV-%1").arg(p % 200));
        m.setCell("FGuige", r, QStringLiteral("3*%1+1*%2").arg(p / 200 + 1).arg(p % 7 + 1));
        m.setCell("FColor", r, QString::fromUtf8(colours[p % 6]));
        m.setCell("FPack", r, QString::fromUtf8(packs[p % 3]));
        m.setCell("FUnit", r, QStringLiteral("米"));
        m.setCell("FBatchNo", r, QStringLiteral("P009"));
        m.setCell("FStockPlace", r, QStringLiteral("A%1").arg(p % 5 + 1));
        m.cellEdited(m.col("FQty"), r, QStringLiteral("1000"));
        m.cellEdited(m.col("FPrice"), r, QString::number(10 + p % 50));
    }
}

// One save of a new bill: milliseconds; the bill is deleted again outside the timing.
double timedSave(benchmark::State& state, TfrmData& d, TSysParas& paras, int round) {
    DocumentModel m(InStockBillKind(), d, paras);
    m.layOut();
    fillBill(m, round);
    QElapsedTimer t;
    t.start();
    const DocumentModel::SaveResult r = m.save();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!r.saved) state.SkipWithError(r.check.message.toStdString().c_str());
    d.exec("delete from cqstockbill where FInterID=?", {m.interId().toInt()});
    return ms;
}

void BM_StockBillSave200_WithVsWithoutBalances(benchmark::State& state) {
    if (home().data.engine() != SqlEngine::SQLite) {
        state.SkipWithError("SQLite only: the copy without triggers is a file copy");
        return;
    }
    // The copy: the same file, the balance triggers dropped. Opened as it stands: the start-up
    // upgrade would put them back.
    // The bill's warehouse is one of the list, as the window offers it.
    if (home().data.scalar("select count(*) from cqstock where FName=?", {QStringLiteral("仓库1")}).toInt() == 0)
        home().data.exec("insert into cqstock(FItemID,FName)values(100,?)", {QStringLiteral("仓库1")});
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("plain.db"));
    if (!QFile::exists(copy)) {
        home().data.exec("pragma wal_checkpoint(truncate)");
        QFile::copy(home().dbFile(), copy);
    }
    TfrmData plain;
    plain.open(copy);
    for (const TriggerDdl& t : plain.dialect().sumTriggers(StockBalances()))
        if (plain.scalar(plain.dialect().hasTriggerQuery(), {t.name}).toInt() > 0)
            plain.exec(plain.dialect().dropTrigger(t.name, StockBalances().ledger));
    std::vector<double> with, without;
    int round = 0;
    for (auto _ : state) {
        ++round;
        with.push_back(timedSave(state, home().data, home().paras, round));
        without.push_back(timedSave(state, plain, home().paras, round));
    }
    state.counters["with_ms"] = Best(with);
    state.counters["without_ms"] = Best(without);
    state.counters["ratio_best"] = Best(with) / Best(without);
    state.counters["ratio_median"] = Median(with) / Median(without);
    plain.close();
}

BENCHMARK(BM_StockQueryOption0_BalancesVsLedgerShell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StockBillSave200_WithVsWithoutBalances)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { home(); });
}
