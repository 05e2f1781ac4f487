// Speed of the product subsystem: the structural cost of a quote's lines, the catalogue search,
// and the spec import beside a plain insert loop of the same rows.

#include "common/gridmodel.h"
#include "common/gridsetting.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "products/productcost.h"
#include "products/productimport.h"
#include "products/productlogic.h"
#include "benchdata.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QTemporaryDir* g_home = nullptr;

void openHome() {
    if (g_home) return;
    g_home = new QTemporaryDir;
    InitSystem(frmData(), SysParas(), g_home->path());
    SysParas().PricePrecision = "0.00";
    SysParas().ConsumptionBasis = "2";
}

QString specOf(int i) { return QString::number(1 + i % 5) + "*" + QString::number(1.5 + (i / 5) % 40, 'f', 1) + "-" + QString::number(i); }

// `count` products in one class, the first `withQuota` with an 8-row quota over 50 materials.
int seedProducts(int count, int withQuota) {
    TfrmData& db = frmData();
    Transaction t(db);
    db.exec("delete from cqproduct");
    db.exec("delete from cqconsume");
    db.exec("delete from cqmaterial");
    db.exec("delete from cqproductclass");
    db.exec("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(1,0,'电力电缆',0,1)");
    db.exec("insert into cqmaterial(FItemID,FParentID,FName,FHide,FIndex) values(1,0,'材料',0,1)");
    QSqlQuery m(db.database());
    m.prepare("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FHide,FIndex) values(?,1,?,?,0,?)");
    for (int i = 2; i <= 51; ++i) {
        m.addBindValue(i);
        m.addBindValue(QString("材料%1").arg(i));
        m.addBindValue(10.0 + i);
        m.addBindValue(i);
        MustExec(m);
    }
    const char* models[] = {"YJV", "YJV22", "VV", "KVV", "BV", "RVV", "YJLV", "ZR-YJV"};
    QSqlQuery p(db.database());
    p.prepare("insert into cqproduct(FModelID,FClassID,FName,FXinghao,FGuige,FUnit,FHide,FIndex) values(?,1,'电缆',?,?,'米',0,?)");
    QSqlQuery c(db.database());
    c.prepare("insert into cqconsume(FModelID,FEntryID,FMaterialID,FGB,FConsume,FConsumeUnit,FWasteRate) values(?,?,?,?,?,'公斤/公里',0)");
    for (int i = 1; i <= count; ++i) {
        p.addBindValue(i);
        p.addBindValue(QString::fromLatin1(models[i % 8]));
        p.addBindValue(specOf(i));
        p.addBindValue(i);
        MustExec(p);
        if (i > withQuota) continue;
        for (int e = 1; e <= 8; ++e) {
            c.addBindValue(i);
            c.addBindValue(e);
            c.addBindValue(2 + (i + e * 7) % 50);
            c.addBindValue(10.0 * e);
            c.addBindValue(12.5 * e);
            MustExec(c);
        }
    }
    t.commit();
    return count;
}

// A quote of 500 lines: the cost and the material price list of each line, as a recalculation does.
void BM_StructureCost500Lines(benchmark::State& state) {
    openHome();
    seedProducts(2000, 2000);
    const char* models[] = {"YJV", "YJV22", "VV", "KVV", "BV", "RVV", "YJLV", "ZR-YJV"};
    for (auto _ : state) {
        for (int line = 1; line <= 500; ++line) {
            const int i = line * 3;
            benchmark::DoNotOptimize(CalcStructureCost(QString::fromLatin1(models[i % 8]), specOf(i)));
            benchmark::DoNotOptimize(GetMaterialPriceList(QString::fromLatin1(models[i % 8]), specOf(i)));
        }
    }
    state.counters["lines/s"] = benchmark::Counter(500.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StructureCost500Lines)->Unit(benchmark::kMillisecond);

// The cost alone (two statements per line: the product lookup and one joined quota query).
void BM_StructureCostOnly500Lines(benchmark::State& state) {
    openHome();
    seedProducts(2000, 2000);
    const char* models[] = {"YJV", "YJV22", "VV", "KVV", "BV", "RVV", "YJLV", "ZR-YJV"};
    for (auto _ : state)
        for (int line = 1; line <= 500; ++line)
            benchmark::DoNotOptimize(CalcStructureCost(QString::fromLatin1(models[line * 3 % 8]), specOf(line * 3)));
}
BENCHMARK(BM_StructureCostOnly500Lines)->Unit(benchmark::kMillisecond);

// The catalogue search with two words over 200,000 products, filling the grid as the window does.
void BM_ProductSearch200k(benchmark::State& state) {
    openHome();
    seedProducts(200000, 0);
    if (!HoldsRows(state, frmData(), "cqproduct", 200000)) return;
    GridModel grid;
    qsizetype rows = 0;
    for (auto _ : state) {
        QVariantList binds;
        const QString sql = ProductSearchSql(frmData(), SplitBySpace("YJV22 2.5"), binds);
        QSqlQuery q = frmData().exec(sql, binds);
        FillGridFromQuery(grid, q, "cqproduct");
        rows = grid.rowCountAll() - 1;
    }
    state.counters["rows found"] = double(rows);
}
BENCHMARK(BM_ProductSearch200k)->Unit(benchmark::kMillisecond);

void sheetGrid(GridModel& g, int rows) {
    SheetRows sheet;
    for (int i = 0; i < rows; ++i) sheet.push_back({"导入电缆", "IMP", "S-" + QString::number(i), "米"});
    FillImportGrid(g, sheet);
}

void removeImported() {
    frmData().exec("delete from cqproduct where FClassID=2");
}

// A 20,000-row sheet: the check against 20,000 existing products and the insert of every row.
void BM_Import20kRows(benchmark::State& state) {
    openHome();
    seedProducts(20000, 0);
    GridModel grid;
    sheetGrid(grid, 20000);
    for (auto _ : state) {
        const QList<int> bad = CheckImportRows(frmData(), grid);
        if (!bad.isEmpty()) state.SkipWithError("rows refused");
        benchmark::DoNotOptimize(ImportGridRows(frmData(), grid, 2));
        state.PauseTiming();
        removeImported();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import20kRows)->Unit(benchmark::kMillisecond);

// The yardstick: the same rows inserted by a bare prepared-statement loop in one transaction.
void BM_PlainInsert20kRows(benchmark::State& state) {
    openHome();
    seedProducts(20000, 0);
    GridModel grid;
    sheetGrid(grid, 20000);
    for (auto _ : state) {
        TfrmData& db = frmData();
        Transaction t(db);
        QSqlQuery q(db.database());
        q.prepare("insert into cqproduct(FModelID,FClassID,FName,FXinghao,FGuige,FUnit,FIndex) values(?,?,?,?,?,?,?)");
        for (int r = 1; r < grid.rowCountAll(); ++r) {
            q.bindValue(0, 100000 + r);
            q.bindValue(1, 2);
            q.bindValue(2, grid.cell(1, r));
            q.bindValue(3, grid.cell(2, r));
            q.bindValue(4, grid.cell(3, r));
            q.bindValue(5, grid.cell(4, r));
            q.bindValue(6, r);
            q.exec();
        }
        t.commit();
        state.PauseTiming();
        removeImported();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainInsert20kRows)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    // Qt's connection registry must outlive the data module's static instance.
    QSqlDatabase::contains(QStringLiteral("cosale-bench"));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frmData().close();
    delete g_home;
    return 0;
}
