#pragma once

// Bulk rows for the benchmarks that need a large database.

#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <stdexcept>

// A benchmark over a table that does not hold the rows it was filled with times nothing: it stops
// with an error instead of reporting a figure.
inline bool HoldsRows(benchmark::State& state, TfrmData& d, const QString& table, qint64 rows) {
    const qint64 n = d.scalar("select count(*) from " + table).toLongLong();
    if (n >= rows) return true;
    state.SkipWithError(QStringLiteral("%1 holds %2 rows, not %3").arg(table).arg(n).arg(rows).toStdString().c_str());
    return false;
}

// Runs a prepared insert; a failed one ends the fill instead of leaving the table short.
inline void MustExec(QSqlQuery& q) {
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
}

// `count` stock bill lines, ten per bill, in- and out-stock bills alternating.
inline void FillStockLines(TfrmData& d, int count) {
    Transaction tx(d);
    QSqlQuery q(d.database());
    q.prepare("insert into cqstockbill(FInterID,FEntryID,ftype,fbillno,FDate,fstock,fbianma,Fname,fxinghao,"
              "fguige,fqty,funit,fprice,famount)values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < count; ++i) {
        const int inter = i / 10 + 1;
        const int type = inter % 2 + 1;
        const double qty = type == 1 ? 100 : -50;
        q.addBindValue(inter);
        q.addBindValue(i % 10 + 1);
        q.addBindValue(type);
        q.addBindValue(QStringLiteral("JC%1").arg(inter, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("2025-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("成品仓"));
        q.addBindValue(QStringLiteral("P%1").arg(i % 200000 + 1));
        q.addBindValue(QStringLiteral("电力电缆"));
        q.addBindValue(QStringLiteral("YJV-%1").arg(i % 300));
        q.addBindValue(QStringLiteral("3*%1+1*%2").arg(i % 400).arg(i % 97));
        q.addBindValue(qty);
        q.addBindValue(QStringLiteral("米"));
        q.addBindValue(30.0);
        q.addBindValue(qty * 30.0);
        MustExec(q);
    }
    tx.commit();
}

// A home with the delivered database in `dir`, filled by `fill` (if any), checkpointed into the
// database file and closed; returns its path.
inline QString MakeHome(const QTemporaryDir& dir, const std::function<void(TfrmData&)>& fill = {}) {
    TfrmData d;
    TSysParas p;
    InitSystem(d, p, dir.path());
    if (fill) fill(d);
    d.exec("pragma wal_checkpoint(truncate)");
    d.close();
    return dir.path();
}
