// The sale report, the receivables, the ageing and a customer statement on 1,000,000 sale bill
// lines (100,000 bills of 10 lines, 2,000 customers, 2021-2025) and 100,000 receipts, each beside
// the same statements run by the sqlite3 command-line shell on the same file, in one run.
#include "benchdata.h"
#include "sidebyside.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "reports/ageing.h"
#include "reports/salereport.h"
#include "reports/statement.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

namespace {
// 100,000 bills of 10 lines and one receipt per bill, 2,000 customers, so each customer has 50
// bills and 50 receipts.
constexpr int kBills = 100000, kLines = 10, kCustomers = 2000, kReceipts = 100000;

// The number is padded to four digits: customerName(17) gives 0017, and customers run 0000..1999.
QString customerName(int c) { return QStringLiteral("客户%1有限公司").arg(c, 4, 10, QLatin1Char('0')); }

// Bills spread evenly over five years; a customer's contract changes every 10 bills; every
// second receipt names the bill it pays, and pays about 80% of it.
void FillSales(TfrmData& d) {
    static const char* const names[] = {"电力电缆", "控制电缆", "布电线", "橡套电缆", "架空绝缘电缆"};
    const QDate start(2021, 1, 1);
    // 2021-01-01 to 2025-12-31 inclusive, one leap year among them: 1,826 days.
    const int days = int(start.daysTo(QDate(2025, 12, 31))) + 1;
    Transaction tx(d);
    QSqlQuery q(d.database());
    q.prepare("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,fchepai,finvoice,Fname,fxinghao,"
              "fguige,fqty,funit,fprice,famount,FGRCB,fzhidan,fjingshou,fyewuyuan,faddress,fmemo)"
              "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int b = 0; b < kBills; ++b) {
        const int customer = b % kCustomers;
        // Bill b is dated at day b × 1,826 / 100,000: b = 99,999 gives day 1,825, the last day of
        // 2025.
        const QString date = start.addDays(qint64(b) * days / kBills).toString(QStringLiteral("yyyy-MM-dd"));
        for (int l = 0; l < kLines; ++l) {
            // Quantities run 100..499 and prices 5.25..64.25, both shifting with the bill and the
            // line.
            const double qty = 100 + (b + l) % 400, price = 5 + (b * 7 + l) % 60 + 0.25;
            q.addBindValue(b + 1);
            q.addBindValue(l + 1);
            q.addBindValue(QStringLiteral("XS%1").arg(b + 1, 7, 10, QLatin1Char('0')));
            q.addBindValue(date);
            q.addBindValue(customerName(customer));
            // b / 2,000 is the customer's own bill count (0..49), so the suffix 0..4 changes every
            // 10 of its bills: b = 21,017 is customer 1017, contract suffix 1.
            q.addBindValue(QStringLiteral("HT%1-%2").arg(customer, 4, 10, QLatin1Char('0')).arg(b / kCustomers / 10));
            // Three consecutive bills share an invoice number; receipt i repeats the invoice and
            // contract of bill i.
            q.addBindValue(QStringLiteral("FP%1").arg(b / 3 + 1));
            // Two bills in three (b % 3 not zero) get the first label, the rest the second.
            q.addBindValue(b % 3 ? QStringLiteral("已开票") : QStringLiteral("未开票"));
            q.addBindValue(QString::fromUtf8(names[(b + l) % 5]));
            q.addBindValue(QStringLiteral("YJV-%1").arg((b + l) % 200));
            q.addBindValue(QStringLiteral("3*%1+1*%2").arg(l % 50 + 1).arg(b % 7 + 1));
            q.addBindValue(qty);
            q.addBindValue(QStringLiteral("米"));
            q.addBindValue(price);
            q.addBindValue(qty * price);
            q.addBindValue(price * 0.8);
            q.addBindValue(QStringLiteral("管理员"));
            q.addBindValue(QStringLiteral("张三"));
            q.addBindValue(QStringLiteral("李四"));
            q.addBindValue(QStringLiteral("工业园区%1号").arg(customer));
            q.addBindValue(QString());
            MustExec(q);
        }
    }
    QSqlQuery r(d.database());
    r.prepare("insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,FInvoiceNo,fcontractno,famount)"
              "values(?,?,?,?,?,?,?,?)");
    for (int i = 0; i < kReceipts; ++i) {
        // Receipt i pays bill i and is dated 20 days after it, so the last receipts fall in
        // January 2026.
        const int b = i; // the receipt follows its bill by 20 days
        const int customer = b % kCustomers;
        r.addBindValue(i + 1);
        r.addBindValue(start.addDays(qint64(b) * days / kBills + 20).toString(QStringLiteral("yyyy-MM-dd")));
        r.addBindValue(QStringLiteral("SK%1").arg(i + 1, 7, 10, QLatin1Char('0')));
        // Odd receipts name their bill; even ones store an empty string, not a null.
        r.addBindValue(i % 2 ? QStringLiteral("XS%1").arg(b + 1, 7, 10, QLatin1Char('0')) : QString(""));
        r.addBindValue(customerName(customer));
        r.addBindValue(QStringLiteral("FP%1").arg(b / 3 + 1));
        r.addBindValue(QStringLiteral("HT%1-%2").arg(customer, 4, 10, QLatin1Char('0')).arg(b / kCustomers / 10));
        // 10 × 200 × 30 × 0.8 × 100 = 4,800,000 cents plus i % 100, so every receipt is 48,000.00
        // to 48,000.99.
        r.addBindValue(double(qRound64(kLines * 200 * 30 * 0.8 * 100 + i % 100)) / 100);
        MustExec(r);
    }
    // Bills and receipts share one transaction, committed only once both are written.
    tx.commit();
}

FilledHome& home() {
    // Filled once per program run; main calls this before any timing.
    static FilledHome h(QStringLiteral("salereports"), [](TfrmData& d) { FillSales(d); });
    return h;
}

// Both tables must hold their full rows, or the benchmark stops with an error.
bool holds(benchmark::State& state) {
    return HoldsRows(state, home().data, "cqsalebill", qint64(kBills) * kLines) &&
           HoldsRows(state, home().data, "cqsaleshoukuan", kReceipts);
}

// Builds the sale report spec for one page, its mode given as an int and a date range.
ListSpec page(int page, int mode, const QDate& from, const QDate& to) {
    SaleReportQuery q;
    q.page = page;
    q.mode = mode;
    q.from = from;
    q.to = to;
    return SaleReportSpec(q, home().data, home().paras);
}

void BM_DeliveryRecordsOneMonth(benchmark::State& state) {
    if (!holds(state)) return;
    SideBySide(state, home().data, home().dbFile(), page(DeliveryRecords, 0, {2025, 6, 1}, {2025, 6, 30}), true);
}
void BM_TotalsCustomerProductOneYear(benchmark::State& state) {
    if (!holds(state)) return;
    SideBySide(state, home().data, home().dbFile(),
               page(SaleTotals, int(SaleTotalsMode::CustomerProduct), {2025, 1, 1}, {2025, 12, 31}), true);
}
void BM_ReceivablesByContract(benchmark::State& state) {
    if (!holds(state)) return;
    SideBySide(state, home().data, home().dbFile(), page(Receivables, int(ReceivablesMode::Contract), {2025, 1, 1}, {2025, 12, 31}));
}
void BM_AgeingAllCustomers(benchmark::State& state) {
    if (!holds(state)) return;
    SideBySide(state, home().data, home().dbFile(), AgeingSpec({2025, 12, 31}, DefaultAgeBands(), home().paras), true);
}
// A statement is a fill function of four statements: the two sums of the opening balance, the
// bills and the receipts of the period; the shell runs the same four.
void BM_CustomerStatementFiveYears(benchmark::State& state) {
    if (!holds(state)) return;
    // Customer 17 has bills 17, 2,017, … 98,017 (500 lines) and the receipts of the same numbers.
    const QString customer = customerName(17);
    const QDate from(2021, 1, 1), to(2025, 12, 31);
    // Binds customer then the start date for the two opening sums; no row is dated before
    // 2021-01-01, so both sum nothing.
    const QVariantList key{customer, from.toString("yyyy-MM-dd")};
    // Bound in placeholder order: FDate from, FDate to, then the customer.
    const QVariantList period{from.toString("yyyy-MM-dd"), to.toString("yyyy-MM-dd"), customer};
    const QString cents = CentsSum(QStringLiteral("FAmount"));
    const QString shell =
        LiteralSql("select " + cents + " from cqsalebill where fcs=? and fdate<?;", key) +
        LiteralSql("select " + cents + " from cqsaleshoukuan where fcs=? and fdate<?;", key) +
        LiteralSql("select FInterID,fbillno,fchepai,FDate," + cents +
                       " from cqsalebill where FDate>=? and FDate<=? and fcs=? group by FInterID,fbillno,fchepai,FDate"
                       " order by FDate asc,FInterID asc;",
                   period) +
        LiteralSql("select FInterID,fbillno,finvoiceno,FDate," + cents +
                       " from cqsaleshoukuan where FDate>=? and FDate<=? and fcs=? group by FInterID,fbillno,finvoiceno,FDate"
                       " order by FDate asc,FInterID asc;",
                   period);
    // The program runs its own statement fill; the shell runs the four statements above as one
    // text.
    SideBySide(state, home().data, home().dbFile(), StatementSpec({StatementKey::Customer, customer, from, to, false}, home().paras),
               false, {}, shell);
}

BENCHMARK(BM_DeliveryRecordsOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TotalsCustomerProductOneYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReceivablesByContract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AgeingAllCustomers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CustomerStatementFiveYears)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { home(); });
}
