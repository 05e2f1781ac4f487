/*
 * Parses the command line and answers --version and --help at once. Each windowless command
 * (render, init, report, connect, migrate, backup, restore, check) runs under a GUI application
 * that needs no display. Any other mode starts the windowed program: names, fonts, Qt translations
 * and print windows are set up first. The single-instance guard for the home folder is then
 * claimed before the database is opened, so a second copy hands over and ends without touching it.
 * A command's AppError ends as one line on stderr with exit code 1.
 */
#include "app/commandline.h"
#include "app/fonts.h"
#include "app/programicon.h"
#include "app/singleinstance.h"
#include "app/ui/application.h"
#include "app/ui/frmmain.h"
#include "common/messages.h"
#include "common/ui/messagebox.h"
#include "data/backup.h"
#include "data/connecthome.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/homefolder.h"
#include "data/datacheck.h"
#include "data/migrate.h"
#include "data/sysparas.h"
#include "print/defaulttemplates.h"
#include "print/rendercommand.h"
#include "print/ui/printwindows.h"
#include "reports/reportregistry.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QScreen>
#include <QTextStream>
#include <cstdio>

namespace {
// Returns 1, so a caller can end with return fail(...).
int fail(const QString& message) {
    std::fprintf(stderr, "cosale: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// argv[0], the program's own path, is left out.
QStringList arguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// An empty --home means the default folder; a given one is made absolute against the current
// folder, so a relative path works.
QString homeOf(const CommandLine& c) { return c.home.isEmpty() ? DefaultHomeFolder() : QDir(c.home).absolutePath(); }

// Commands without a window still lay out text (templates, pages): they need a GUI application,
// but never a display.
int runWithoutWindow(int argc, char** argv, const CommandLine& c) {
    // Set only when unset, so a platform chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A command reports in one clear line; Qt's own chatter (no runtime folder, fonts) stays out.
    if (qEnvironmentVariableIsEmpty("COSALE_DEBUG"))
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // Only fatal messages are printed; a non-empty COSALE_DEBUG keeps Qt's usual output.
            if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        });
    // render is handled before the application is made, and outside the AppError handler below.
    if (c.command == QLatin1String("render")) return RunRenderCommand(homeOf(c), c.commandArgs);
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutions();
    try {
        // Init prepares the home folder, closes the database and reports the folder it made ready.
        if (c.mode == CommandLine::Mode::Init) {
            InitSystem(frmData(), SysParas(), homeOf(c));
            frmData().close();
            std::printf("%s\n", QStringLiteral("程序文件夹已就绪: %1").arg(homeOf(c)).toLocal8Bit().constData());
            return 0;
        }
        if (c.command == QLatin1String("report")) return RunReportCommand(homeOf(c), c.commandArgs);
        if (c.command == QLatin1String("connect")) {
            if (c.commandArgs.size() != 1)
                return fail(QStringLiteral("用法: cosale [--home 文件夹] connect postgresql://[用户@]主机[:端口]/数据库 | service=名称 | --sqlite"));
            const QString& target = c.commandArgs.first();
            // --sqlite goes through ConnectHomeToSqlite without the database; any other target
            // goes through ConnectHome.
            const QString said = target == QLatin1String("--sqlite") ? ConnectHomeToSqlite(homeOf(c))
                                                                     : ConnectHome(frmData(), homeOf(c), target);
            std::printf("%s\n", said.toLocal8Bit().constData());
            return 0;
        }
        if (c.command == QLatin1String("migrate")) {
            if (c.commandArgs.size() != 1)
                return fail(QStringLiteral("用法: cosale [--home 文件夹] migrate postgresql://[用户@]主机[:端口]/数据库 | service=名称"));
            // A large database takes minutes: one line on stderr, rewritten as the rows go over.
            int shown = -1;
            const MigrateProgress progress = [&shown](const QString& table, qint64 done, qint64 total) {
                // Tables under 50000 rows print nothing. A line is rewritten only when the whole
                // percent changes: 12500 of 50000 rows gives 25, and the next line comes at 26.
                // The trailing spaces cover a longer line shown before.
                if (total < 50000) return;
                const int percent = int(done * 100 / total);
                if (percent == shown) return;
                shown = percent;
                std::fprintf(stderr, "\r%s", QStringLiteral("迁移中 %1%（%2 / %3 行）%4      ")
                                                  .arg(percent).arg(done).arg(total).arg(table).toLocal8Bit().constData());
                // The finished table ends its line, so the next output starts on a line of its
                // own.
                if (done == total) std::fprintf(stderr, "\n");
            };
            const MigrateResult r = MigrateHome(homeOf(c), c.commandArgs.first(), progress);
            std::printf("%s\n", r.message.toLocal8Bit().constData());
            return 0;
        }
        if (c.command == QLatin1String("backup") || c.command == QLatin1String("restore")) {
            if (c.commandArgs.size() != 1) return fail(QStringLiteral("用法: cosale [--home 文件夹] %1 文件").arg(c.command));
            // Resolved against the current folder before the home is opened.
            const QString file = QDir::current().absoluteFilePath(c.commandArgs.first());
            InitSystem(frmData(), SysParas(), homeOf(c));
            if (c.command == QLatin1String("backup")) {
                BackupDatabase(frmData(), file);
                std::printf("%s\n", QStringLiteral("已备份到 %1").arg(file).toLocal8Bit().constData());
            } else {
                // The returned path is where the data from before the restore was kept.
                const QString safety = RestoreDatabase(frmData(), SysParas(), file);
                std::printf("%s\n", QStringLiteral("已从 %1 还原；原来的数据保存在 %2").arg(file, safety).toLocal8Bit().constData());
            }
            frmData().close();
            return 0;
        }
        if (c.command == QLatin1String("check")) {
            // --mend is the only argument allowed; anything else ends with the usage line.
            const bool mend = c.commandArgs == QStringList{QStringLiteral("--mend")};
            if (!c.commandArgs.isEmpty() && !mend) return fail(QStringLiteral("用法: cosale [--home 文件夹] check [--mend]"));
            InitSystem(frmData(), SysParas(), homeOf(c));
            // A script reads the exit code: 0 consistent (or mended), 2 differences left as they are.
            const DataCheckResult r = mend ? MendData(frmData()) : CheckData(frmData());
            frmData().close();
            std::printf("%s\n", r.report().toLocal8Bit().constData());
            // Exit codes: 0 when consistent or after mending, 2 when differences were only
            // reported.
            if (r.consistent()) return 0;
            if (mend) {
                std::printf("%s\n", QStringLiteral("已按单据重算，全部修正。").toLocal8Bit().constData());
                return 0;
            }
            return 2;
        }
        return fail(QStringLiteral("不认识的命令 %1（用 --help 查看用法）。").arg(c.command));
    } catch (const AppError& e) {
        // The database is closed before the one-line message and exit code 1.
        frmData().close();
        return fail(e.message());
    }
}
} // namespace

int main(int argc, char** argv) {
    // A new home gets the five print templates; an existing template is never overwritten.
    RegisterHomeInstaller(InstallPrintTemplates);
    const CommandLine c = CommandLine::parse(arguments(argc, argv));
    if (!c.error.isEmpty()) return fail(c.error);
    if (c.mode == CommandLine::Mode::Version) {
        std::printf("cosale %s (QUMOX V2.1)\n", COSALE_VERSION);
        return 0;
    }
    if (c.mode == CommandLine::Mode::Help) {
        std::printf("%s", UsageText().toLocal8Bit().constData());
        return 0;
    }
    // Windowless modes never make the windowed application.
    if (c.mode != CommandLine::Mode::Gui) return runWithoutWindow(argc, argv, c);

    CosaleApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cosale"));
    QApplication::setOrganizationName(QStringLiteral("Orvel"));
    RegisterFontSubstitutions();
    // Qt's own texts (file dialogs, context menus, OK buttons) in Chinese, where the translations
    // are installed.
    static QTranslator qtTexts;
    // When the translations cannot be loaded, Qt's texts simply stay untranslated.
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    QApplication::setFont(ProgramFont());
    QApplication::setWindowIcon(ProgramIcon());
    InstallPrintWindows();

    const QString home = homeOf(c);
    // A second copy hands over to the first and ends before it makes a window.
    SingleInstance guard(SingleInstance::keyFor(home));
    if (!guard.claim()) return 0;

    static WidgetMessages messages;
    SetMessageService(&messages);

    try {
        // A failure shows as a message box and on stderr, and ends with 1 before any window is
        // made.
        InitSystem(frmData(), SysParas(), home);
    } catch (const AppError& e) {
        Messages().error(e.message());
        return fail(e.message());
    }

    // The lists say when another workstation's save made them stale (PostgreSQL).
    RunGuarded([] { frmData().listenForChanges(); });
    TfrmMain window(frmData(), SysParas());
    // A second copy's request brings this window to the front.
    QObject::connect(&guard, &SingleInstance::activationRequested, &window, &TfrmMain::bringToFront);
    // Without a window manager "maximised" means nothing: fill the screen by hand.
    if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    const int rc = app.exec();
    // The service is cleared once the event loop has ended, before the static WidgetMessages is
    // destroyed.
    SetMessageService(nullptr);
    return rc;
}
