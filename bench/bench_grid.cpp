// Filling a grid from a query beside reading the same rows with a plain QSqlQuery loop, and the
// customer search over 100,000 customers.
#include "common/gridmodel.h"
#include "common/gridsetting.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "partners/partnerlogic.h"
#include "benchdata.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kCustomers = 100000;
int g_class = 0;

void setUpData(const QString& dir) {
    InitSystem(frmData(), SysParas(), dir);
    TfrmData& data = frmData();
    data.exec("insert into picuslink(FItemID,FParentID,FName,FHide,FIndex) values(1,0,'经销商',0,1)");
    g_class = 1;
    Transaction t(data);
    QSqlQuery q(data.database());
    q.prepare("insert into picuslink(FParentID,FName,fphone,ffax,flinker,flinkerphone,faddress,fprovince,fcity,"
              "femail,fadddate,FHide,FIndex) values(1,?,?,?,?,?,?,?,?,?,'2026-01-01',0,?)");
    for (int i = 0; i < kCustomers; ++i) {
        q.addBindValue(QStringLiteral("广州市华南电线电缆有限公司%1").arg(i));
        q.addBindValue(QStringLiteral("020-%1").arg(80000000 + i));
        q.addBindValue(QStringLiteral("020-%1").arg(90000000 + i));
        q.addBindValue(QStringLiteral("张经理"));
        q.addBindValue(QStringLiteral("138%1").arg(10000000 + i));
        q.addBindValue(QStringLiteral("广州市天河区某某路%1号").arg(i % 500));
        q.addBindValue(QStringLiteral("广东"));
        q.addBindValue(QStringLiteral("广州"));
        q.addBindValue(QStringLiteral("sales%1@example.com").arg(i));
        q.addBindValue(i + 1);
        MustExec(q);
    }
    t.commit();
}

void BM_FillGridFromQuery(benchmark::State& state) {
    if (!HoldsRows(state, frmData(), "picuslink", kCustomers)) return;
    QVariantList binds;
    const QString sql = PartnerClassListSql(frmData(), CustomerKind(), g_class, binds);
    for (auto _ : state) {
        GridModel grid;
        QSqlQuery q = frmData().exec(sql, binds);
        FillGridFromQuery(grid, q, "picuslink");
        benchmark::DoNotOptimize(grid.rowCountAll());
    }
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_FillGridFromQuery)->Unit(benchmark::kMillisecond);

// The same statement read with a plain loop that only turns every value into text.
void BM_PlainQueryLoop(benchmark::State& state) {
    QVariantList binds;
    const QString sql = PartnerClassListSql(frmData(), CustomerKind(), g_class, binds);
    for (auto _ : state) {
        QSqlQuery q = frmData().exec(sql, binds);
        const int fields = q.record().count();
        qsizetype chars = 0;
        while (q.next())
            for (int j = 0; j < fields; ++j) chars += q.value(j).toString().size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_PlainQueryLoop)->Unit(benchmark::kMillisecond);

void BM_CustomerSearchThreeWords(benchmark::State& state) {
    for (auto _ : state) {
        QVariantList binds;
        const QString sql = PartnerSearchSql(frmData(), CustomerKind(), "华南 020-8009 公司", binds);
        GridModel grid;
        QSqlQuery q = frmData().exec(sql, binds);
        FillGridFromQuery(grid, q, "picuslink");
        benchmark::DoNotOptimize(grid.rowCountAll());
    }
}
BENCHMARK(BM_CustomerSearchThreeWords)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setUpData(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frmData().close();
    return 0;
}
