#pragma once

#include "common/listspec.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TSysParas;
class TfrmData;

// The options of one report on the command line. Each accessor takes its option out of the list
// ("--name VALUE" or "--name=VALUE"); finish() refuses whatever is left. Bad input throws AppError
// with the line to show.
class ReportArgs {
public:
    explicit ReportArgs(const QStringList& args) : m_args(args) {}
    QString value(const QString& name);        // empty when absent
    QStringList values(const QString& name);   // every occurrence, in order
    bool flag(const QString& name);
    QDate date(const QString& name, bool required);  // yyyy-mm-dd; invalid when absent and not required
    int integer(const QString& name, int min, int max, int fallback);
    void finish() const;

private:
    bool take(const QString& name, QString* value);
    QStringList m_args;
};

// A report the command line knows: its name, the options it takes (for --help) and the function
// that reads them and returns the list spec, the same one its window fills.
struct ReportDef {
    QString name;
    QString options;
    QString caption;
    std::function<ListSpec(ReportArgs&, const TSysParas&)> make;
};

// Every report, in the order --help lists them.
const QList<ReportDef>& RegisteredReports();
const ReportDef* FindReport(const QString& name);
// The --help lines of the reports.
QString ReportUsage();

// `report NAME [options] --out FILE` on an open database: builds the spec, fills a grid and writes
// FILE (.csv, .xlsx or .xls). Throws AppError (DbError) on any failure; nothing is left under FILE then.
void RunReport(TfrmData& data, const TSysParas& paras, const QStringList& args);

// The command as main() runs it: opens the home, runs the report; 0, or 1 with one line on stderr.
int RunReportCommand(const QString& home, const QStringList& args);
