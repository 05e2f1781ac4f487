#include "app/syssettings.h"
#include "data/backup.h"
#include "data/dberror.h"
#include "data/dblocation.h"
#include "data/homefolder.h"
#include "data/migrate.h"
#include "data/rowreader.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace {

using ReaderTest = HomeTest;

// The fast reader gives every value as exec() and fieldText() give it, on both engines: integers,
// reals (whole ones without a point, 0.1 + 0.2 as the program shows it), NULLs, repeated texts,
// values bound by ? beside a quoted ? that is no mark, and a :name used twice.
TEST_F(ReaderTest, ReadsEveryValueAsExecDoes) {
    const QVariantList rows[] = {
        {1, 1, "XS-1", "2024-03-05", "甲公司", 2.5, 10.0, 25.0},
        {1, 2, "XS-1", "2024-03-05", "甲公司", 0.1, 3.0, 0.30000000000000004},
        {2, 1, "XS-2", "2024-03-06", "乙 \\ 公司\t'x'", 1e-7, 123456789.125, -4.0},
        {3, 1, QVariant(), QVariant(), "甲公司", 3.0, 1.0 / 3, 1e15},
    };
    for (const QVariantList& r : rows)
        data().exec("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fqty,fprice,famount)values(?,?,?,?,?,?,?,?)", r);
    const QString sql = "select FInterID, fbillno, FDate, fcs, fqty, fprice, famount, fqty*fprice as x, "
                        "sum(famount) over () as s, count(*) over () as n, '?' as q, cast(FEntryID as float) as e "
                        "from cqsalebill where FInterID>=? and fcs<>? order by FInterID, FEntryID";
    const QVariantList binds{1, "丙"};
    QStringList fromExec, fromReader;
    QSqlQuery q = data().exec(sql, binds);
    while (q.next()) {
        QStringList cells;
        for (int k = 0; k < q.record().count(); ++k) cells << fieldText(q.value(k));
        fromExec << cells.join('|');
    }
    RowReader reader(data(), sql, binds);
    ASSERT_EQ(reader.columnCount(), 12);
    QStringList numbers;
    while (reader.next()) {
        QStringList cells;
        for (int k = 0; k < reader.columnCount(); ++k) cells << reader.text(k);
        fromReader << cells.join('|');
        numbers << QString::number(reader.isNumber(0)) + QString::number(reader.isNumber(1)) +
                       QString::number(reader.isNumber(4)) + QString::number(reader.isNull(2)) +
                       QString::number(reader.integer(0)) + "/" + RealFieldText(reader.number(5));
    }
    EXPECT_EQ(fromReader, fromExec);
    ASSERT_EQ(fromReader.size(), 4);
    EXPECT_EQ(fromReader.at(1).section('|', 4, 7), "0.1|3|0.3|0.3");
    EXPECT_EQ(numbers, (QStringList{"10101/10", "10101/3", "10102/123456789.125", "10113/0.333333333333333"}));
    // A failed statement says why and the connection goes on.
    EXPECT_THROW(RowReader(data(), "select nosuchcolumn from cqsalebill"), DbError);
    RowReader again(data(), "select count(*) from cqsalebill where fcs=:cs or fbillno=:cs or FInterID=:id", {"甲公司", 2});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.text(0), "4");
}

// ---- PostgreSQL only: migration, backup and restore through PostgreSQL's own tools. ----

class PgTools : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestEngine::postgres()) GTEST_SKIP() << "PostgreSQL only";
        SetMessageService(&messages);
    }
    void TearDown() override {
        SetMessageService(nullptr);
        for (const QString& c : made) TestEngine::dropDatabase(c);
    }
    QString emptyDatabase() { return made << TestEngine::createEmptyDatabase(), made.last(); }
    QString ourDatabase() { return made << TestEngine::createDatabase(), made.last(); }

    // A SQLite home with a few documents and keys the engine numbered, some deleted again.
    QString sqliteHome() {
        const QString home = dir.path() + "/sqlite";
        TfrmData d;
        TSysParas p;
        InitSystem(d, p, home);
        for (int i = 1; i <= 30; ++i)
            d.exec("insert into picuslink(FParentID,FName,faddress)values(1,?,?)",
                   {QStringLiteral("客户%1").arg(i), i % 3 ? QVariant(QStringLiteral("路\t%1号\n二楼")) : QVariant()});
        d.exec("delete from picuslink where FItemID>?", {d.scalar("select max(FItemID)-5 from picuslink")});
        for (int i = 1; i <= 50; ++i)
            d.exec("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fqty,fprice,famount)values(?,?,?,?,?,?,?,?)",
                   {(i + 1) / 2, 2 - i % 2, QStringLiteral("XS%1").arg((i + 1) / 2), "2025-01-02", "客户1", i * 0.1, 3.3,
                    i * 0.1 * 3.3});
        d.exec("insert into cqsaleshoukuan(finterid,fbillno,fcs,famount)values(1,'SK1','客户1',12.34)");
        d.close();
        return home;
    }
    // Every table's rows as text in key order, engine-neutral, to compare two databases.
    static QString rowsOf(TfrmData& d) {
        QString out;
        QStringList tables = d.tableNames();
        for (QString& t : tables) t = t.toLower();
        tables.sort();
        for (const QString& t : tables) {
            if (t.startsWith("sqlite")) continue;
            QStringList lines;
            QSqlQuery q = d.exec("select * from " + t);
            while (q.next()) {
                QStringList cells;
                for (int k = 0; k < q.record().count(); ++k) cells << (q.isNull(k) ? "<null>" : fieldText(q.value(k)));
                lines << cells.join('|');
            }
            lines.sort();
            out += "== " + t + '\n' + lines.join('\n') + '\n';
        }
        return out;
    }
    int relations(const QString& connection) {
        TfrmData d;
        d.open(DatabaseLocation::postgres(connection));
        const int n = d.scalar("select count(*) from pg_class c join pg_namespace n on n.oid=c.relnamespace"
                               " where n.nspname=current_schema()").toInt();
        d.close();
        return n;
    }

    QTemporaryDir dir;
    ScriptedMessages messages;
    QStringList made;
};

TEST_F(PgTools, MigrateCopiesEveryRowComparesAndConnectsTheHome) {
    const QString home = sqliteHome();
    const QString target = emptyDatabase();
    QString before;
    {
        TfrmData d;
        d.open(DatabaseFile(home));
        before = rowsOf(d);
        d.close();
    }
    QList<qint64> seen;
    const MigrateResult r = MigrateHome(home, target, [&](const QString&, qint64 done, qint64 total) {
        seen << done;
        EXPECT_LE(done, total);
    });
    EXPECT_GT(r.rows, 80);
    EXPECT_TRUE(r.message.contains("核对")) << r.message.toStdString();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), r.rows);
    EXPECT_EQ(StoredConnection(home), target);

    TfrmData pg;
    TSysParas paras;
    InitSystem(pg, paras, home);
    ASSERT_EQ(pg.engine(), SqlEngine::PostgreSQL);
    EXPECT_EQ(rowsOf(pg), before);
    // Keys the engine numbers carry on past the copied ones (and past those deleted before).
    const int top = pg.scalar("select max(FItemID) from picuslink").toInt();
    QSqlQuery q = pg.exec("insert into picuslink(FParentID,FName)values(1,'新客户') returning FItemID");
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), top);
    EXPECT_TRUE(pg.scalar("select count(*) from pg_indexes where indexname='ix_sale_inter'").toInt() == 1);
    pg.close();

    // The same from the command line refuses a second time: the home uses PostgreSQL now.
    const ProcessResult again = RunCosale({"--home", home, "migrate", target});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains("已经使用")) << again.err.toStdString();
}

// A target that holds anything, a source that is damaged or is not ours, or a row the target's
// types cannot take: refused with a message, nothing written to the target, the home unchanged.
TEST_F(PgTools, MigrateRefusesAndLeavesNothingBehind) {
    const QString home = sqliteHome();
    const QString ours = ourDatabase();
    const QString foreign = emptyDatabase();
    {
        TfrmData d;
        d.open(DatabaseLocation::postgres(foreign));
        d.exec("create table invoices(id integer)");
        d.close();
    }
    const int oursBefore = relations(ours);
    for (const auto& [target, says] : {std::pair{ours, "本系统的数据"}, std::pair{foreign, "不是空的"}}) {
        const ProcessResult r = RunCosale({"--home", home, "migrate", target});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(says))) << r.err.toStdString();
    }
    EXPECT_EQ(relations(ours), oursBefore);
    EXPECT_EQ(relations(foreign), 1);

    // A value the target's column cannot hold stops the copy half-way: all of it is undone.
    const QString empty = emptyDatabase();
    {
        TfrmData d;
        d.open(DatabaseFile(home));
        d.exec("insert into cqstockbill(FInterID,FEntryID,ftype,fqty)values(1,1,'入库',5)");
        d.close();
    }
    try {
        MigrateHome(home, empty);
        FAIL() << "a text in an integer column was copied";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("cqstockbill")) << e.message().toStdString();
    }
    EXPECT_EQ(relations(empty), 0);
    EXPECT_EQ(HomeDatabase(home).engine, SqlEngine::SQLite);

    // A damaged file: pages overwritten in the middle.
    {
        TfrmData d;
        d.open(DatabaseFile(home));
        d.exec("delete from cqstockbill");
        d.exec("pragma wal_checkpoint(truncate)");
        d.close();
        QFile f(DatabaseFile(home));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 4);
        f.write(QByteArray(int(f.size() / 2), '\xa5'));
    }
    EXPECT_THROW(MigrateHome(home, empty), AppError);
    EXPECT_EQ(relations(empty), 0);
    EXPECT_EQ(HomeDatabase(home).engine, SqlEngine::SQLite);
}

class PgBackupTest : public HomeTest {
protected:
    void SetUp() override {
        if (!TestEngine::postgres()) GTEST_SKIP() << "PostgreSQL only";
        HomeTest::SetUp();
    }
    int customers() { return data().GetCount("picuslink", "FItemID"); }
    // A closed connection leaves the server's list of sessions a moment later.
    void waitAlone() {
        for (int i = 0; i < 100 && !data().otherSessions().isEmpty(); ++i) QThread::msleep(50);
    }
};

TEST_F(PgBackupTest, PgDumpBackupAndRestoreInOneTransaction) {
    data().exec("insert into picuslink(FParentID,FName)values(1,'甲')");
    const QString backup = path("备份.QUMOX");
    BackupDatabase(data(), backup);
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(5), "PGDMP");
    f.close();
    EXPECT_EQ(CheckBackupFile(backup), QString());
    EXPECT_FALSE(QFile::exists(backup + ".part"));
    try {
        BackupDatabase(data(), backup);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("文件已存在，备份失败。"));
    }

    data().exec("insert into picuslink(FParentID,FName)values(1,'乙')");
    data().exec("update pisysparameter set fparameter='ZZ' where fname='单据前缀'");
    // A table that came after the backup (as a later version adds one) would keep rows of the
    // replaced data: the restore leaves none of it.
    data().exec("create table cqlater(fid integer, fqty float)");
    data().exec("insert into cqlater values(1, 5)");
    // Not while another workstation is connected: nothing changes.
    {
        TfrmData other;
        other.open(HomeDatabase(home()));
        try {
            RestoreDatabase(data(), paras(), backup);
            FAIL();
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains("其他工作站")) << e.message().toStdString();
        }
        EXPECT_EQ(customers(), 2);
        // The data reset likewise.
        EXPECT_THROW(RunClearAction(data(), ClearAction::Customers), AppError);
        EXPECT_EQ(customers(), 2);
        other.close();
        waitAlone();
    }
    const QString safety = RestoreDatabase(data(), paras(), backup);
    EXPECT_EQ(customers(), 1);
    EXPECT_FALSE(data().hasTable("cqlater"));
    EXPECT_EQ(paras().SaleBillPrefix, "XS");
    EXPECT_TRUE(safety.startsWith(QDir(home()).absoluteFilePath("data/")));
    EXPECT_EQ(CheckBackupFile(safety), QString());
    // Numbering goes on past the restored keys.
    data().exec("insert into picuslink(FParentID,FName)values(1,'丙')");
    EXPECT_EQ(customers(), 2);

    // A SQLite backup is no PostgreSQL backup, a broken dump none at all: refused, data kept.
    QTemporaryDir other;
    {
        TfrmData d;
        TSysParas p;
        InitSystem(d, p, other.path());
        BackupDatabase(d, other.filePath("sqlite.QUMOX"));
        d.close();
    }
    QFile broken(path("broken.QUMOX"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PGDMP\x01\x0e\x00 not really a dump");
    broken.close();
    for (const QString& file : {other.filePath("sqlite.QUMOX"), path("broken.QUMOX")}) {
        EXPECT_THROW(RestoreDatabase(data(), paras(), file), AppError) << file.toStdString();
        EXPECT_EQ(customers(), 2);
    }
    // Alone again, the reset runs.
    RunClearAction(data(), ClearAction::Customers);
    EXPECT_EQ(customers(), 0);
}

// A SQLite home refuses a PostgreSQL dump.
TEST_F(PgBackupTest, ASqliteHomeRefusesAPostgresDump) {
    const QString dump = path("pg.QUMOX");
    BackupDatabase(data(), dump);
    QTemporaryDir other;
    TfrmData d;
    TSysParas p;
    InitSystem(d, p, other.path());
    try {
        RestoreDatabase(d, p, dump);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("PostgreSQL")) << e.message().toStdString();
    }
    d.close();
}

} // namespace
