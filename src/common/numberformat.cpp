#include "common/numberformat.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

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
    decimals = std::max(0, decimals);
    // The shortest text that reads back as v is the decimal value a person sees (2.675, not
    // 2.67499999...); round that text, digit by digit, half away from zero. std::to_chars finds
    // it in one step, and the digits are worked on in bytes: a list formats a hundred thousand
    // numbers, one string each.
    char buf[64];
    // Most numbers a list shows have no more decimals than asked for (an amount in cents, a whole
    // quantity): their shortest text only needs zeros appended.
    if (std::fabs(v) < 1e15 && decimals <= 24) {
        const std::to_chars_result f = std::to_chars(buf, buf + 32, v, std::chars_format::fixed);
        if (f.ec == std::errc()) {
            char* end = f.ptr;
            char* point = std::find(buf, end, '.');
            const int have = point == end ? 0 : int(end - point - 1);
            if (have <= decimals) {
                if (decimals > 0) {
                    if (point == end) *end++ = '.';
                    end = std::fill_n(end, decimals - have, '0');
                }
                const bool zero = std::all_of(buf, end, [](char c) { return c == '0' || c == '.' || c == '-'; });
                const char* from = zero && buf[0] == '-' ? buf + 1 : buf;
                return QString::fromLatin1(from, qsizetype(end - from));
            }
        }
    }
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    // "d.ddde±x": the digits without the point, and where the point goes.
    // Kept between calls: after the first number no call allocates for its digits.
    thread_local std::string digits;
    digits.clear();
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    int exponent = 0;
    if (p < r.ptr) std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    int point = 1 + exponent;
    if (point <= 0) {
        digits.insert(0, size_t(-point + 1), '0');
        point = 1;
    }
    if (point > int(digits.size())) digits.append(size_t(point) - digits.size(), '0');
    // digits[0..point) integer part, the rest the fraction.
    const size_t keep = size_t(point) + size_t(decimals);
    if (digits.size() < keep) digits.append(keep - digits.size(), '0');
    const bool roundUp = digits.size() > keep && digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        int i = int(keep) - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    size_t lead = 0;
    while (lead + 1 < size_t(point) && digits[lead] == '0') ++lead;
    thread_local std::string text;
    text.clear();
    bool allZero = true;
    for (size_t i = lead; i < digits.size(); ++i) {
        if (i == size_t(point)) text.push_back('.');
        if (digits[i] != '0') allZero = false;
        text.push_back(digits[i]);
    }
    if (negative && !allZero) text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString FormatMask(double v, const QString& mask) {
    const int decimals = MaskDecimals(mask);
    if (decimals < 0) return QString::number(v, 'g', 15);
    return FormatDecimals(v, decimals);
}

bool ReadPlainNumber(const QString& text, bool skipCommas, double* out) {
    const QChar* s = text.constData();
    qsizetype begin = 0, end = text.size();
    while (begin < end && s[begin].isSpace()) ++begin;
    while (end > begin && s[end - 1].isSpace()) --end;
    char buf[48];
    int n = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = s[i].unicode();
        if (c == u',' && skipCommas) continue;
        if (n == int(sizeof buf) || !((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')) return false;
        buf[n++] = char(c);
    }
    const auto digit = [&](int i) { return i < n && buf[i] >= '0' && buf[i] <= '9'; };
    int i = n > 0 && buf[0] == '-' ? 1 : 0;
    const int whole = i;
    while (digit(i)) ++i;
    if (i == whole) return false;
    if (i < n) {
        if (buf[i] != '.') return false;
        const int fraction = ++i;
        while (digit(i)) ++i;
        if (i == fraction || i != n) return false;
    }
    const std::from_chars_result r = std::from_chars(buf, buf + n, *out);
    return r.ec == std::errc() && r.ptr == buf + n;
}

double ParseNumber(const QString& text, bool* ok) {
    // Most texts are plain numbers; they are read without the locale's general parser.
    double plain = 0;
    if (ReadPlainNumber(text, false, &plain)) {
        if (ok) *ok = true;
        return plain;
    }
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
