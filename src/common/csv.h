#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text as spreadsheet programs write it: fields in double quotes may hold commas,
// line breaks and doubled quotes; lines end in LF or CRLF. Blank lines are dropped unless
// `keepBlankLines` (then they come back as a row with one empty field, as a sheet shows them).
QList<QStringList> ParseCsv(const QString& text, bool keepBlankLines = false);

// One line of comma-separated text (without the line end): a field holding a comma, a double
// quote or a line break is quoted, its quotes doubled, so that ParseCsv reads the fields back.
QString CsvLine(const QStringList& fields);
