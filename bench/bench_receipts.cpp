// Receivables on a large database: 100,000 sale bills (two lines each) of 1,000 customers and
// 100,000 receipts.
// - The bill list of 销售收款 for every customer, beside the grouped join that fills it run by the
//   sqlite3 command-line shell on the same file, in one run.
// - 自动收款 spreading one payment over 1,000 unpaid bills, beside inserting the same 1,000 receipt
//   rows with one prepared statement in one transaction.
// - Leaving the customer field of the receipt window for a customer with 5,000 contracts and
//   5,000 invoices: time and statements per refresh.
#include "benchdata.h"
#include "sidebyside.h"
#include "common/gridmodel.h"
#include "common/listfill.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "sales/autocollect.h"
#include "sales/receiptlookups.h"
#include "sales/receivableslists.h"
#include "sales/unpaidbills.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kBills = 100000;
constexpr int kReceipts = 100000;
constexpr int kCustomers = 1000;
constexpr int kCollectBills = 1000;
constexpr int kContracts = 5000;
const QString kCollector = QStringLiteral("自动收款客户");
const QString kContractCustomer = QStringLiteral("合同大户");

QString billNo(int i) { return QStringLiteral("XS%1").arg(i, 6, 10, QLatin1Char('0')); }
QString day(int i) { return QStringLiteral("2025-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')); }

void fill(TfrmData& d) {
    Transaction tx(d);
    QSqlQuery bill(d.database());
    bill.prepare("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,fchepai,Fname,fqty,fprice,famount)"
                 "values(?,?,?,?,?,?,?,'电力电缆',?,?,?)");
    int inter = 0;
    const auto addLine = [&](int id, int entry, const QString& no, const QString& date, const QString& cs, const QString& contract,
                             const QString& invoice, double amount) {
        for (const QVariant& v : QVariantList{id, entry, no, date, cs, contract, invoice, 1, amount, amount}) bill.addBindValue(v);
        MustExec(bill);
    };
    for (int i = 1; i <= kBills; ++i) {
        ++inter;
        const QString cs = QStringLiteral("客户%1").arg(i % kCustomers, 4, 10, QLatin1Char('0'));
        addLine(inter, 1, billNo(i), day(i), cs, QStringLiteral("HT%1").arg(i % 20000), QString(), (i % 500 + 1) * 1.5);
        addLine(inter, 2, billNo(i), day(i), cs, QStringLiteral("HT%1").arg(i % 20000), QString(), 100.25);
    }
    for (int i = 1; i <= kCollectBills; ++i)
        addLine(++inter, 1, QStringLiteral("ZD%1").arg(i, 5, 10, QLatin1Char('0')), day(i), kCollector, QString(), QString(),
                10 + i % 90 + 0.35);
    for (int i = 1; i <= kContracts; ++i)
        addLine(++inter, 1, QStringLiteral("HD%1").arg(i, 5, 10, QLatin1Char('0')), day(i), kContractCustomer,
                QStringLiteral("HTD%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("FPD%1").arg(i, 5, 10, QLatin1Char('0')), 500);

    QSqlQuery receipt(d.database());
    receipt.prepare("insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,FInvoiceNo,fcontractno,famount)"
                    "values(?,?,?,?,?,?,?,?)");
    int rid = 0;
    const auto addReceipt = [&](const QString& out, const QString& cs, const QString& invoice, const QString& contract, double amount) {
        ++rid;
        for (const QVariant& v : QVariantList{rid, day(rid), QStringLiteral("SKB%1").arg(rid, 6, 10, QLatin1Char('0')), out, cs,
                                              invoice, contract, amount})
            receipt.addBindValue(v);
        MustExec(receipt);
    };
    // Two bills in three are paid in full or in half, the third by a receipt without a bill number.
    for (int i = 1; i <= kReceipts; ++i) {
        const QString cs = QStringLiteral("客户%1").arg(i % kCustomers, 4, 10, QLatin1Char('0'));
        const double total = (i % 500 + 1) * 1.5 + 100.25;
        if (i % 3 == 0) addReceipt(billNo(i), cs, QString(), QString(), total);
        else if (i % 3 == 1) addReceipt(billNo(i), cs, QString(), QString(), total / 2);
        else addReceipt(QString(), cs, QString(), QString(), 50);
    }
    // Half the big customer's contracts and invoices are paid.
    for (int i = 1; i <= kContracts; i += 2)
        addReceipt(QString(), kContractCustomer, QStringLiteral("FPD%1").arg(i, 5, 10, QLatin1Char('0')),
                   QStringLiteral("HTD%1").arg(i, 5, 10, QLatin1Char('0')), 500);
    tx.commit();
}

FilledHome& home() {
    static FilledHome h(QStringLiteral("receipts"), fill);
    return h;
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }


// The list as the window fills it (the scratch table refilled, the rows formatted into the grid),
// then the shell on the grouped join that fills it, ordered as the list is, in each iteration.
void billList(benchmark::State& state, BillFilter filter) {
    TfrmData& d = home().data;
    if (!HoldsRows(state, d, "cqsalebill", 2 * kBills) || !HoldsRows(state, d, "cqsaleshoukuan", kReceipts)) return;
    ListSpec yardstick;
    yardstick.sql = BillBalanceSelect(QString(), &yardstick.binds);
    SideBySide(state, d, home().dbFile(), yardstick, false,
               [&](GridModel& grid) { FillList(grid, BillReceiptsSpec(QString(), filter), d); });
}
void BM_BillListAllCustomers(benchmark::State& state) { billList(state, BillFilter::All); }
void BM_BillListAllCustomersUnpaid(benchmark::State& state) { billList(state, BillFilter::Unpaid); }

// Takes the rows 自动收款 wrote (or the plain inserts) out again and resets the counter.
void undoReceipts(TfrmData& d) {
    Transaction tx(d);
    d.exec("delete from cqsaleshoukuan where fmemo='自动收款生成'");
    d.exec("update pisysparameter set fparameter='0' where fname='单据编号(收款)'");
    tx.commit();
}

// One payment over 1,000 unpaid bills: the whole click (bills read anew, plan, write), the write
// alone, and the plain prepared insert of the same rows in one transaction, in each iteration.
void BM_AutoCollect1000Bills(benchmark::State& state) {
    FilledHome& o = home();
    TfrmData& d = o.data;
    // Exactly what the customer's bills owe: every bill gets a receipt.
    const QString amount = QString::number(d.scalar("select sum(famount) from cqsalebill where fcs=?", {kCollector}).toDouble(), 'f', 2);
    std::vector<double> click, write, plain;
    qint64 receipts = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const AutoCollectPlan plan = PlanAutoCollection(d, kCollector, amount);
        QElapsedTimer w;
        w.start();
        const QStringList written = WriteAutoCollection(d, o.paras, plan, QDate(2025, 6, 1));
        write.push_back(ms(w));
        click.push_back(ms(t));
        receipts = written.size();
        if (receipts != kCollectBills) {
            state.SkipWithError(qPrintable(plan.message.isEmpty() ? QStringLiteral("wrong number of receipts") : plan.message));
            return;
        }
        undoReceipts(d);

        QElapsedTimer p;
        p.start();
        {
            Transaction tx(d);
            QSqlQuery q(d.database());
            q.prepare("insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,FInvoiceNo,fcontractno,fzhidan,fjingshou,"
                      "fyewuyuan,fmemo,famount)values(?,?,?,?,?,'','',?,?,'',?,?)");
            int id = 200000;
            for (int i = 0; i < plan.lines.size(); ++i) {
                const AutoCollectLine& l = plan.lines.at(i);
                const QVariantList v{++id, QStringLiteral("2025-06-01"), QStringLiteral("SK%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                     l.billNo, l.customer, o.paras.LoginUserName, o.paras.LoginUserName,
                                     QStringLiteral("自动收款生成"), double(l.pay) / 100.0};
                for (int b = 0; b < v.size(); ++b) q.bindValue(b, v.at(b));
                MustExec(q);
            }
            tx.commit();
        }
        plain.push_back(ms(p));
        undoReceipts(d);
    }
    state.counters["receipts"] = double(receipts);
    state.counters["click_ms"] = Best(click);
    state.counters["write_ms"] = Best(write);
    state.counters["plain_insert_ms"] = Best(plain);
    state.counters["click_ratio_best"] = Best(click) / Best(plain);
    state.counters["click_ratio_median"] = Median(click) / Median(plain);
    state.counters["write_ratio_best"] = Best(write) / Best(plain);
}

// Leaving the customer field: balance, owing contracts and invoices, unpaid bills.
void BM_ReceiptCustomerLeft5000Contracts(benchmark::State& state) {
    TfrmData& d = home().data;
    CustomerLookup r;
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = d.statementCount();
        r = LookUpCustomer(d, kContractCustomer);
        statements = d.statementCount() - before;
    }
    state.counters["statements"] = double(statements);
    state.counters["contracts"] = double(r.contracts.size());
    state.counters["invoices"] = double(r.invoices.size());
    state.counters["bills"] = double(r.saleBills.size());
}

BENCHMARK(BM_BillListAllCustomers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BillListAllCustomersUnpaid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_AutoCollect1000Bills)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ReceiptCustomerLeft5000Contracts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] { home(); });
}
