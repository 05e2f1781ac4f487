#pragma once

#include "common/gridmodel.h"
#include "common/messages.h"
#include "data/frmdata.h"
#include "data/sysparas.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Failures show texts, not bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The texts of some columns of a grid's data rows, a row per entry ("|" between the columns).
inline QStringList GridRows(const GridModel& grid, const QList<int>& cols) {
    QStringList out;
    for (int r = 1; r <= grid.lastDataRow(); ++r) {
        QStringList cells;
        for (int c : cols) cells << grid.cell(c, r);
        out << cells.join('|');
    }
    return out;
}

// A fresh home with the delivered database in a temporary folder, opened on the program's data
// module, with scripted message answers. Tests derive their fixtures from it.
class HomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir.path(); }
    TfrmData& data() { return frmData(); }
    TSysParas& paras() { return SysParas(); }

    TfrmData& db() { return frmData(); }
    QString text(const QString& sql, const QVariantList& binds = {}) { return fieldText(db().scalar(sql, binds)); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    ScriptedMessages messages;
    ScriptedMessages& msgs = messages;
};

// Runs the built program with arguments; returns its exit code, stdout and stderr.
struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};
ProcessResult RunCosale(const QStringList& args, int timeoutMs = 60000);

// Every table's layout and rows as text, to compare a database before and after.
QString DumpDatabase(TfrmData& data);
