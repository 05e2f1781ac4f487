#include "testhome.h"

#include "print/printers.h"

#include <QProcess>

void HomeTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    SetMessageService(&messages);
    // A workstation's default printer would take the prints the tests read back from the PDF
    // writer: every test starts on the PDF writer with no file chosen yet; a test that wants a
    // system queue selects it itself.
    SelectPrinter(QString::fromUtf8(kPdfPrinterName));
    InitSystem(frmData(), SysParas(), m_dir.path());
}

void HomeTest::TearDown() {
    frmData().close();
    SetMessageService(nullptr);
}

ProcessResult RunCosale(const QStringList& args, int timeoutMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(COSALE_BINARY), args);
    ProcessResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

#include <QSqlQuery>
#include <QSqlRecord>

QString DumpDatabase(TfrmData& data) {
    QString out;
    QSqlQuery schema = data.exec("select type,name,sql from sqlite_master order by type,name");
    while (schema.next())
        out += schema.value(0).toString() + ' ' + schema.value(1).toString() + ": " + schema.value(2).toString() + '\n';
    QStringList tables = data.tableNames();
    tables.sort();
    for (const QString& t : tables) {
        if (t.startsWith(QLatin1String("sqlite_"))) continue;
        out += "== " + t + '\n';
        QSqlQuery q = data.exec("select * from " + t + " order by rowid");
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out += cells.join('|') + '\n';
        }
    }
    return out;
}
