// Saves killed at any moment leave whole documents: a child process saves quotes in a loop and
// is killed with SIGKILL at random moments, then the database is checked.

#include "documenttest.h"

#include "data/homefolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

// The child: runs only when the parent test starts it.
TEST(SaveLoopChild, Run) {
    const QString home = qEnvironmentVariable("COSALE_SAVE_LOOP_HOME");
    if (home.isEmpty()) GTEST_SKIP() << "the child of KilledSavesLeaveWholeDocuments";
    ScriptedMessages quiet;
    SetMessageService(&quiet);
    InitSystem(frmData(), SysParas(), home);
    SysParas().DefaultCustomer = QStringLiteral("客户");
    std::printf("ready\n");
    std::fflush(stdout);
    QRandomGenerator rnd(quint32(QCoreApplication::applicationPid()));
    for (int i = 0;; ++i) {
        DocumentModel m(QuoteKind(), frmData(), SysParas());
        m.layOut();
        const int stored = frmData().scalar("select max(FInterID) from cqsalequote").toInt();
        if (stored > 0 && i % 3 == 2) m.load(QString::number(int(rnd.bounded(stored)) + 1));
        else m.newDocument();
        if (m.isNew()) m.setHeader("fcs", QStringLiteral("客户"));
        const int lines = int(rnd.bounded(1, 9));
        for (int r = 1; r <= m.lastRow(); ++r)
            for (const char* f : {"FName", "FXinghao", "FGuige"}) m.setCell(QString::fromLatin1(f), r, QString());
        while (m.lastRow() < lines) m.appendLine();
        for (int r = 1; r <= lines; ++r) {
            m.setCell("FXinghao", r, QStringLiteral("M%1").arg(r));
            m.setCell("FGuige", r, QStringLiteral("S%1").arg(i));
            m.setCell("FQty", r, "1");
        }
        // The line count goes with the document, so the parent can tell a missing line.
        m.setHeader("fmemo", QString::number(lines));
        m.save();
    }
}

TEST_F(DocumentTest, KilledSavesLeaveWholeDocuments) {
    frmData().close();
    QRandomGenerator rnd(20250301);
    int killed = 0;
    for (int round = 0; round < 50; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("COSALE_SAVE_LOOP_HOME", home());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaveLoopChild.Run"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("ready") && child.waitForReadyRead(20000)) out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << out.toStdString() << child.readAllStandardError().toStdString();
        QThread::msleep(rnd.bounded(5, 120));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        killed += child.exitStatus() == QProcess::CrashExit;
    }
    EXPECT_EQ(killed, 50);

    InitSystem(frmData(), SysParas(), home());
    if (db().engine() == SqlEngine::SQLite) {
        EXPECT_EQ(text("pragma integrity_check"), "ok");
    }
    ASSERT_GT(text("select count(distinct FInterID) from cqsalequote").toInt(), 5) << "the child saved too little to judge";
    // Every document whole: entries 1..n, as many as it was saved with, one bill number.
    QSqlQuery docs = db().exec("select FInterID, count(*), max(FEntryID), count(distinct FEntryID), "
                               "count(distinct fbillno), max(fmemo) from cqsalequote group by FInterID");
    int count = 0;
    while (docs.next()) {
        ++count;
        const int n = docs.value(1).toInt();
        EXPECT_EQ(docs.value(2).toInt(), n) << docs.value(0).toInt();
        EXPECT_EQ(docs.value(3).toInt(), n);
        EXPECT_EQ(docs.value(4).toInt(), 1);
        EXPECT_EQ(docs.value(5).toString().toInt(), n) << "document " << docs.value(0).toInt() << " lost lines";
    }
    EXPECT_GT(count, 0);
    EXPECT_EQ(text("select count(*) from (select fbillno from cqsalequote group by fbillno having count(distinct FInterID)>1) b"), "0");
    // The counter is never behind the highest number used.
    int highest = 0;
    QSqlQuery numbers = db().exec("select distinct fbillno from cqsalequote");
    while (numbers.next()) highest = std::max(highest, numbers.value(0).toString().mid(2).toInt());
    EXPECT_GE(counter(), highest);
}
