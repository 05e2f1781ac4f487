#pragma once

#include <QString>

// "expr matches the bound pattern, ignoring case" in the dialect of the program's connection
// (frmData()), for list specs that are built before they meet a connection. Patterns escape % and
// _ with \ (LikeWord).
QString LikeNoCase(const QString& expr);

// The sum of a money column in whole cents (0 when no row), each value rounded to the cent the
// way the program rounds in code, so that 0.1 + 0.2 is 30 and the engines agree on half cents.
QString CentsSum(const QString& column);
