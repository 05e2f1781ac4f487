// Several clerks saving at once on one PostgreSQL database: saves per second with 1, 2, 4 and 8
// clerks and the 95th percentile of one save's time (each clerk a connection of its own, as a
// workstation is), and what the edit-conflict check costs a save on a large database.
//
// The PostgreSQL figures need a server: COSALE_BENCH_POSTGRES names its maintenance database in
// libpq keywords (e.g. "dbname=postgres" inside pg_virtualenv); without it they are skipped.

#include "benchdata.h"

#include "data/dblocation.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/docversion.h"
#include "documents/documentmodel.h"
#include "sales/quotekind.h"
#include "sales/salebillkind.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const char* const kProducts[][2] = {{"YJV", "3*95"}, {"YJV", "3*70"}, {"VV", "4*25"}, {"BV", "2.5"}};

struct PgHome {
    QTemporaryDir dir;
    QString admin, connection, name;
    TSysParas paras;
    QList<int> quotes;
    bool ok = false;
};

PgHome& pgHome() {
    static PgHome h;
    static bool made = false;
    if (made) return h;
    made = true;
    h.admin = qEnvironmentVariable("COSALE_BENCH_POSTGRES").trimmed();
    if (h.admin.isEmpty()) return h;
    h.name = QStringLiteral("cosale_bench_%1").arg(QCoreApplication::applicationPid());
    {
        TfrmData a;
        a.open(DatabaseLocation::postgres(h.admin));
        a.exec("create database " + h.name);
        a.close();
    }
    h.connection = h.admin + QStringLiteral(" dbname=") + h.name;
    StoreConnection(h.dir.path(), h.connection);
    TfrmData d;
    InitSystem(d, h.paras, h.dir.path());
    h.paras.DefaultCustomer = QStringLiteral("华南电力");
    // The quotes every clerk delivers from.
    for (int i = 0; i < 6; ++i) {
        DocumentModel m(QuoteKind(), d, h.paras);
        m.layOut();
        m.newDocument();
        m.setHeader("fcs", QStringLiteral("华南电力"));
        for (int r = 1; r <= 4; ++r) {
            while (m.lastRow() < r) m.appendLine();
            m.setCell("FName", r, QStringLiteral("电力电缆"));
            m.cellEdited(m.col("FXinghao"), r, kProducts[r - 1][0]);
            m.cellEdited(m.col("FGuige"), r, kProducts[r - 1][1]);
            m.cellEdited(m.col("FQty"), r, "100000");
            m.cellEdited(m.col("FPrice"), r, "100");
        }
        if (m.save().saved) h.quotes << m.interId().toInt();
    }
    d.close();
    h.ok = h.quotes.size() == 6;
    return h;
}

void dropPgHome() {
    PgHome& h = pgHome();
    if (h.admin.isEmpty()) return;
    TfrmData a;
    a.open(DatabaseLocation::postgres(h.admin));
    a.exec("drop database if exists " + h.name + " with (force)");
    a.close();
}

// One clerk's saves: new quotes and sale bills brought in from the shared quotes, alternating.
// Returns each save's time in microseconds.
std::vector<double> clerkSaves(int clerk, int saves) {
    PgHome& h = pgHome();
    std::vector<double> times;
    TfrmData d;
    d.open(DatabaseLocation::postgres(h.connection));
    TSysParas p = h.paras;
    p.LoginUserName = QStringLiteral("clerk%1").arg(clerk);
    QRandomGenerator rnd{quint32(clerk)};
    for (int i = 0; i < saves; ++i) {
        const bool sale = i % 2 == 1;
        DocumentModel m(sale ? SaleBillKind() : QuoteKind(), d, p);
        m.layOut();
        m.newDocument();
        m.setHeader("fcs", QStringLiteral("华南电力"));
        const int quote = h.quotes.at(int(rnd.bounded(int(h.quotes.size()))));
        for (int r = 1; r <= 3; ++r) {
            while (m.lastRow() < r) m.appendLine();
            const int entry = int(rnd.bounded(4)) + 1;
            m.setCell("FName", r, QStringLiteral("电力电缆"));
            m.cellEdited(m.col("FXinghao"), r, kProducts[entry - 1][0]);
            m.cellEdited(m.col("FGuige"), r, kProducts[entry - 1][1]);
            m.cellEdited(m.col("FQty"), r, QString::number(rnd.bounded(1, 5)));
            m.cellEdited(m.col("FPrice"), r, "100");
            if (sale) {
                m.setCell("FQuoteInterID", r, QString::number(quote));
                m.setCell("FQuoteEntryID", r, QString::number(entry));
            }
        }
        QElapsedTimer t;
        t.start();
        const bool saved = m.save().saved;
        if (saved) times.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    d.close();
    return times;
}

void BM_ConcurrentSaves(benchmark::State& state) {
    if (!pgHome().ok) {
        state.SkipWithError("COSALE_BENCH_POSTGRES names no PostgreSQL server");
        return;
    }
    const int clerks = int(state.range(0));
    constexpr int kSavesEach = 40;
    // The first saves of a process pay for cold caches on both sides (the server's plans and
    // pages, the program's first statements): untimed, so that one clerk's figure, the yardstick
    // of the others, is that of a clerk at work.
    static const bool warmed = (clerkSaves(99, 20), true);
    (void)warmed;
    std::vector<double> all;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> times(clerks);
        std::vector<std::thread> threads;
        QElapsedTimer wall;
        wall.start();
        for (int c = 0; c < clerks; ++c) threads.emplace_back([&, c] { times[c] = clerkSaves(c + 1, kSavesEach); });
        for (std::thread& t : threads) t.join();
        seconds += double(wall.nsecsElapsed()) / 1e9;
        for (const auto& t : times) all.insert(all.end(), t.begin(), t.end());
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
    if (all.empty()) {
        state.SkipWithError("no save succeeded");
        return;
    }
    std::sort(all.begin(), all.end());
    state.counters["saves/s"] = double(all.size()) / seconds;
    state.counters["p95 ms"] = all.at(size_t(double(all.size() - 1) * 0.95)) / 1000.0;
    state.counters["median ms"] = all.at(all.size() / 2) / 1000.0;
    state.counters["failed"] = double(clerks * kSavesEach * state.iterations()) - double(all.size());
}
BENCHMARK(BM_ConcurrentSaves)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A large database: 100,000 quote lines (20 per quote) and as many version rows as documents.
void fillLarge(TfrmData& d) {
    Transaction tx(d);
    FillQuoteLines(d, 100000, QStringLiteral("电力电缆"));
    d.exec("insert into cqdocversion(FTable,FInterID,FVersion,FUser,FWhen,FDeleted) select 'cqsalequote',FInterID,1,'甲',"
           "'2025-01-01 08:00:00',0 from cqsalequote group by FInterID");
    d.exec("update pisysparameter set fparameter=? where fname='单据编号(报价)'", {5000});
    tx.commit();
}

FilledHome& largeHome() {
    static FilledHome h("concurrency-large", fillLarge);
    return h;
}

// A clerk's re-save of a stored 20-line quote on the large database, the conflict check included.
void BM_ResaveQuote20_LargeDatabase(benchmark::State& state) {
    FilledHome& h = largeHome();
    DocumentModel m(QuoteKind(), h.data, h.paras);
    m.layOut();
    if (!m.load(QStringLiteral("2500"))) return state.SkipWithError("quote 2500 missing");
    for (auto _ : state)
        if (!m.save().saved) return state.SkipWithError("re-save refused");
}
BENCHMARK(BM_ResaveQuote20_LargeDatabase)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The conflict check alone, as a save runs it: the document's version claimed and advanced.
void BM_ConflictCheck_LargeDatabase(benchmark::State& state) {
    FilledHome& h = largeHome();
    int version = LoadDocumentVersion(h.data, QStringLiteral("cqsalequote"), 2400).version;
    Transaction tx(h.data);
    for (auto _ : state) {
        DocumentVersion now;
        if (!ClaimDocumentVersion(h.data, QStringLiteral("cqsalequote"), 2400, version, QStringLiteral("甲"), false, &now))
            return state.SkipWithError("claim refused");
        version = now.version;
    }
    tx.commit();
}
BENCHMARK(BM_ConflictCheck_LargeDatabase)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dropPgHome();
    return 0;
}
