#include "common/textutil.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <iconv.h>

QString TrimInput(const QString& text) {
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin).unicode() <= 32) ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32) --end;
    return text.mid(begin, end - begin);
}

QStringList SplitBySpace(const QString& text) {
    QStringList words;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        const int space = rest.indexOf(QLatin1Char(' '));
        if (space < 0) {
            words << rest;
            break;
        }
        const QString word = rest.left(space).trimmed();
        if (!word.isEmpty()) words << word;
        rest = rest.mid(space + 1).trimmed();
    }
    return words;
}

namespace {
// Opening a converter costs more than converting a cell's text; each direction is opened once
// per thread and reset before use.
iconv_t converter(bool toGbk) {
    struct Open {
        iconv_t toGbk = iconv_open("GBK", "UTF-8");
        iconv_t fromGbk = iconv_open("UTF-8", "GBK");
        ~Open() {
            if (toGbk != iconv_t(-1)) iconv_close(toGbk);
            if (fromGbk != iconv_t(-1)) iconv_close(fromGbk);
        }
    };
    thread_local Open open;
    iconv_t cd = toGbk ? open.toGbk : open.fromGbk;
    if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
}

QByteArray convert(const char* to, const char* from, const QByteArray& in, char replacement) {
    iconv_t cd = converter(std::string_view(to) == "GBK");
    if (cd == iconv_t(-1)) return in;
    QByteArray out;
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, int(dst - buffer));
        if (r == size_t(-1)) {
            if (errno == E2BIG) continue;
            // An unconvertible or broken sequence: skip one UTF-8 character (or one byte).
            out.append(replacement);
            size_t skip = 1;
            if (std::string_view(from) == "UTF-8") {
                const unsigned char c = static_cast<unsigned char>(*src);
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            }
            skip = std::min(skip, srcLeft);
            src += skip;
            srcLeft -= skip;
        }
    }
    return out;
}

bool isAscii(const QByteArray& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}
} // namespace

// Most texts of templates and pages are digits and Latin letters, which GBK writes as ASCII does.
QByteArray ToGbk(const QString& text) {
    if (isAscii(text)) return text.toLatin1();
    return convert("GBK", "UTF-8", text.toUtf8(), '?');
}

QString FromGbk(const QByteArray& bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    return QString::fromUtf8(convert("UTF-8", "GBK", bytes, '?'));
}

int GbkLength(const QString& text) { return int(ToGbk(text).size()); }

QString LikeWord(const QString& word) {
    QString w = word;
    w.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    w.replace(QLatin1Char('%'), QLatin1String("\\%"));
    w.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

QString FoldedSql(const QString& expr) { return QStringLiteral("lower(trim(") + expr + QStringLiteral("))"); }

QString FoldedKeySql(const QStringList& fields) {
    QStringList parts;
    for (const QString& f : fields) parts << QStringLiteral("coalesce(trim(") + f + QStringLiteral("),'')");
    return QStringLiteral("lower(") + parts.join(QStringLiteral("||'\t'||")) + QStringLiteral(")");
}

QString FoldedMatch(const QString& expr) { return FoldedSql(expr) + QStringLiteral(" = ") + FoldedSql(QStringLiteral("?")); }

QString FoldedText(const QString& text) {
    QString out = TrimInput(text);
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}
