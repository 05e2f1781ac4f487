/*
 * Exercises backup and restore of the SQLite database, both through the library calls and through
 * the built program run as a child process. A backup is written under a ".part" name and appears
 * under the target name only when whole; it never replaces an existing file and leaves nothing
 * behind on failure. A restore refuses any file that CheckBackupFile rejects, keeps the replaced
 * data as a safety copy beside the database, reloads the settings and upgrades older backups.
 * Leftovers of killed runs must be cleared by the next backup, restore or start, while files not
 * recognised as this program's own are left alone.
 */
#include "data/backup.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "support/testhome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Backups of the SQLite file (page copies of the live database).
class SqliteBackupTest : public HomeTest {
protected:
    void SetUp() override {
        // The skip comes before HomeTest::SetUp, so no home is built for a run against Postgres.
        if (TestEngine::postgres()) GTEST_SKIP() << "SQLite only";
        HomeTest::SetUp();
    }
    QString file(const QString& name) const { return m_dir.path() + '/' + name; }
    // Counts the rows of picuslink by FItemID; each addCustomer call adds one, so tests compare it
    // with the number of calls made since the backup.
    int customers() { return data().GetCount("picuslink", "FItemID"); }
    void addCustomer(const QString& name) {
        data().exec("insert into picuslink(FParentID,FName)values(1,?)", {name});
    }
};

TEST_F(SqliteBackupTest, BackupThenRestoreBringsTheDataBack) {
    addCustomer("甲");
    const QString backup = file("备份 2026.QUMOX");
    BackupDatabase(data(), backup);
    EXPECT_TRUE(CheckBackupFile(backup).isEmpty());
    addCustomer("乙");
    // The prefix is changed after the backup so the check below shows the settings were reloaded
    // from the restored data, not only the rows replaced.
    data().exec("update pisysparameter set fparameter='ZZ' where fname='单据前缀'");
    ASSERT_EQ(customers(), 2);

    // RestoreDatabase returns the path of the safety copy holding the data it replaced, here the
    // state with both customers and the changed prefix.
    const QString safety = RestoreDatabase(data(), paras(), backup);
    EXPECT_EQ(customers(), 1) << "what was saved after the backup is gone";
    EXPECT_EQ(paras().SaleBillPrefix, "XS") << "the restored settings are loaded";
    EXPECT_TRUE(data().isOpen());
    // The replaced data is kept beside the database.
    EXPECT_TRUE(safety.startsWith(QDir(home()).absoluteFilePath("data/cosale.db")));
    ASSERT_TRUE(CheckBackupFile(safety).isEmpty());
    // Opening the safety copy through a separate TfrmData shows it is a complete database of its
    // own, holding the two customers present at the moment of restore.
    TfrmData other;
    other.open(safety);
    EXPECT_EQ(other.GetCount("picuslink", "FItemID"), 2);
    other.close();
}

TEST_F(SqliteBackupTest, ExistingTargetIsNeverOverwritten) {
    const QString target = file("old.QUMOX");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    // FAIL() is reached only if BackupDatabase returns normally; the catch then checks the exact
    // message shown to the user.
    try {
        BackupDatabase(data(), target);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("文件已存在，备份失败。"));
    }
    // The file is reopened after the failed call to show its bytes were not touched.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
}

TEST_F(SqliteBackupTest, UnwritableFolderLeavesNothing) {
    const QString target = file("nosuchfolder/x.QUMOX");
    EXPECT_THROW(BackupDatabase(data(), target), AppError);
    EXPECT_FALSE(QFile::exists(target));
    // The copy is written under the ".part" name before taking the target name, so neither may
    // exist after the failure, and the live database must stay open.
    EXPECT_FALSE(QFile::exists(target + ".part"));
    EXPECT_TRUE(data().isOpen());
}

TEST_F(SqliteBackupTest, BadRestoreFilesAreRefusedAndNothingIsReplaced) {
    addCustomer("甲");
    // Each refused case below must leave the database equal to this dump.
    const QString before = DumpDatabase(data());
    QString good = file("good.QUMOX");
    BackupDatabase(data(), good);

    // The QFile closes when the lambda returns, so the bytes are on disk before the path is used.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return file(name);
    };
    QFile g(good);
    g.open(QIODevice::ReadOnly);
    const QByteArray goodBytes = g.readAll();
    const QString foreign = file("foreign.QUMOX");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign-backup");
        db.setDatabaseName(foreign);
        db.open();
        QSqlQuery(db).exec("create table notes(x text)");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign-backup");
    QByteArray damaged = goodBytes;
    // The first 12288 bytes, which hold the SQLite header, are left as they are, and every 97th
    // byte after them is overwritten, so the file still opens but its deeper pages are corrupt.
    for (int i = 4096 * 3; i < damaged.size(); i += 97) damaged[i] = char(0x5a);

    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"a text file renamed", write("notes.QUMOX", "这不是数据库\n")},
        {"an empty file", write("empty.QUMOX", "")},
        {"a truncated database", write("cut.QUMOX", goodBytes.left(goodBytes.size() / 2))},
        {"a damaged database", write("damaged.QUMOX", damaged)},
        {"another program's database", foreign},
        {"a missing file", file("missing.QUMOX")},
    };
    // Each case is checked twice: CheckBackupFile must report a message, and RestoreDatabase must
    // throw on its own, so a caller that skips the check is still stopped.
    for (const auto& c : cases) {
        EXPECT_FALSE(CheckBackupFile(c.path).isEmpty()) << c.what;
        EXPECT_THROW(RestoreDatabase(data(), paras(), c.path), AppError) << c.what;
        EXPECT_EQ(DumpDatabase(data()), before) << c.what;
    }
}

TEST_F(SqliteBackupTest, RestoringAnOlderBackupUpgradesIt) {
    // Dropping the column and its grid setting makes the database look like an older schema, and
    // the backup is taken in that state.
    data().exec("alter table cqsalebill drop column FGRCB");
    data().exec("delete from picxGridsetting where ftablename='cqsalebill' and ffieldname='FGRCB'");
    const QString old = file("old.QUMOX");
    BackupDatabase(data(), old);
    data().close();
    // InitSystem adds the column back to the live database, so the check after the restore shows
    // that the restore itself upgraded the old file.
    InitSystem(data(), paras(), home());
    ASSERT_TRUE(data().hasField("cqsalebill", "FGRCB"));
    RestoreDatabase(data(), paras(), old);
    EXPECT_TRUE(data().hasField("cqsalebill", "FGRCB"));
}

TEST_F(SqliteBackupTest, LeftoversOfAKilledRunGoAndNeverBlock) {
    const QString target = file("b.QUMOX");
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A single 4096-byte page holding only the 16-byte SQLite header string followed by zeros.
    const QByteArray begun = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0');
    // What a killed backup leaves: an empty or half-written copy (the header page comes last), and
    // a stray journal that must not be rolled into the next copy.
    for (const QByteArray& left : {QByteArray(), begun, QByteArray(QByteArray(8192, '\0') + "pages")}) {
        write(target + ".part", left);
        write(target + ".part-journal", QByteArray(512, '\x5a'));
        BackupDatabase(data(), target);
        EXPECT_TRUE(CheckBackupFile(target).isEmpty());
        EXPECT_FALSE(QFile::exists(target + ".part"));
        EXPECT_FALSE(QFile::exists(target + ".part-journal"));
        QFile::remove(target);
    }
    // A file of the same name that this program did not write is not removed.
    write(target + ".part", "keep me");
    // A ".part" whose content is not recognised as a begun copy makes the backup throw AppError
    // instead of being deleted.
    EXPECT_THROW(BackupDatabase(data(), target), AppError);
    QFile kept(target + ".part");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_FALSE(QFile::exists(target));
    kept.remove();

    // What a killed restore leaves beside the database goes at the next restore or start.
    const QString db = data().databaseFile();
    // Only a name with the stamp-shaped suffix and ".part" counts as a killed restore's leftover;
    // the other suffix and the finished copy without ".part" must survive the start.
    const QString left = db + ".还原前-20260101-120000.part";
    const QString notOurs = db + ".还原前-notes.part";
    const QString safety = db + ".还原前-20260101-110000";
    write(left, begun);
    write(notOurs, "keep me");
    write(safety, begun);  // a finished safety copy is the user's
    data().close();
    InitSystem(data(), paras(), home());
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(notOurs));
    EXPECT_TRUE(QFile::exists(safety));
    // An empty leftover written after the start must also go, this time removed by the restore
    // instead of by InitSystem.
    write(left, QByteArray());
    BackupDatabase(data(), target);
    RestoreDatabase(data(), paras(), target);
    EXPECT_FALSE(QFile::exists(left));
}

// A backup and a restore killed at 20 moments each: the database stays whole (a restore takes
// whole or not at all), and what is left over blocks neither the next backup to the same name
// nor the next start.
TEST(BackupCommand, KilledBackupsAndRestoresLeaveTheDatabaseIntact) {
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    ASSERT_EQ(RunCosale({"--home", home, "--init"}).exitCode, 0);
    const QString dbFile = home + "/data/cosale.db";
    // Each count also runs SQLite's integrity_check on a fresh connection, so a torn database
    // fails the test even if the count happens to match.
    auto customers = [&] {
        TfrmData db;
        db.open(dbFile);
        EXPECT_EQ(fieldText(db.scalar("pragma integrity_check")), "ok");
        const int n = db.GetCount("picuslink", "FItemID");
        db.close();
        return n;
    };
    {
        // Some 2 MB, so that the copy takes long enough to be hit.
        TfrmData db;
        db.open(dbFile);
        // 2000 rows, each with a 1000-character hex name from randomblob(500), give the roughly 2
        // MB mentioned above.
        db.exec("insert into picuslink(FParentID,FName) with recursive n(i) as (select 1 union all select i+1 from n "
                "where i<2000) select 1, hex(randomblob(500)) from n");
        db.close();
    }
    QElapsedTimer clock;
    clock.start();
    // This second --init measures the program's start-up alone; backupRun and restoreRun below
    // include that start-up plus the command's own work.
    ASSERT_EQ(RunCosale({"--home", home, "--init"}).exitCode, 0);
    const qint64 start = clock.restart();
    const QString backup = dir.path() + "/b.QUMOX";
    ASSERT_EQ(RunCosale({"--home", home, "backup", backup}).exitCode, 0);
    const qint64 backupRun = clock.restart();
    const int saved = customers();
    {
        TfrmData db;
        db.open(dbFile);
        db.exec("insert into picuslink(FParentID,FName)values(1,'备份后')");
        db.close();
    }
    ASSERT_EQ(RunCosale({"--home", home, "restore", backup}).exitCode, 0);
    const qint64 restoreRun = clock.restart();
    ASSERT_EQ(customers(), saved);

    auto safetyCopies = [&](const QString& pattern) {
        return QDir(home + "/data").entryList({"cosale.db.还原前-" + pattern}, QDir::Files);
    };
    // The child gets the offscreen Qt platform and up to ms milliseconds before kill; the last
    // wait reaps it before the next check opens the database.
    auto killAt = [](const QStringList& args, qint64 ms) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(COSALE_BINARY), args);
        p.waitForStarted();
        p.waitForFinished(int(ms));
        p.kill();
        p.waitForFinished();
    };
    // From a little before the command's own work begins to its end.
    auto moment = [&](int i, qint64 run) { return start * 4 / 5 + (run - start * 4 / 5) * i / 20; };
    const QString target = dir.path() + "/k.QUMOX";
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        killAt({"--home", home, "backup", target}, moment(i, backupRun));
        ASSERT_EQ(customers(), saved);
        // A target that exists after a kill must already be whole.
        if (QFile::exists(target)) {
            EXPECT_TRUE(CheckBackupFile(target).isEmpty());  // renamed only when whole
        }
        QFile::remove(target);
        // The next backup to the same name (in this process: the command's own start is tested above).
        TfrmData db;
        db.open(dbFile);
        EXPECT_NO_THROW(BackupDatabase(db, target));
        db.close();
        EXPECT_TRUE(QFile::exists(target));
        EXPECT_FALSE(QFile::exists(target + ".part"));
        QFile::remove(target);
    }
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        {
            TfrmData db;
            db.open(dbFile);
            // A row added after the backup shows whether the killed restore took: the count is
            // saved if it did and saved + 1 if it did not.
            db.exec("insert into picuslink(FParentID,FName)values(1,'备份后')");
            db.close();
        }
        killAt({"--home", home, "restore", backup}, moment(i, restoreRun));
        const int now = customers();
        EXPECT_TRUE(now == saved || now == saved + 1) << now;
        if (now == saved + 1) {
            TfrmData db;
            db.open(dbFile);
            // When the restore did not take, the marker row is removed so the next pass starts
            // from the same count.
            db.exec("delete from picuslink where FName='备份后'");
            db.close();
        }
        for (const QString& copy : safetyCopies("*")) {
            // Only finished safety copies are removed here; ".part" ones are left for the final
            // start to clear.
            if (!copy.endsWith(".part")) QFile::remove(home + "/data/" + copy);  // whole ones are the user's
        }
    }
    // After forty kills a normal start must succeed, leave no ".part" safety copies and keep the
    // saved count.
    const ProcessResult next = RunCosale({"--home", home, "--init"});
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(safetyCopies("*.part"), QStringList());
    EXPECT_EQ(customers(), saved);
}

TEST(BackupCommand, BackupAndRestoreFromTheCommandLine) {
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    ASSERT_EQ(RunCosale({"--home", home, "--init"}).exitCode, 0);
    const QString backup = dir.path() + "/b.QUMOX";
    ProcessResult r = RunCosale({"--home", home, "backup", backup});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(CheckBackupFile(backup).isEmpty());
    r = RunCosale({"--home", home, "backup", backup});
    // A second backup to the same name must fail with a non-zero exit code and print the
    // already-exists message on stderr.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("文件已存在，备份失败。")));
    r = RunCosale({"--home", home, "restore", backup});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile text(dir.path() + "/t.QUMOX");
    text.open(QIODevice::WriteOnly);
    text.write("hello");
    text.close();
    // A plain text file given to restore must be refused with a non-zero exit code and the message
    // checked below.
    r = RunCosale({"--home", home, "restore", text.fileName()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("不是本系统的备份文件"))) << r.err.toStdString();
}

} // namespace
