/*
 * Runs a report from the command line. RunReport takes the report name and looks it up among the
 * definitions gathered from the stock and sale subsystems. It reads --out and lets the
 * definition's make() pull its own options out of a ReportArgs. finish() then rejects any option
 * nobody took, before the grid is filled and written. ReportArgs takes each option it finds out of
 * its list, so a name read twice is found only once. RunReportCommand wraps all this with system
 * start-up and a database close on both success and failure, and turns an AppError into exit code
 * 1.
 */
#include "reports/reportregistry.h"

#include "common/gridexport.h"
#include "common/gridmodel.h"
#include "common/listfill.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "reports/salereportdefs.h"
#include "stock/stockreportdefs.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

// Only the first match is taken. With a null `value` only the bare name counts, as a flag. With a
// value, "--out a.csv" removes two entries and "--out=a.csv" removes one; both give "a.csv". A
// bare name given last, with nothing after it, throws.
bool ReportArgs::take(const QString& name, QString* value) {
    for (int i = 0; i < m_args.size(); ++i) {
        const QString& a = m_args[i];
        if (a == name) {
            if (!value) {
                m_args.removeAt(i);
                return true;
            }
            if (i + 1 >= m_args.size()) throw AppError(QStringLiteral("%1 后面要写一个值。").arg(name));
            *value = m_args[i + 1];
            m_args.remove(i, 2);
            return true;
        }
        if (value && a.startsWith(name + QLatin1Char('='))) {
            *value = a.mid(name.size() + 1);
            m_args.removeAt(i);
            return true;
        }
    }
    return false;
}

QString ReportArgs::value(const QString& name) {
    QString v;
    take(name, &v);
    return v;
}

QStringList ReportArgs::values(const QString& name) {
    QStringList out;
    QString v;
    while (take(name, &v)) out << v;
    return out;
}

bool ReportArgs::flag(const QString& name) { return take(name, nullptr); }

QDate ReportArgs::date(const QString& name, bool required) {
    QString v;
    if (!take(name, &v)) {
        if (required) throw AppError(QStringLiteral("缺少 %1 日期（写成 yyyy-mm-dd）。").arg(name));
        return QDate();
    }
    // Surrounding spaces are allowed, but the date itself must be exactly yyyy-MM-dd.
    const QDate d = QDate::fromString(v.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw AppError(QStringLiteral("%1 的日期“%2”不对，应写成 yyyy-mm-dd。").arg(name, v));
    return d;
}

int ReportArgs::integer(const QString& name, int min, int max, int fallback) {
    QString v;
    if (!take(name, &v)) return fallback;
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    // Both bounds are inclusive. For integer("--n", 1, 10, 5): when "--n" is absent the result is
    // 5, and "--n 12" throws.
    if (!ok || n < min || n > max)
        throw AppError(QStringLiteral("%1 必须是 %2 到 %3 的整数，不能是“%4”。").arg(name).arg(min).arg(max).arg(v));
    return n;
}

void ReportArgs::finish() const {
    if (!m_args.isEmpty())
        throw AppError(QStringLiteral("不认识的参数 %1（用 --help 查看用法）。").arg(m_args.first()));
}

const QList<ReportDef>& RegisteredReports() {
    // One line per subsystem that brings reports.
    static const QList<ReportDef> all = [] {
        QList<ReportDef> r;
        r << StockReportDefs();
        r << SaleReportDefs();
        return r;
    }();
    return all;
}

const ReportDef* FindReport(const QString& name) {
    for (const ReportDef& d : RegisteredReports())
        if (d.name == name) return &d;
    return nullptr;
}

QString ReportUsage() {
    QString text = QStringLiteral("  report 报表名 [选项] --out 文件.csv|.xlsx|.xls\n"
                                  "                  不开窗口，把报表写到文件（csv 为 UTF-8，合计行在最后）:\n");
    for (const ReportDef& d : RegisteredReports())
        text += QStringLiteral("    %1 %2\n        %3\n").arg(d.name, d.options, d.caption);
    return text;
}

void RunReport(TfrmData& data, const TSysParas& paras, const QStringList& args) {
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-')))
        throw AppError(QStringLiteral("report 后面要写报表名（用 --help 查看有哪些报表）。"));
    const ReportDef* def = FindReport(args.first());
    if (!def) throw AppError(QStringLiteral("没有名为 %1 的报表（用 --help 查看有哪些报表）。").arg(args.first()));
    ReportArgs options(args.mid(1));
    // --out is taken before make() runs, so a report's own options never see it and finish() does
    // not reject it.
    const QString out = options.value(QStringLiteral("--out"));
    if (out.isEmpty()) throw AppError(QStringLiteral("缺少 --out 输出文件。"));
    // The extension is checked, ignoring case, before any report work starts.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls"))
        throw AppError(QStringLiteral("输出文件 %1 的扩展名必须是 .csv、.xlsx 或 .xls。").arg(out));
    const ListSpec spec = def->make(options, paras);
    // finish() runs after make() has taken its options, and before anything is queried or written.
    // An unknown option therefore produces no output file.
    options.finish();
    GridModel grid;
    FillList(grid, spec, data);
    // A relative --out path is resolved against the current directory.
    WriteGridFile(grid, QDir::current().absoluteFilePath(out), spec.title);
}

int RunReportCommand(const QString& home, const QStringList& args) {
    try {
        InitSystem(frmData(), SysParas(), home);
        RunReport(frmData(), SysParas(), args);
        frmData().close();
        return 0;
    } catch (const AppError& e) {
        frmData().close();
        // simplified() folds the message onto the single stderr line.
        std::fprintf(stderr, "cosale: %s\n", e.message().simplified().toLocal8Bit().constData());
        return 1;
    }
}
