// How the fast row reader takes a large result from PostgreSQL: 1,000,000 sale bill lines, every
// value looked at as text, read (a) as one whole result, (b) in libpq's single-row mode, (c) from a
// cursor in blocks of 10,000 rows. Runs in the PostgreSQL pass (COSALE_BENCH_POSTGRES).
#include "benchdata.h"
#include "sidebyside.h"
#include "data/pghandle.h"
#include "data/rowreader.h"

#include <QElapsedTimer>

namespace {

FilledHome& home() {
    static FilledHome h(QStringLiteral("migrate"), FillSaleLines);
    return h;
}

const char* const kSql = "select FInterID,FEntryID,fbillno,FDate,fcs,Fname,fxinghao,fguige,fqty,funit,fprice,famount"
                         " from cqsalebill order by FInterID,FEntryID";

size_t touch(PGresult* r) {
    size_t bytes = 0;
    const int rows = PQntuples(r), cols = PQnfields(r);
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < cols; ++k) bytes += size_t(PQgetlength(r, i, k)) + (PQgetvalue(r, i, k)[0] != 0);
    return bytes;
}

PGconn* connection(benchmark::State& state) {
    PGconn* conn = PostgresHandle(home().data);
    if (!conn) state.SkipWithError("runs in the PostgreSQL pass");
    return conn;
}

void BM_WholeResult(benchmark::State& state) {
    PGconn* conn = connection(state);
    if (!conn) return;
    for (auto _ : state) {
        PGresult* r = PQexec(conn, kSql);
        benchmark::DoNotOptimize(touch(r));
        PQclear(r);
    }
}

void BM_SingleRowMode(benchmark::State& state) {
    PGconn* conn = connection(state);
    if (!conn) return;
    for (auto _ : state) {
        PQsendQuery(conn, kSql);
        PQsetSingleRowMode(conn);
        size_t bytes = 0;
        while (PGresult* r = PQgetResult(conn)) {
            bytes += touch(r);
            PQclear(r);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_CursorBlocks(benchmark::State& state) {
    PGconn* conn = connection(state);
    if (!conn) return;
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        PQclear(PQexec(conn, (std::string("declare c no scroll cursor for ") + kSql).c_str()));
        size_t bytes = 0;
        for (;;) {
            PGresult* r = PQexec(conn, "fetch 10000 from c");
            const int n = PQntuples(r);
            bytes += touch(r);
            PQclear(r);
            if (n == 0) break;
        }
        PQclear(PQexec(conn, "commit"));
        benchmark::DoNotOptimize(bytes);
    }
}

// The reader the lists use, for comparison with (a).
void BM_RowReader(benchmark::State& state) {
    if (home().data.engine() != SqlEngine::PostgreSQL) {
        state.SkipWithError("runs in the PostgreSQL pass");
        return;
    }
    for (auto _ : state) {
        RowReader r(home().data, QString::fromLatin1(kSql));
        size_t chars = 0;
        while (r.next())
            for (int k = 0; k < r.columnCount(); ++k) chars += size_t(r.text(k).size());
        benchmark::DoNotOptimize(chars);
    }
}

BENCHMARK(BM_WholeResult)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SingleRowMode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CursorBlocks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RowReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { home(); });
}
