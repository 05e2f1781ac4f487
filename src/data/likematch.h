#pragma once

#include <QString>

// "expr matches the bound pattern, ignoring case" in the dialect of the program's connection
// (frmData()), for list specs that are built before they meet a connection. Patterns escape % and
// _ with \ (LikeWord).
QString LikeNoCase(const QString& expr);
