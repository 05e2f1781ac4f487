#include "app/fonts.h"

#include <QFont>
#include <QStringList>

void RegisterFontSubstitutions() {
    const QString song = QStringLiteral("AR PL UMing CN");
    const QString hei = QStringLiteral("WenQuanYi Zen Hei");
    for (const char* face : {"宋体", "SimSun", "新宋体", "NSimSun", "仿宋", "仿宋_GB2312", "楷体", "楷体_GB2312"})
        QFont::insertSubstitutions(QString::fromUtf8(face), {song, hei});
    for (const char* face : {"黑体", "SimHei", "Tahoma", "微软雅黑", "Microsoft YaHei", "MS Sans Serif", "Arial"})
        QFont::insertSubstitutions(QString::fromUtf8(face), {hei, song});
}

QFont ProgramFont() { return QFont(QStringLiteral("WenQuanYi Zen Hei"), 9); }
