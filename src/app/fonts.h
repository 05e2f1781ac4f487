#pragma once

#include <QFont>

// The Windows faces the templates and windows name are not on a Linux desktop: 宋体 and SimSun
// map to AR PL UMing CN, 黑体, Tahoma and the user interface to WenQuanYi Zen Hei.
void RegisterFontSubstitutions();

// The face and size every window of the program is drawn in (WenQuanYi Zen Hei, 9 pt).
QFont ProgramFont();
