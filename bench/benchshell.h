#pragma once

// The sqlite3 command-line shell as the yardstick of a statement: the same statement on the same
// file, typed in as one would type it.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <vector>

#include <sys/resource.h>

// The statement with its bound values written in.
inline QString LiteralSql(QString sql, const QVariantList& binds) {
    for (const QVariant& v : binds) {
        const qsizetype at = sql.indexOf(QLatin1Char('?'));
        QString text;
        if (v.typeId() == QMetaType::Double) text = QString::asprintf("%.17g", v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) text = v.toString();
        else text = QLatin1Char('\'') + v.toString().replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
        sql.replace(at, 1, text);
    }
    return sql;
}

// One shell run of the statement on `dbFile`, its output thrown away: wall and processor
// milliseconds (the shell's user + system time), -1 on failure.
struct ShellRun {
    double wallMs = -1;
    double cpuMs = -1;
};
inline double ChildrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
inline ShellRun RunShell(const QString& dbFile, const QString& sql) {
    const double cpu = ChildrenCpuMs();
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), dbFile, sql});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return {double(t.nsecsElapsed()) / 1e6, ChildrenCpuMs() - cpu};
}
inline double ShellMs(const QString& dbFile, const QString& sql) { return RunShell(dbFile, sql).wallMs; }

// Processor time of this process so far, milliseconds.
inline double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The best and the median of repeated measurements.
inline double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
