#include "common/numberformat.h"

#include <QLocale>
#include <charconv>
#include <cmath>

bool IsValidMask(const QString& mask) { return MaskDecimals(mask) >= 0; }

int MaskDecimals(const QString& mask) {
    if (mask == QLatin1String("0")) return 0;
    if (mask.size() < 3 || mask.size() > 11 || !mask.startsWith(QLatin1String("0."))) return -1;
    for (int i = 2; i < mask.size(); ++i)
        if (mask.at(i) != QLatin1Char('0')) return -1;
    return int(mask.size()) - 2;
}

QString FormatDecimals(double v, int decimals) {
    if (!std::isfinite(v)) return QString::number(v);
    // The shortest text that reads back as v is the decimal value a person sees (2.675, not
    // 2.67499999...); round that text, digit by digit, half away from zero. std::to_chars finds
    // it in one step, which matters when a list formats a hundred thousand numbers.
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    // Expand to plain digits: sign, integer part, fraction part.
    QString text = QString::fromLatin1(buf, int(r.ptr - buf));
    bool negative = text.startsWith('-');
    if (negative) text.remove(0, 1);
    int exponent = 0;
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        exponent = text.mid(e + 1).toInt();
        text.truncate(e);
    }
    QString digits = text;
    int point = digits.indexOf(QLatin1Char('.'));
    if (point < 0) point = digits.size();
    else digits.remove(point, 1);
    point += exponent;
    if (point <= 0) {
        digits.prepend(QString(-point + 1, QLatin1Char('0')));
        point = 1;
    }
    if (point > digits.size()) digits.append(QString(point - digits.size(), QLatin1Char('0')));
    // digits[0..point) integer part, the rest the fraction.
    const int keep = point + decimals;
    if (digits.size() < keep) digits.append(QString(keep - digits.size(), QLatin1Char('0')));
    bool roundUp = digits.size() > keep && digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    QString intPart = digits.left(point);
    while (intPart.size() > 1 && intPart.at(0) == QLatin1Char('0')) intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    QString result = intPart;
    if (decimals > 0) result += QLatin1Char('.') + digits.mid(point, decimals);
    bool allZero = true;
    for (QChar c : result)
        if (c != QLatin1Char('0') && c != QLatin1Char('.')) allZero = false;
    if (negative && !allZero) result.prepend(QLatin1Char('-'));
    return result;
}

QString FormatMask(double v, const QString& mask) {
    const int decimals = MaskDecimals(mask);
    if (decimals < 0) return QString::number(v, 'g', 15);
    return FormatDecimals(v, decimals);
}

double ParseNumber(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    bool good = false;
    // "1,000" is not a number a clerk means to store as typed; refuse it like any other bad input.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    double v = t.isEmpty() ? 0.0 : c.toDouble(t, &good);
    if (good && !std::isfinite(v)) good = false;
    if (ok) *ok = good;
    return good ? v : 0.0;
}
