#pragma once

#include <QIcon>
#include <QImage>

// The program's icon, drawn rather than shipped: a cable-blue tile with 缆. The window icon and
// the icon files of the installed package are the same drawing.
QImage ProgramIconImage(int size);
QIcon ProgramIcon();
