#include "common/moneytext.h"

#include "common/textutil.h"

#include <cmath>

AmountText ReadCents(const QString& text, qint64* cents) {
    const QString t = TrimInput(text);
    if (t.isEmpty()) return AmountText::Empty;
    int i = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        negative = t.at(0) == QLatin1Char('-');
        ++i;
    }
    QString whole, decimals;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? decimals : whole) += c;
        } else {
            return AmountText::Invalid;
        }
    }
    if (whole.isEmpty() && decimals.isEmpty()) return AmountText::Invalid;
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    if (whole.size() > 13) return AmountText::Invalid;
    // Fractions of a cent are no money: only zeros may follow the cents.
    for (int d = 2; d < decimals.size(); ++d)
        if (decimals.at(d) != QLatin1Char('0')) return AmountText::Invalid;
    decimals = QString(decimals + QStringLiteral("00")).left(2);
    const qint64 value = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + decimals.toLongLong();
    if (cents) *cents = negative ? -value : value;
    return AmountText::Number;
}

double CentsValue(qint64 cents) { return double(cents) / 100.0; }

qint64 ToCents(double amount) { return qint64(std::llround(amount * 100.0)); }
