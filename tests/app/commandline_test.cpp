/*
 * Tests the command line in two ways: by calling CommandLine::parse directly, and by running the
 * built binary as a child process through RunCosale. The tests cover modes and the home option,
 * the manual pages matching --help, and what --init creates and keeps. They also cover rendering a
 * template to PDF, and failures exiting non-zero with one line on stderr. The last tests check
 * that a refused home is left as it was, and that a second process in the same home ends while the
 * first keeps running.
 */
#include "app/commandline.h"
#include "app/singleinstance.h"
#include "support/testhome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

TEST(CommandLineTest, Parsing) {
    using M = CommandLine::Mode;
    // Each case gives the arguments, the expected mode and home, and whether parse must report an
    // error. A missing or empty home value and an unknown option count as errors.
    const struct {
        QStringList args;
        M mode;
        const char* home;
        bool error;
    } cases[] = {
        {{}, M::Gui, "", false},
        {{"--home", "/x y"}, M::Gui, "/x y", false},
        {{"--home=/d", "--init"}, M::Init, "/d", false},
        {{"--version"}, M::Version, "", false},
        {{"--help"}, M::Help, "", false},
        {{"--home"}, M::Gui, "", true},
        {{"--home="}, M::Gui, "", true},
        {{"--frobnicate"}, M::Gui, "", true},
        {{"--home", "/h", "render", "a.ept", "--pdf", "x.pdf"}, M::Command, "/h", false},
    };
    for (const auto& c : cases) {
        const CommandLine p = CommandLine::parse(c.args);
        EXPECT_EQ(p.error.isEmpty(), !c.error) << c.args.join(' ').toStdString();
        // Mode and home are compared only when no error is expected.
        if (c.error) continue;
        EXPECT_EQ(p.mode, c.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.home, QString::fromUtf8(c.home));
    }
    // Without --home, the first word is the command, and everything after it goes verbatim into
    // commandArgs, including options like --pdf.
    const CommandLine render = CommandLine::parse({"render", "a.ept", "--pdf", "x.pdf"});
    EXPECT_EQ(render.command, "render");
    EXPECT_EQ(render.commandArgs, QStringList({"a.ept", "--pdf", "x.pdf"}));
}

// The manual pages say what --help says: each piece of a help line (an option with its argument,
// its explanation) stands in the page, and the page names no option that --help does not.
TEST(CommandLineTest, ManualPagesFollowTheHelpText) {
    // The second program is looked for in the same folder as the main binary.
    const QString xls = QFileInfo(QStringLiteral(COSALE_BINARY)).dir().filePath("cosale-xls");
    const struct {
        QString program, page;
    } pages[] = {
        {QStringLiteral(COSALE_BINARY), QStringLiteral(COSALE_PACKAGING "/debian/cosale.1")},
        {xls, QStringLiteral(COSALE_PACKAGING "/debian/cosale-xls.1")},
    };
    // An option is two hyphens, a lowercase letter, then lowercase letters and hyphens, so
    // "--ignore-place" matches as one whole option.
    const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page.toStdString());
        QProcess run;
        run.start(p.program, {"--help"});
        // A 30-second limit, so a program that hangs fails the test instead of stalling it.
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), 0);
        const QString help = QString::fromLocal8Bit(run.readAllStandardOutput());
        ASSERT_FALSE(help.isEmpty());
        QFile file(p.page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The page's text without its escapes: \- a hyphen, \: a place to break a line.
        const QString page = QString::fromUtf8(file.readAll())
                                 .replace(QLatin1String("\\-"), QLatin1String("-"))
                                 .remove(QLatin1String("\\:"));
        for (const QString& line : help.split('\n')) {
            // A help line is cut at runs of two or more spaces, which splits an option with its
            // argument from its explanation. Each piece must appear as it is in the unescaped page
            // text.
            for (const QString& piece : line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts))
                EXPECT_TRUE(page.contains(piece)) << "the page lacks: " << piece.toStdString();
        }
        // The reverse check: every option the page names must occur somewhere in the --help
        // output.
        for (auto m = option.globalMatch(page); m.hasNext();) {
            const QString named = m.next().captured();
            EXPECT_TRUE(help.contains(named)) << "the page names " << named.toStdString() << ", --help does not";
        }
    }
}

TEST(CommandLineTest, InitCreatesAndKeepsAHome) {
    QTemporaryDir dir;
    // The home path contains a space and non-ASCII characters, so creation is tested with such
    // paths.
    const QString home = dir.path() + "/新 home";
    ProcessResult r = RunCosale({"--home", home, "--init"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(home + "/data/cosale.db"));
    EXPECT_TRUE(QFileInfo(home + "/Temp").isDir());
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QStringList templates = {"报价单.ept", "销售单.ept", "收款单.ept", "进仓单.ept", "出仓单.ept"};
    // Each template must be larger than 100 bytes, so an empty or truncated file fails.
    for (const QString& t : templates) EXPECT_GT(QFileInfo(home + "/" + t).size(), 100) << t.toStdString();
    // A template the user changed is never overwritten.
    QFile changed(home + "/销售单.ept");
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write("mine");
    changed.close();
    // A second --init on the same home must succeed and leave the changed template's four bytes as
    // they were.
    r = RunCosale({"--home", home, "--init"});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
    EXPECT_EQ(changed.readAll(), "mine");
}

TEST(CommandLineTest, RenderWritesAPdf) {
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    ASSERT_EQ(RunCosale({"--home", home, "--init"}).exitCode, 0);
    QFile csv(dir.path() + "/rq.csv");
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // A header row and one sale line; the file is bound to the name rq through --csv.
    csv.write("内码,行号,编码,产品名称,型号,规格,数量,价格,单位,金额,颜色,包装,行备注\n"
              "1,1,P1,电力电缆,YJV,3*95+1*50,100,120.5,米,12050,黑,木轴,\n");
    csv.close();
    const QString pdf = dir.path() + "/out.pdf";
    const ProcessResult r = RunCosale({"--home", home, "render", "销售单.ept", "--csv", "rq=" + csv.fileName(),
                                       "--var", "单号=XS0001", "--pdf", pdf});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Only the PDF header bytes are checked, not the content.
    EXPECT_TRUE(out.read(5) == "%PDF-");
    // A template that does not exist must give a non-zero exit and some text on stderr.
    const ProcessResult bad = RunCosale({"--home", home, "render", "nosuch.ept", "--csv", "rq=" + csv.fileName(), "--pdf", pdf});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_FALSE(bad.err.trimmed().isEmpty());
}

TEST(CommandLineTest, FailuresExitNonZeroWithOneLine) {
    QTemporaryDir dir;
    // The database file holds plain text, so opening it fails with SQLite's own message, which the
    // first case expects.
    QFile notADb(dir.path() + "/bad/data/cosale.db");
    QDir().mkpath(dir.path() + "/bad/data");
    ASSERT_TRUE(notADb.open(QIODevice::WriteOnly));
    notADb.write("hello");
    notADb.close();
    QFile file(dir.path() + "/plainfile");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--home", dir.path() + "/bad", "--init"}, "file is not a database"},
        {{"--home", dir.path() + "/plainfile", "--init"}, "不是文件夹"},
        {{"--nonsense"}, "--nonsense"},
        {{"--home", dir.path(), "frobnicate"}, "frobnicate"},
    };
    // Each run must exit non-zero, and its trimmed stderr must contain no line break and must
    // include the expected fragment.
    for (const auto& c : cases) {
        const ProcessResult r = RunCosale(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    // --version is the one case here that must exit with zero.
    const ProcessResult v = RunCosale({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_TRUE(v.out.contains("QUMOX V2.1"));
}

// A home whose database is refused gets nothing written into it: no templates, no Temp folder.
TEST(CommandLineTest, RefusedHomeIsLeftAsItWas) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/folder", foreign = dir.path() + "/foreign", text = dir.path() + "/text";
    // Three homes, each refused for a different reason: a folder where the database file should
    // be, a real SQLite database with other tables, and a text file in the database's place.
    ASSERT_TRUE(QDir().mkpath(folder + "/data/cosale.db"));
    ASSERT_TRUE(QDir().mkpath(foreign + "/data"));
    {
        // The database gets its own connection name and is removed after the block. By then db has
        // gone out of scope, so Qt does not warn that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign-home");
        db.setDatabaseName(foreign + "/data/cosale.db");
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("create table notes(x text)");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign-home");
    ASSERT_TRUE(QDir().mkpath(text + "/data"));
    QFile notADb(text + "/data/cosale.db");
    ASSERT_TRUE(notADb.open(QIODevice::WriteOnly));
    notADb.write("hello");
    notADb.close();
    // Every entry, hidden ones included, is listed with its size and sorted. Any file that --init
    // creates, writes or resizes therefore shows up as a difference.
    auto listing = [](const QString& home) {
        QStringList all;
        for (QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            all << it.next() + ":" + QString::number(it.fileInfo().size());
        all.sort();
        return all;
    };
    const struct {
        QString home;
        const char* says;
    } cases[] = {{folder, "不是数据库文件"}, {foreign, "不是本系统的数据库"}, {text, "file is not a database"}};
    for (const auto& c : cases) {
        const QStringList before = listing(c.home);
        const ProcessResult r = RunCosale({"--home", c.home, "--init"});
        EXPECT_NE(r.exitCode, 0) << c.home.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(listing(c.home), before) << c.home.toStdString();
    }
}

TEST(CommandLineTest, SecondProcessEndsWithoutAWindow) {
    QTemporaryDir dir;
    ASSERT_EQ(RunCosale({"--home", dir.path(), "--init"}).exitCode, 0);
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the first copy start its GUI without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(COSALE_BINARY), {"--home", dir.path()});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy waits at its login; wait until its guard listens.
    const QString key = SingleInstance::keyFor(dir.path());
    bool listening = false;
    // Up to 300 tries, each a connect of at most 100 ms plus a 100 ms wait, so the loop ends
    // within about 60 s. It stops early if the first copy exits.
    for (int i = 0; i < 300 && !listening && first.state() == QProcess::Running; ++i) {
        QLocalSocket probe;
        probe.connectToServer(key);
        listening = probe.waitForConnected(100);
        if (!listening) QTest::qWait(100);
    }
    ASSERT_TRUE(listening);
    ASSERT_EQ(first.state(), QProcess::Running);
    // The second copy must end by itself with exit code 0 within 15 s, while the first copy keeps
    // running.
    const ProcessResult second = RunCosale({"--home", dir.path()}, 15000);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy goes on";
    // The first copy is killed, since it stays at its login and would not exit on its own.
    first.kill();
    first.waitForFinished();
}

} // namespace
