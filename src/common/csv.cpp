/*
 * Reads and writes comma-separated text. ParseCsv walks the text one character at a time,
 * switching on a `quoted` flag and building up a field and a row. CsvLine quotes only the fields
 * that would otherwise split, so ParseCsv reads its output back into the same fields.
 */
#include "common/csv.h"

QList<QStringList> ParseCsv(const QString& text, bool keepBlankLines) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // `any` records that the current line held a quote, comma or character. A line holding only ""
    // still yields a row, while a line with nothing on it can be dropped.
    bool quoted = false, any = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one literal quote, and the second one
                // is skipped. For example, "a""b" gives a"b.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF counts as one line end. Without the skip, the LF would close a second, empty
            // line; a lone CR or LF also ends a line.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            if (keepBlankLines || any || !field.isEmpty()) {
                row << field;
                rows << row;
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Text without a final line break still yields its last row. Text ending in a break adds no
    // extra empty row.
    if (any || !field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

QString CsvLine(const QStringList& fields) {
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i) line += QLatin1Char(',');
        QString f = fields[i];
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n')) ||
            f.contains(QLatin1Char('\r'))) {
            f.replace(QLatin1String("\""), QLatin1String("\"\""));
            f = QLatin1Char('"') + f + QLatin1Char('"');
        }
        line += f;
    }
    return line;
}
