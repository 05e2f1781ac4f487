#include "data/homefolder.h"

#include "data/dberror.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QList<HomeInstaller>& installers() {
    static QList<HomeInstaller> list;
    return list;
}

void ensureFolder(const QString& path) {
    QFileInfo info(path);
    if (info.exists() && !info.isDir())
        throw AppError(QStringLiteral("%1 已存在但不是文件夹，无法作为程序文件夹使用。").arg(path));
    if (!info.exists() && !QDir().mkpath(path))
        throw AppError(QStringLiteral("无法创建文件夹 %1，请检查权限。").arg(path));
}
} // namespace

QString DefaultHomeFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/cosale");
}

QString DatabaseFile(const QString& home) { return QDir(home).absoluteFilePath(QStringLiteral("data/cosale.db")); }

QString TempFolder(const QString& home) { return QDir(home).absoluteFilePath(QStringLiteral("Temp")); }

void RegisterHomeInstaller(HomeInstaller installer) {
    if (!installers().contains(installer)) installers().append(installer);
}

namespace {
// A folder can exist and still refuse writes (read-only mount, other owner).
void checkWritable(const QString& dir) {
    QTemporaryFile probe(dir + QStringLiteral("/.probe-XXXXXX"));
    if (!probe.open()) throw AppError(QStringLiteral("程序文件夹 %1 不能写入，请检查权限。").arg(dir));
}
} // namespace

QString PrepareHomeFolder(const QString& homeIn) {
    if (homeIn.trimmed().isEmpty()) throw AppError(QStringLiteral("没有指定程序文件夹。"));
    const QString home = QDir(homeIn).absolutePath();
    const QFileInfo db(DatabaseFile(home));
    if (db.exists() && !db.isFile())
        throw AppError(QStringLiteral("%1 不是数据库文件（它是文件夹或其他特殊文件），无法作为程序文件夹使用。").arg(db.filePath()));
    ensureFolder(home);
    ensureFolder(home + QStringLiteral("/data"));
    checkWritable(home + QStringLiteral("/data"));
    return home;
}

void FurnishHomeFolder(const QString& home) {
    ensureFolder(TempFolder(home));
    checkWritable(TempFolder(home));
    for (HomeInstaller installer : installers()) installer(home);
}
