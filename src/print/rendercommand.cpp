#include "print/rendercommand.h"

#include "common/messages.h"
#include "data/dberror.h"
#include "data/homefolder.h"
#include "print/dataset.h"
#include "print/eptfile.h"
#include "print/reportruntime.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Messages of the runtime go to stderr; questions are answered No, file dialogs cancelled.
class StderrMessages : public MessageService {
public:
    void information(const QString& text) override { print(text); }
    void error(const QString& text) override { print(text); }
    bool question(const QString& text) override {
        print(text);
        return false;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFileName(const QString&, const QString&, const QString&) override { return QString(); }
    static void print(const QString& text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        printed().append(text);
    }
    // What went to stderr, so that a failure the runtime has already told is not told twice.
    static QStringList& printed() {
        static QStringList texts;
        return texts;
    }
};

class MessageScope {
public:
    MessageScope() {
        StderrMessages::printed().clear();
        SetMessageService(&m_service);
    }
    ~MessageScope() { SetMessageService(nullptr); }

private:
    StderrMessages m_service;
};

int usage(const QString& why) {
    StderrMessages::print(why);
    StderrMessages::print(QStringLiteral(
        "用法: cosale [--home DIR] render TEMPLATE.ept --csv NAME=FILE.csv [--var NAME=VALUE]... "
        "[--add-space] --pdf OUT.pdf [--pages DIR]"));
    return 2;
}

int run(const QString& homeFolder, const QStringList& args) {
    QString templ, pdf, pages;
    bool addSpace = false;
    QList<QPair<QString, QString>> csvs, vars;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString* out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        auto pair = [](const QString& v, QList<QPair<QString, QString>>& into) {
            const int eq = int(v.indexOf(QLatin1Char('=')));
            if (eq <= 0) return false;
            into.append({v.left(eq), v.mid(eq + 1)});
            return true;
        };
        QString v;
        if (a == QLatin1String("--csv")) {
            if (!value(&v) || !pair(v, csvs)) return usage(QStringLiteral("--csv 需要 名称=文件"));
        } else if (a == QLatin1String("--var")) {
            if (!value(&v) || !pair(v, vars)) return usage(QStringLiteral("--var 需要 名称=值"));
        } else if (a == QLatin1String("--add-space")) {
            addSpace = true;
        } else if (a == QLatin1String("--pdf")) {
            if (!value(&pdf)) return usage(QStringLiteral("--pdf 需要文件名"));
        } else if (a == QLatin1String("--pages")) {
            if (!value(&pages)) return usage(QStringLiteral("--pages 需要文件夹"));
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("未知的选项 %1").arg(a));
        } else if (templ.isEmpty()) {
            templ = a;
        } else {
            return usage(QStringLiteral("多余的参数 %1").arg(a));
        }
    }
    if (templ.isEmpty()) return usage(QStringLiteral("没有指定模板文件"));
    if (pdf.isEmpty()) return usage(QStringLiteral("没有指定 --pdf 输出文件"));

    QString templatePath = templ;
    if (!QFileInfo::exists(templatePath) && !homeFolder.isEmpty() && QDir::isRelativePath(templ))
        templatePath = QDir(homeFolder).absoluteFilePath(templ);
    if (!QFileInfo(templatePath).isFile()) {
        StderrMessages::print(QStringLiteral("找不到模板文件 %1").arg(templ));
        return 1;
    }

    std::map<QString, std::unique_ptr<MemoryDataset>> datasets;
    try {
        for (const auto& [name, file] : csvs) datasets[name] = ReadCsvDataset(file);
    } catch (const AppError& e) {
        StderrMessages::print(e.message());
        return 1;
    }

    TReportRunTime rt;
    rt.homeFolder = homeFolder.isEmpty() ? QDir::currentPath() : homeFolder;
    rt.AddSpace = addSpace;
    // A private page folder, so that a render never touches the pages of a preview that is open.
    std::unique_ptr<QTemporaryDir> scratch;
    if (!pages.isEmpty()) {
        if (!QDir().mkpath(pages)) {
            StderrMessages::print(QStringLiteral("无法创建文件夹 %1").arg(pages));
            return 1;
        }
        rt.pageFolder = QDir(pages).absolutePath();
        rt.keepPages = true;
    } else {
        const QString temp = TempFolder(rt.homeFolder);
        QDir().mkpath(temp);
        scratch = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/render-XXXXXX"));
        if (!scratch->isValid()) scratch = std::make_unique<QTemporaryDir>();
        rt.pageFolder = scratch->path();
    }
    {
        // The reader's own message does not say which file; this one does.
        TReportControl probe;
        if (!Ept::Load(templatePath, probe, false)) {
            StderrMessages::print(QStringLiteral("%1：%2").arg(QString::fromUtf8(Ept::kOpenError), templatePath));
            return 1;
        }
    }
    if (!rt.setReportFile(QFileInfo(templatePath).absoluteFilePath())) return 1;  // the reader said why
    for (const auto& [name, ds] : datasets) rt.SetDataset(name, ds.get());
    for (const auto& [name, value] : vars) rt.SetVarValue(name, value);
    QString error;
    if (!rt.RenderPdf(QFileInfo(pdf).absoluteFilePath(), &error)) {
        if (!StderrMessages::printed().contains(error)) StderrMessages::print(error);
        return 1;
    }
    return 0;
}

}  // namespace

int RunRenderCommand(const QString& homeFolder, const QStringList& args) {
    MessageScope messages;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return run(homeFolder, args);
    if (QCoreApplication::instance()) {
        StderrMessages::print(QStringLiteral("render 需要图形应用程序对象（QGuiApplication）"));
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "cosale";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    return run(homeFolder, args);
}
