#include "common/typeddate.h"

#include <QRegularExpression>

namespace {
// The plain forms of what an input method types in full width.
QString plain(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19) out += QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0D) out += QLatin1Char('-');
        else if (u == 0xFF0F) out += QLatin1Char('/');
        else if (u == 0xFF0E || u == 0x3002) out += QLatin1Char('.');
        else if (u == 0x3000) out += QLatin1Char(' ');
        else out += c;
    }
    return out.trimmed();
}

// A year as typed: four digits as they stand, two digits in this century.
int fullYear(const QString& digits) { return digits.size() == 2 ? 2000 + digits.toInt() : digits.toInt(); }

QDate checked(int y, int m, int d) {
    // QDate takes any year; a date field holds the four-digit years of business documents.
    if (y < 1000 || y > 9999) return QDate();
    return QDate(y, m, d);
}
} // namespace

QDate ParseTypedDate(const QString& text, const QDate& today, const QString& shownFormat) {
    const QString t = plain(text);
    if (t.isEmpty()) return QDate();
    if (!shownFormat.isEmpty()) {
        const QDate d = QDate::fromString(t, shownFormat);
        if (d.isValid() && d.year() >= 1000) return d;
    }
    static const QRegularExpression whole(QStringLiteral("^(\\d{4}|\\d{2})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression monthDay(QStringLiteral("^(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?$"));
    QRegularExpressionMatch m = whole.match(t);
    if (!m.hasMatch()) m = compact.match(t);
    if (m.hasMatch()) return checked(fullYear(m.captured(1)), m.captured(2).toInt(), m.captured(3).toInt());
    m = monthDay.match(t);
    if (m.hasMatch()) return checked(today.year(), m.captured(1).toInt(), m.captured(2).toInt());
    return QDate();
}

bool CouldBecomeTypedDate(const QString& text) {
    const QString t = plain(text);
    static const QRegularExpression chars(QStringLiteral("^[0-9\\s./\\-年月日]*$"));
    // "2026 年 12 月 13 日" is the longest a clerk types.
    return t.size() <= 16 && chars.match(t).hasMatch();
}
