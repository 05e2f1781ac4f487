// 报价成本复核 over 1,000 open quotes of 20 lines (20,000 lines) and 2,000 distinct products with
// six quota rows each: the comparison (the lines, every product costed once) beside reading the
// same lines with one statement, in the same iteration so that both see the same machine.
#include "benchdata.h"
#include "sidebyside.h"
#include "common/listfill.h"
#include "data/rowreader.h"
#include "sales/quoterecost.h"

#include <QSqlQuery>

namespace {
constexpr int kQuotes = 1000, kLines = 20, kProducts = 2000, kMaterials = 200, kQuota = 6;

void FillQuotes(TfrmData& d) {
    Transaction tx(d);
    QSqlQuery m(d.database());
    m.prepare("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FHide,FIndex) values(?,?,?,?,0,?)");
    for (int c = 0; c < 10; ++c) {
        m.addBindValue(c + 1);
        m.addBindValue(0);
        m.addBindValue(QStringLiteral("分类%1").arg(c));
        m.addBindValue(0.0);
        m.addBindValue(c + 1);
        MustExec(m);
    }
    for (int i = 0; i < kMaterials; ++i) {
        m.addBindValue(100 + i);
        m.addBindValue(i % 10 + 1);
        m.addBindValue(QStringLiteral("材料%1").arg(i));
        m.addBindValue(10.0 + i % 70);
        m.addBindValue(i);
        MustExec(m);
    }
    QSqlQuery p(d.database());
    p.prepare("insert into cqproduct(FModelID,FClassID,FName,FXinghao,FGuige,FUnit) values(?,1,'电力电缆',?,?,'米')");
    QSqlQuery c(d.database());
    c.prepare("insert into cqconsume(FModelID,FEntryID,FMaterialID,FGB,FConsume) values(?,?,?,?,?)");
    for (int i = 0; i < kProducts; ++i) {
        p.addBindValue(i + 1);
        p.addBindValue(QStringLiteral("YJV-%1").arg(i % 100));
        p.addBindValue(QStringLiteral("3*%1+1*%2").arg(i / 100 + 1).arg(i % 7 + 1));
        MustExec(p);
        for (int e = 0; e < kQuota; ++e) {
            c.addBindValue(i + 1);
            c.addBindValue(e + 1);
            c.addBindValue(100 + (i * 7 + e * 31) % kMaterials);
            c.addBindValue(50.0 + e);
            c.addBindValue(40.0 + (i + e) % 90);
            MustExec(c);
        }
    }
    QSqlQuery q(d.database());
    q.prepare("insert into cqsalequote(FInterID,FEntryID,fbillno,FDate,FValidDate,fcs,fname,fxinghao,fguige,fqty,fprice,"
              "famount,FJGCB,FGRCB,FCBMLL,FBJMLL,FRL,FMaterialPrice,fcontractno) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int b = 0; b < kQuotes; ++b)
        for (int l = 0; l < kLines; ++l) {
            const int prod = (b * kLines + l) * 7 % kProducts;
            const double qty = 100 + l * 10, price = 9.5 + (b + l) % 20;
            q.addBindValue(b + 1);
            q.addBindValue(l + 1);
            q.addBindValue(QStringLiteral("BJ%1").arg(b + 1, 6, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("2026-01-%1").arg(b % 28 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("2099-%1-01").arg(b % 12 + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("客户%1有限公司").arg(b % 300));
            q.addBindValue(QStringLiteral("电力电缆"));
            q.addBindValue(QStringLiteral("YJV-%1").arg(prod % 100));
            q.addBindValue(QStringLiteral("3*%1+1*%2").arg(prod / 100 + 1).arg(prod % 7 + 1));
            q.addBindValue(qty);
            q.addBindValue(price);
            q.addBindValue(qty * price);
            q.addBindValue(8.75);
            q.addBindValue(9.0);
            q.addBindValue(2.78);
            q.addBindValue(5.26);
            q.addBindValue(qty * (price - 9.0));
            q.addBindValue(QStringLiteral("材料1:11,材料2:12,材料3:13,材料4:14,材料5:15,材料6:16"));
            q.addBindValue(QString());
            MustExec(q);
        }
    tx.commit();
}

FilledHome& home() {
    static FilledHome h(QStringLiteral("recost"), [](TfrmData& d) { FillQuotes(d); });
    return h;
}

QuoteRecostInput input(const QStringList& changes) {
    QuoteRecostQuery q;
    q.from = QDate(2026, 1, 1);
    q.to = QDate(2099, 12, 31);
    q.changes = changes;
    QuoteRecostInput in;
    const QString problem = CheckQuoteRecost(home().data, q, &in);
    if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
    return in;
}

// The yardstick: the comparison's own statement, every value of every line read once as text.
qint64 ReadLines() {
    RowReader r(home().data,
                "select FInterID,FEntryID,fbillno,FDate,FValidDate,fcs,fname,fxinghao,fguige,fqty,fprice,famount,FJGCB,FGRCB,"
                "FCBMLL,FBJMLL,FRL,FMaterialPrice,fcontractno from cqsalequote where FValidDate>=? and FValidDate<=? "
                "order by FInterID, FEntryID",
                {QStringLiteral("2026-01-01"), QStringLiteral("2099-12-31")});
    qint64 chars = 0;
    while (r.next())
        for (int k = 0; k < 19; ++k) chars += r.text(k).size();
    return chars;
}

// Each iteration: the comparison (optionally with its list rows formatted for the grid), then the
// lines read alone. Counters: both times (best, median), their ratios, statements per product.
void Compare(benchmark::State& state, const QStringList& changes, bool rows) {
    if (!HoldsRows(state, home().data, "cqsalequote", qint64(kQuotes) * kLines)) return;
    const QuoteRecostInput in = input(changes);
    std::vector<double> program, yardstick, programCpu, yardstickCpu;
    quint64 statements = 0;
    size_t lines = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double cpu = CpuMs(RUSAGE_SELF);
        const quint64 before = home().data.statementCount();
        auto cmp = std::make_shared<QuoteRecostComparison>(home().data, home().paras, in);
        if (rows) benchmark::DoNotOptimize(ReadListRows(QuoteRecostSpec(cmp, home().paras), home().data));
        statements = home().data.statementCount() - before;
        lines = cmp->lines().size();
        program.push_back(double(t.nsecsElapsed()) / 1e6);
        programCpu.push_back(CpuMs(RUSAGE_SELF) - cpu);
        t.restart();
        cpu = CpuMs(RUSAGE_SELF);
        benchmark::DoNotOptimize(ReadLines());
        yardstick.push_back(double(t.nsecsElapsed()) / 1e6);
        yardstickCpu.push_back(CpuMs(RUSAGE_SELF) - cpu);
    }
    state.counters["comparison_ms"] = Best(program);
    state.counters["read_lines_ms"] = Best(yardstick);
    state.counters["ratio_best"] = Best(program) / Best(yardstick);
    state.counters["ratio_median"] = Median(program) / Median(yardstick);
    // Processor time: the steadier figure on a machine shared with others.
    state.counters["cpu_ratio_best"] = Best(programCpu) / Best(yardstickCpu);
    state.counters["cpu_ratio_median"] = Median(programCpu) / Median(yardstickCpu);
    state.counters["statements"] = double(statements);
    state.counters["statements_per_product"] = double(statements) / kProducts;
    state.counters["lines"] = double(lines);
}

void BM_RecostComparison(benchmark::State& state) { Compare(state, {}, false); }
void BM_RecostComparisonWhatIf(benchmark::State& state) { Compare(state, {"分类1 +10%", "材料7 18.5"}, false); }
// The same with the list's rows formatted as the window, the export and the command line get them.
void BM_RecostComparisonRows(benchmark::State& state) { Compare(state, {}, true); }

BENCHMARK(BM_RecostComparison)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_RecostComparisonWhatIf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_RecostComparisonRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { home(); });
}
