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

// The engine a test program runs on. CTest registers every program that touches the database
// twice: once as it stands (SQLite) and once, its test names prefixed "pg.", with
// COSALE_TEST_POSTGRES naming a PostgreSQL server (a libpq keyword/value connection to its
// maintenance database, e.g. "dbname=postgres"; host, port, user and password from the usual PG*
// variables). There each fresh home gets a database of its own, cloned from a template that
// holds the delivered schema and data (made once per server), and dropped afterwards.
namespace TestEngine {
bool postgres();
// Makes a new database holding the delivered contents; returns its connection string.
QString createDatabase();
// Makes a new, empty database; returns its connection string.
QString createEmptyDatabase();
void dropDatabase(const QString& connection);
// A fresh home on the engine of the run: a PostgreSQL home gets its own database. Returns the
// connection written into its settings (empty for SQLite).
QString prepareHome(const QString& home);
} // namespace TestEngine

// A fresh home with the delivered database in a temporary folder, opened on the program's data
// module, with scripted message answers. Tests derive their fixtures from it.
class HomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The home's PostgreSQL database, empty on SQLite.
    QString m_pgConnection;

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

// Makes the engine refuse a write, for tests of what a failure leaves behind: trigger `name` on
// `table` fails `event` ("insert", "update of FOutQty") with `message` when `condition` (on new.…;
// empty: always) holds. On either engine.
void RefuseWrites(TfrmData& data, const QString& name, const QString& table, const QString& event,
                  const QString& condition, const QString& message);
void AllowWrites(TfrmData& data, const QString& name, const QString& table);

// Every table's layout and rows as text, to compare a database before and after.
QString DumpDatabase(TfrmData& data);
