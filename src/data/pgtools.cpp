#include "data/pgtools.h"

#include "data/dberror.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs one of PostgreSQL's client programs and waits for it; a dump of a large database takes
// minutes, so there is no time limit.
ToolRun runTool(const QString& program, const QStringList& args) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        throw AppError(QStringLiteral("找不到 PostgreSQL 的程序 %1（请安装 postgresql-client）。").arg(program));
    QProcess p;
    // Messages in one language whatever the workstation's locale: they are shown as they stand.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(path, args);
    ToolRun r;
    if (!p.waitForStarted(30000)) {
        r.err = p.errorString();
        return r;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return r;
}

// The tool's last lines say why it failed; the first are often only "connection to server".
QString reasonOf(const ToolRun& r) {
    QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > 4) lines = lines.mid(lines.size() - 4);
    return lines.isEmpty() ? QStringLiteral("退出码 %1").arg(r.exitCode) : lines.join(QLatin1Char(' '));
}

} // namespace

bool LooksLikePgDump(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(5) == "PGDMP";
}

void PgDumpTo(const QString& connection, const QString& file) {
    const ToolRun r = runTool(QStringLiteral("pg_dump"),
                              {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                               QStringLiteral("--file=") + file, QStringLiteral("--dbname=") + connection});
    if (r.exitCode != 0) throw AppError(QStringLiteral("pg_dump 备份失败：%1").arg(reasonOf(r)));
}

QStringList PgDumpTables(const QString& file) {
    if (!LooksLikePgDump(file)) throw AppError(QStringLiteral("文件 %1 不是 PostgreSQL 的备份文件。").arg(file));
    const ToolRun r = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    if (r.exitCode != 0) throw AppError(QStringLiteral("文件 %1 无法读取：%2").arg(file, reasonOf(r)));
    // "3345; 0 16407 TABLE DATA public cqsalebill owner"
    static const QRegularExpression data(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA \\S+ (\\S+) "),
                                         QRegularExpression::MultilineOption);
    QStringList tables;
    for (auto it = data.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) tables << it.next().captured(1).toLower();
    return tables;
}

void PgRestoreFrom(const QString& connection, const QString& file) {
    // --clean drops each object of the dump before making it again; --single-transaction makes
    // the whole replacement one transaction, so a failure half-way leaves the data as it was.
    // Owners and grants stay the target's: the dump may come from another server's user.
    const ToolRun r = runTool(QStringLiteral("pg_restore"),
                              {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                               QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                               QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                               QStringLiteral("--no-password"), QStringLiteral("--dbname=") + connection, file});
    if (r.exitCode != 0) throw AppError(QStringLiteral("pg_restore 还原失败，数据没有改变：%1").arg(reasonOf(r)));
}
