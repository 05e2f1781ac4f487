// The sales documents on a year of business: 100,000 sale bills of ten lines (1,000,000 lines) and
// 20,000 contract quotes of three lines, 2,000 customers.
// - The document list of the year beside the same grouped statement in the sqlite3 shell.
// - The quote import list of the year (20,000 quotes, one statement) beside the shell.
// - The save of a 200-line sale bill brought in from quotes, on that database and on an empty one.
#include "benchdata.h"
#include "sidebyside.h"
#include "documents/documentmodel.h"
#include "documents/documentstore.h"
#include "documents/importlines.h"
#include "sales/quoteimport.h"
#include "sales/salebillkind.h"
#include "sales/salesdocumentlist.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {
// The year both lists are asked for; every sale bill and every quote the fill writes is dated
// inside it, and the two extra quotes fall on its last day.
const QDate kFrom(2025, 1, 1), kTo(2025, 12, 31);
constexpr int kBills = 100000, kQuotes = 20000, kCustomers = 2000;
// The customer of the two extra 100-line quotes; timedSave finds them by this name, and no
// customer(i) name equals it.
const char* const kBench = "基准客户";

// Customers cycle every 2,000 rows and are numbered from 1 with four digits: i = 0 gives 0001, i =
// 1999 gives 2000, i = 2000 gives 0001 again.
QString customer(int i) { return QStringLiteral("客户%1").arg(i % kCustomers + 1, 4, 10, QLatin1Char('0')); }
// Spreads row i of count over the 365 days from kFrom, multiplying in 64 bits: i = 50,000 of
// 100,000 gives day 182, 2025-07-02; i = 99,999 gives day 364, 2025-12-31.
QString day(int i, int count) { return kFrom.addDays(int(qint64(i) * 365 / count)).toString(QStringLiteral("yyyy-MM-dd")); }

// Quote lines of 1,000 m, half delivered by the first 6,000 sale bills; two extra quotes of 100
// lines for the save benchmark.
void fillQuotes(TfrmData& d, int quotes) {
    QSqlQuery q(d.database());
    // Thirteen placeholders; the product name and the unit are written into the statement, so add
    // binds the other columns in exactly this column order.
    q.prepare("insert into cqsalequote(FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,Fname,fxinghao,fguige,fqty,funit,"
              "fprice,famount,FGRCB,FOutQty)values(?,?,?,?,?,?,'电力电缆',?,?,?,'米',?,?,?,?)");
    // Binds positionally, so the list below must keep the order of the insert's placeholders.
    const auto add = [&](int inter, int entry, const QString& date, const QString& cs, double outQty) {
        for (const QVariant& v : QVariantList{inter, entry, QStringLiteral("BJ%1").arg(inter, 6, 10, QLatin1Char('0')), date, cs,
                                              QStringLiteral("HT%1").arg(inter, 6, 10, QLatin1Char('0')),
                                              QStringLiteral("YJV-%1").arg((inter + entry) % 300),
                                              QStringLiteral("3*%1+1*%2").arg(entry % 400).arg(inter % 97), 1000.0, 35.5,
                                              35500.0, 30.0, outQty})
            q.addBindValue(v);
        MustExec(q);
    };
    // Three lines a quote; line i*3+e runs 1..60,000 for 20,000 quotes, so every large-home line
    // has 500 of its 1,000 m delivered, matching the sale bill lines that point at it.
    for (int i = 0; i < quotes; ++i)
        for (int e = 1; e <= 3; ++e) add(i + 1, e, day(i, quotes), customer(i), i * 3 + e <= 60000 ? 500 : 0);
    // Two more quotes numbered after the others (20,001 and 20,002 on the large home, 1 and 2 on
    // the empty one), with nothing delivered.
    for (int i = 1; i <= 2; ++i)
        for (int e = 1; e <= 100; ++e) add(quotes + i, e, kTo.toString(QStringLiteral("yyyy-MM-dd")), QString::fromUtf8(kBench), 0);
}

void fillSaleBills(TfrmData& d) {
    QSqlQuery q(d.database());
    // Sixteen placeholders; the three people, an empty memo, the unit and the product name are
    // fixed in the statement.
    q.prepare("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,fchepai,fzhidan,fjingshou,fyewuyuan,"
              "fmemo,Fname,fxinghao,fguige,fqty,funit,fprice,famount,FGRCB,FQuoteInterID,FQuoteEntryID)"
              "values(?,?,?,?,?,?,?,'张三','李四','王五','',?,?,?,?,'米',?,?,?,?,?)");
    for (int b = 0; b < kBills; ++b)
        for (int e = 1; e <= 10; ++e) {
            const int line = b * 10 + e - 1;  // the first 60,000 lines deliver half a quote line each
            const bool linked = line < 60000;
            for (const QVariant& v :
                 QVariantList{b + 1, e, QStringLiteral("XS%1").arg(b + 1, 7, 10, QLatin1Char('0')), day(b, kBills), customer(b),
                              QStringLiteral("HT%1").arg(b / 5 + 1, 6, 10, QLatin1Char('0')), QStringLiteral("FP%1").arg(b),
                              QStringLiteral("电力电缆"), QStringLiteral("YJV-%1").arg(line % 300),
                              QStringLiteral("3*%1+1*%2").arg(line % 400).arg(b % 97), linked ? 500.0 : 100.0 + e, 35.5,
                              (linked ? 500.0 : 100.0 + e) * 35.5, 30.0, linked ? line / 3 + 1 : 0, linked ? line % 3 + 1 : 0})
                q.addBindValue(v);
            MustExec(q);
        }
}

// Large: the 20,000 quotes, the two extra ones and the sale bills; otherwise only the two extra
// quotes, inserted as quotes 1 and 2. One transaction, committed before analyze so the statistics
// see the rows.
std::function<void(TfrmData&)> fill(bool large) {
    return [large](TfrmData& d) {
        Transaction tx(d);
        fillQuotes(d, large ? kQuotes : 0);
        if (large) fillSaleBills(d);
        tx.commit();
        d.exec("analyze");
    };
}
// Built on first call and kept for the whole run; main calls both before any timing so no fill
// lands inside a benchmark.
FilledHome& large() {
    static FilledHome h(QStringLiteral("salebill-large"), fill(true));
    return h;
}
FilledHome& empty() {
    static FilledHome h(QStringLiteral("salebill-empty"), fill(false));
    return h;
}

void BM_SaleBillListOfAYear(benchmark::State& state) {
    FilledHome& h = large();
    // A short table ends the benchmark with an error instead of a figure.
    if (!HoldsRows(state, h.data, QStringLiteral("cqsalebill"), qint64(kBills) * 10)) return;
    SideBySide(state, h.data, h.dbFile(), SalesDocumentListSpec(SalesDocumentType::SaleBill, h.data, h.paras, kFrom, kTo, QString()),
               true);
}

void BM_QuoteImportListOfAYear(benchmark::State& state) {
    FilledHome& h = large();
    // Expects 60,000 lines; the large home holds 60,200 with the two extra quotes, which the
    // at-least check passes.
    if (!HoldsRows(state, h.data, QStringLiteral("cqsalequote"), qint64(kQuotes) * 3)) return;
    const ListSpec spec = ImportListSpec(QuoteImportSource(), h.paras, kFrom, kTo, QString());
    // The program side fills the grid through FillImportList with the same spec the shell side
    // uses.
    SideBySide(state, h.data, h.dbFile(), spec, false, [&](GridModel& grid) { FillImportList(grid, spec, h.data); });
}

// The save only: the lines are brought in before the clock runs and the bill is deleted after it.
double timedSave(TfrmData& data, TSysParas& paras) {
    // The first of the two extra quotes: 20,001 on the large home, 1 on the empty one.
    const int first = data.scalar("select min(FInterID) from cqsalequote where fcs=?", {QString::fromUtf8(kBench)}).toInt();
    QList<PickedLine> picked;
    for (int i = 0; i < 2; ++i)
        for (int e = 1; e <= 100; ++e) {
            // Rebuilds the model and spec the fill gave those lines from the same inter and entry
            // numbers.
            const QString model = QStringLiteral("YJV-%1").arg((first + i + e) % 300);
            const QString spec = QStringLiteral("3*%1+1*%2").arg(e % 400).arg((first + i) % 97);
            picked.append({first + i, e, QString(), model, spec});
        }
    DocumentModel bill(SaleBillKind(), data, paras);
    bill.newDocument();
    // Any non-empty result from bringing the lines in, or a bill without its 2 × 100 lines, counts
    // as a failed round.
    if (!BringInQuoteLines(bill, picked).isEmpty() || bill.lastRow() != 200) return -1;
    QElapsedTimer t;
    t.start();
    // Only the save is inside the clock; the bring-in above and the delete below are not.
    const bool saved = bill.save().saved;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // Deleting the bill after each round keeps both databases at their filled size for the next
    // round.
    DeleteDocument(data, SaleBillKind(), bill.interId().toInt());
    return saved ? ms : -1;
}
double timedSave(FilledHome& h) { return timedSave(h.data, h.paras); }

// The same save on the large database on PostgreSQL and on SQLite, turn about (PostgreSQL pass).
void BM_Save200PostgresBesideSqlite(benchmark::State& state) {
    FilledHome& h = large();
    if (h.data.engine() != SqlEngine::PostgreSQL) {
        state.SkipWithError("runs in the PostgreSQL pass");
        return;
    }
    if (!HoldsRows(state, h.data, QStringLiteral("cqsalebill"), qint64(kBills) * 10)) return;
    std::vector<double> onPg, onSqlite;
    for (auto _ : state) {
        // One save on PostgreSQL and one on the SQLite file per round, so both see the same
        // conditions in turn.
        const double p = timedSave(h.data, h.paras), s = timedSave(h.sqlite, h.paras);
        if (p < 0 || s < 0) {
            state.SkipWithError("the bill was not saved");
            return;
        }
        onPg.push_back(p);
        onSqlite.push_back(s);
    }
    state.counters["postgres_ms"] = Best(onPg);
    state.counters["sqlite_ms"] = Best(onSqlite);
    // Above 1 means the PostgreSQL save was slower.
    state.counters["ratio_best"] = Best(onPg) / Best(onSqlite);
    state.counters["ratio_median"] = Median(onPg) / Median(onSqlite);
}

void BM_Save200BroughtInLines(benchmark::State& state) {
    if (!HoldsRows(state, large().data, QStringLiteral("cqsalebill"), qint64(kBills) * 10)) return;
    std::vector<double> onLarge, onEmpty;
    for (auto _ : state) {
        // Each round saves on both homes in turn; in the PostgreSQL pass each home's data is its
        // PostgreSQL copy.
        const double l = timedSave(large()), e = timedSave(empty());
        if (l < 0 || e < 0) {
            state.SkipWithError("the bill was not saved");
            return;
        }
        onLarge.push_back(l);
        onEmpty.push_back(e);
    }
    // Both take the vector by value, so sorting leaves the recorded times untouched; with 15
    // rounds the median is the eighth fastest.
    auto best = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["large_ms"] = best(onLarge);
    state.counters["empty_ms"] = best(onEmpty);
    state.counters["ratio_best"] = best(onLarge) / best(onEmpty);
    state.counters["ratio_median"] = median(onLarge) / median(onEmpty);
}

BENCHMARK(BM_SaleBillListOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_QuoteImportListOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Save200BroughtInLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_Save200PostgresBesideSqlite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
} // namespace

// The fill of both homes happens here, before the first benchmark starts its clock.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        large();
        empty();
    });
}
