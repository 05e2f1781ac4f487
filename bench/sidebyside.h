#pragma once

// A list filled by the program beside the same statement in the sqlite3 command-line shell on the
// same file, in one run: each iteration times both, so that both see the same load of the machine.

#include "common/gridmodel.h"
#include "common/listfill.h"
#include "data/frmdata.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The statement with its bound values written in, as one would type it into the shell.
inline QString LiteralSql(QString sql, const QVariantList& binds) {
    for (const QVariant& v : binds) {
        const int at = sql.indexOf(QLatin1Char('?'));
        QString text;
        if (v.typeId() == QMetaType::Double) text = QString::asprintf("%.17g", v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) text = v.toString();
        else text = QLatin1Char('\'') + v.toString().replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
        sql.replace(at, 1, text);
    }
    return sql;
}

// One shell run of the statements, their output thrown away; milliseconds, or -1 on failure.
inline double ShellMs(const QString& dbFile, const QString& sql) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), dbFile, sql});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

inline long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Times FillList of `spec` against `shellSql` (by default the spec's own statement); the counters
// give the best and the median of each and their ratios.
inline void SideBySide(benchmark::State& state, TfrmData& data, const QString& dbFile, const ListSpec& spec,
                       bool memory = false, QString shellSql = QString()) {
    if (shellSql.isEmpty()) shellSql = LiteralSql(spec.sql, spec.binds);
    std::vector<double> program, shell;
    GridModel grid;
    if (memory) std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        FillList(grid, spec, data);
        program.push_back(double(t.nsecsElapsed()) / 1e6);
        const double s = ShellMs(dbFile, shellSql);
        if (s < 0) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        shell.push_back(s);
    }
    auto best = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["program_ms"] = best(program);
    state.counters["shell_ms"] = best(shell);
    state.counters["ratio_best"] = best(program) / best(shell);
    state.counters["ratio_median"] = median(program) / median(shell);
    state.counters["rows"] = grid.rowCountAll() - 2;
    if (memory) state.counters["peak_MB"] = double(PeakKb()) / 1024;
    std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("shell statement: ") + shellSql));
}
