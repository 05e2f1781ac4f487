#pragma once

// A list's statement run by the program's filler and by the sqlite3 command-line shell on the same
// file, side by side in one benchmark, so that both see the same load of the machine.

#include "common/gridmodel.h"
#include "common/listfill.h"
#include "data/frmdata.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QVariantList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

// The statement with its bound values written in, as one would type it into the shell.
inline QString LiteralSql(QString sql, const QVariantList& binds) {
    int from = 0;
    for (const QVariant& v : binds) {
        const int at = sql.indexOf(QLatin1Char('?'), from);
        QString text;
        if (v.typeId() == QMetaType::Double) text = QString::asprintf("%.17g", v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) text = v.toString();
        else text = QLatin1Char('\'') + v.toString().replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
        sql.replace(at, 1, text);
        from = at + int(text.size());
    }
    return sql;
}
inline QString LiteralSql(const ListSpec& spec) { return LiteralSql(spec.sql, spec.binds); }

// Processor time (user + system), milliseconds: of this process, or of its finished children.
inline double CpuMs(int who) {
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One shell run of the statement on `dbFile`, its output thrown away: wall and processor
// milliseconds, -1 on failure.
struct ShellRun {
    double wallMs = -1;
    double cpuMs = -1;
};
inline ShellRun RunShell(const QString& dbFile, const QString& sql) {
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), dbFile, sql});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return {double(t.nsecsElapsed()) / 1e6, CpuMs(RUSAGE_CHILDREN) - cpu};
}
inline double ShellMs(const QString& dbFile, const QString& sql) { return RunShell(dbFile, sql).wallMs; }

// The same on PostgreSQL: psql running the statement on the database, output thrown away.
inline ShellRun RunPsql(const QString& connection, const QString& sql) {
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                     QStringLiteral("-d"), connection, QStringLiteral("-c"), sql});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return {double(t.nsecsElapsed()) / 1e6, CpuMs(RUSAGE_CHILDREN) - cpu};
}

// The engine's own shell on the data module's database: sqlite3 on the file, psql on PostgreSQL.
inline ShellRun RunEngineShell(const TfrmData& data, const QString& dbFile, const QString& sql) {
    if (data.engine() == SqlEngine::PostgreSQL) return RunPsql(data.location().connection, sql);
    return RunShell(dbFile, sql);
}

// The best, the median and the worst of repeated measurements.
inline double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double Worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Each iteration runs `fill` (the program's filling of `grid` from `spec`) and then the shell on
// the same statement, or on `shellSql` when the list merges several statements; the counters give the best and the median of each and their ratios, in wall
// time and in processor time (the steadier of the two on a machine shared with others).
inline void SideBySide(benchmark::State& state, TfrmData& data, const QString& dbFile, const ListSpec& spec, bool memory = false,
                       const std::function<void(GridModel&)>& fill = {}, const QString& shellSql = QString()) {
    const QString sql = shellSql.isEmpty() ? LiteralSql(spec) : shellSql;
    std::vector<double> program, shell, programCpu, shellCpu;
    GridModel grid;
    if (memory) std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu = CpuMs(RUSAGE_SELF);
        if (fill) fill(grid);
        else FillList(grid, spec, data);
        programCpu.push_back(CpuMs(RUSAGE_SELF) - cpu);
        program.push_back(double(t.nsecsElapsed()) / 1e6);
        const ShellRun s = RunEngineShell(data, dbFile, sql);
        if (s.wallMs < 0) {
            state.SkipWithError(data.engine() == SqlEngine::PostgreSQL ? "psql failed" : "sqlite3 failed");
            return;
        }
        shell.push_back(s.wallMs);
        shellCpu.push_back(s.cpuMs);
    }
    state.counters["program_ms"] = Best(program);
    state.counters["shell_ms"] = Best(shell);
    state.counters["ratio_best"] = Best(program) / Best(shell);
    state.counters["ratio_median"] = Median(program) / Median(shell);
    state.counters["program_worst_ms"] = Worst(program);
    state.counters["cpu_ratio_best"] = Best(programCpu) / Best(shellCpu);
    state.counters["cpu_ratio_median"] = Median(programCpu) / Median(shellCpu);
    state.counters["rows"] = grid.rowCountAll() - 2;
    if (memory) state.counters["peak_MB"] = double(PeakKb()) / 1024;
    std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("shell statement: ") + sql));
}
