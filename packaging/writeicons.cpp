// Writes the program's icon as the PNG files of the icon theme, one per size:
//   cosale_icons DIR size...   →   DIR/<size>x<size>/apps/cn.orvel.cosale.png
#include "app/fonts.h"
#include "app/programicon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutions();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: cosale_icons DIR size...\n");
        return 2;
    }
    for (int i = 2; i < args.size(); ++i) {
        const int size = args[i].toInt();
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        if (size <= 0 || !QDir().mkpath(dir) || !ProgramIconImage(size).save(dir + QStringLiteral("/cn.orvel.cosale.png"))) {
            std::fprintf(stderr, "cosale_icons: cannot write the %s px icon to %s\n", qPrintable(args[i]), qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
