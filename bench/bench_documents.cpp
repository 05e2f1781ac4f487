// Speed of documents: saving a 500-line quote on a large database beside an empty one (the
// recount must not read every line), loading a 1,000-line quote beside a plain read of its rows,
// and the statements 重算 runs per line.

#include "benchdata.h"

#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/documentmodel.h"
#include "sales/quotekind.h"

#include <QSqlQuery>
#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kQuoteLines = 200000;
constexpr int kSaleLines = 500000;

// 200,000 quote lines (20 per quote) and 500,000 sale bill lines, most of them linked to a quote line.
void fillLarge(TfrmData& d) {
    Transaction tx(d);
    FillQuoteLines(d, kQuoteLines);
    QSqlQuery s(d.database());
    s.prepare("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fxinghao,fguige,fqty,fprice,famount,"
              "FQuoteInterID,FQuoteEntryID)values(?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < kSaleLines; ++i) {
        const int inter = i / 10 + 1;
        const int quoteLine = i % kQuoteLines;
        s.addBindValue(inter);
        s.addBindValue(i % 10 + 1);
        s.addBindValue(QStringLiteral("XS%1").arg(inter, 6, 10, QLatin1Char('0')));
        s.addBindValue(QStringLiteral("2025-%1-02").arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
        s.addBindValue(QStringLiteral("客户%1").arg(inter % 900));
        s.addBindValue(QStringLiteral("YJV-%1").arg(i % 300));
        s.addBindValue(QStringLiteral("3*%1").arg(i % 400));
        s.addBindValue(10.0);
        s.addBindValue(25.0);
        s.addBindValue(250.0);
        s.addBindValue(i % 5 == 0 ? 0 : quoteLine / 20 + 1);
        s.addBindValue(i % 5 == 0 ? 0 : quoteLine % 20 + 1);
        MustExec(s);
    }
    d.exec("update pisysparameter set fparameter=? where fname='单据编号(报价)'", {kQuoteLines / 20});
    tx.commit();
}

const QString& emptyHome() {
    static QTemporaryDir dir;
    static const QString path = MakeHome(dir);
    return path;
}

const QString& largeHome() {
    static QTemporaryDir dir;
    static const QString path = MakeHome(dir, fillLarge);
    return path;
}

// A new quote of `lines` lines, typed in as the cell rules see it.
void fillQuote(DocumentModel& m, int lines) {
    m.newDocument();
    m.setHeader("fcs", QStringLiteral("华南电力"));
    const int qty = m.col("FQty"), price = m.col("FPrice");
    for (int r = 1; r <= lines; ++r) {
        if (r > m.lastRow()) m.appendLine();
        m.setCell("FName", r, QStringLiteral("电力电缆"));
        m.setCell("FXinghao", r, QStringLiteral("YJV-%1").arg(r % 300));
        m.setCell("FGuige", r, QStringLiteral("3*%1").arg(r));
        m.cellEdited(qty, r, QString::number(r % 50 + 1));
        m.cellEdited(price, r, QStringLiteral("25.5"));
    }
}

void saveQuote(benchmark::State& state, const QString& home, qint64 quoteRows, qint64 saleRows) {
    TfrmData d;
    TSysParas p;
    InitSystem(d, p, home);
    if (!HoldsRows(state, d, "cqsalequote", quoteRows) || !HoldsRows(state, d, "cqsalebill", saleRows)) return;
    DocumentModel m(QuoteKind(), d, p);
    m.layOut();
    for (auto _ : state) {
        state.PauseTiming();
        fillQuote(m, 500);
        state.ResumeTiming();
        const DocumentModel::SaveResult r = m.save();
        if (!r.saved) state.SkipWithError(r.check.message.toStdString().c_str());
        // Saving the stored quote again replaces its rows and recounts them.
        m.setCell("FDescription", 1, QStringLiteral("再存"));
        if (!m.save().saved) state.SkipWithError("re-save refused");
        state.PauseTiming();
        d.exec("delete from cqsalequote where FInterID=?", {m.interId().toInt()});
        state.ResumeTiming();
    }
    state.counters["quote lines"] = double(quoteRows);
    d.close();
}

void BM_SaveQuote500_EmptyDatabase(benchmark::State& state) { saveQuote(state, emptyHome(), 0, 0); }
void BM_SaveQuote500_LargeDatabase(benchmark::State& state) { saveQuote(state, largeHome(), kQuoteLines, kSaleLines); }
BENCHMARK(BM_SaveQuote500_EmptyDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveQuote500_LargeDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A stored quote of 1,000 lines in the large database.
int storeLargeQuote(TfrmData& d, TSysParas& p) {
    const QVariant found = d.scalar("select FInterID from cqsalequote group by FInterID having count(*)=1000");
    if (found.isValid() && !found.isNull()) return found.toInt();
    DocumentModel m(QuoteKind(), d, p);
    m.layOut();
    fillQuote(m, 1000);
    m.save();
    return m.interId().toInt();
}

void BM_LoadQuote1000(benchmark::State& state) {
    TfrmData d;
    TSysParas p;
    InitSystem(d, p, largeHome());
    const int id = storeLargeQuote(d, p);
    DocumentModel m(QuoteKind(), d, p);
    m.layOut();
    for (auto _ : state) {
        m.load(QString::number(id));
        if (m.lastRow() != 1000) state.SkipWithError("the quote does not hold 1,000 lines");
    }
    d.close();
}
BENCHMARK(BM_LoadQuote1000)->Unit(benchmark::kMillisecond);

// The same rows read with a plain QSqlQuery that turns every value into text.
void BM_PlainReadQuote1000(benchmark::State& state) {
    TfrmData d;
    TSysParas p;
    InitSystem(d, p, largeHome());
    const int id = storeLargeQuote(d, p);
    for (auto _ : state) {
        QSqlQuery q = d.exec("select * from cqsalequote where FInterID=? order by FEntryID asc", {id});
        const int fields = q.record().count();
        int rows = 0;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < fields; ++i) row << q.value(i).toString();
            benchmark::DoNotOptimize(row);
            ++rows;
        }
        if (rows != 1000) state.SkipWithError("the quote does not hold 1,000 lines");
    }
    d.close();
}
BENCHMARK(BM_PlainReadQuote1000)->Unit(benchmark::kMillisecond);

// 重算 of 500 lines whose products have quotas: statements per line are counted.
void BM_Recalc500(benchmark::State& state) {
    TfrmData d;
    TSysParas p;
    InitSystem(d, p, emptyHome());
    {
        Transaction tx(d);
        d.exec("delete from cqproduct");
        d.exec("delete from cqconsume");
        d.exec("delete from cqmaterial where FItemID in (9001,9002)");
        d.exec("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FHide,FIndex) values(9001,0,'铜',60,0,1),(9002,0,'PVC',10,0,2)");
        for (int r = 1; r <= 500; ++r) {
            d.exec("insert into cqproduct(FModelID,FClassID,FName,FXinghao,FGuige,FUnit) values(?,1,'电缆',?,?,'米')",
                   {r, QStringLiteral("YJV-%1").arg(r % 300), QStringLiteral("3*%1").arg(r)});
            d.exec("insert into cqconsume(FModelID,FEntryID,FMaterialID,FGB,FConsume) values(?,1,9001,900,950),(?,2,9002,100,110)",
                   {r, r});
        }
        tx.commit();
    }
    if (!HoldsRows(state, d, "cqproduct", 500) || !HoldsRows(state, d, "cqconsume", 1000)) return;
    p.ConsumptionBasis = "2";
    DocumentModel m(QuoteKind(), d, p);
    m.layOut();
    fillQuote(m, 500);
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = d.statementCount();
        RecalcQuote(m);
        statements = d.statementCount() - before;
    }
    const double perLine = double(statements) / 500;
    state.counters["statements/line"] = perLine;
    if (perLine > 2) state.SkipWithError("重算 runs more than 2 statements per line");
    if (m.cell("FJGCB", 1).isEmpty()) state.SkipWithError("no structural cost computed");
    d.close();
}
BENCHMARK(BM_Recalc500)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
