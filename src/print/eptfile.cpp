#include "print/eptfile.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "print/reportmodel.h"

#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <stdexcept>

namespace Ept {
namespace {

struct Damaged : std::exception {};

// A reader that never reads past the end: every shortfall throws Damaged.
class Reader {
public:
    explicit Reader(const QByteArray& b) : m_data(b.constData()), m_size(b.size()) {}
    qsizetype remaining() const { return m_size - m_pos; }
    void need(qint64 n) const {
        if (n < 0 || n > remaining()) throw Damaged();
    }
    qint32 i32() {
        need(4);
        const qint32 v = qFromLittleEndian<qint32>(m_data + m_pos);
        m_pos += 4;
        return v;
    }
    quint16 u16() {
        need(2);
        const quint16 v = qFromLittleEndian<quint16>(m_data + m_pos);
        m_pos += 2;
        return v;
    }
    quint8 u8() {
        need(1);
        return quint8(m_data[m_pos++]);
    }
    QByteArray bytes(qint64 n) {
        need(n);
        QByteArray b(m_data + m_pos, n);
        m_pos += n;
        return b;
    }
    QByteArray peek(qint64 n) const {
        need(n);
        return QByteArray(m_data + m_pos, n);
    }
    QRect rect() {
        const int l = i32(), t = i32(), r = i32(), b = i32();
        return QRect(QPoint(l, t), QPoint(r, b));
    }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Page files are written for every page of a long print: the writer appends into a buffer it
// grows itself, which costs a fraction of appending four bytes at a time to a QByteArray.
class Writer {
public:
    explicit Writer(qsizetype expected) { m_out.resize(expected); }
    void i32(qint32 v) { qToLittleEndian(v, grow(4)); }
    void u16(quint16 v) { qToLittleEndian(v, grow(2)); }
    void u8(quint8 v) { *grow(1) = char(v); }
    void bytes(const QByteArray& b) {
        if (!b.isEmpty()) memcpy(grow(b.size()), b.constData(), size_t(b.size()));
    }
    void rect(const QRect& r) {
        i32(r.left());
        i32(r.top());
        i32(r.right());
        i32(r.bottom());
    }
    QByteArray take() {
        m_out.truncate(m_size);
        return std::move(m_out);
    }

private:
    char* grow(qsizetype n) {
        if (m_size + n > m_out.size()) m_out.resize(qMax(m_out.size() * 2, m_size + n + 256));
        char* at = m_out.data() + m_size;
        m_size += n;
        return at;
    }
    QByteArray m_out;
    qsizetype m_size = 0;
};

QString readText(Reader& r) {
    const qint32 n = r.i32();
    if (n < 0 || n > kMaxText) throw Damaged();
    QByteArray b = r.bytes(n);
    const int zero = b.indexOf('\0');
    if (zero >= 0) b.truncate(zero);
    return FromGbk(b);
}

// Cuts at a character boundary so that the file stays readable.
QByteArray textBytes(const QString& text) {
    QByteArray b = ToGbk(text);
    if (b.size() <= kMaxText) return b;
    QString t = text;
    while (!t.isEmpty() && ToGbk(t).size() > kMaxText) t.chop(qMax<qsizetype>(1, (ToGbk(t).size() - kMaxText) / 2));
    return ToGbk(t);
}

// The picture's own file header tells its length; it must fit in what is left of the file
// and decode as a bitmap.
QByteArray readBitmap(Reader& r) {
    const QByteArray head = r.peek(14);
    if (head[0] != 'B' || head[1] != 'M') throw Damaged();
    const quint32 size = qFromLittleEndian<quint32>(head.constData() + 2);
    if (size < 14 + 12 || qint64(size) > r.remaining()) throw Damaged();
    const QByteArray image = r.bytes(size);
    const quint32 offBits = qFromLittleEndian<quint32>(image.constData() + 10);
    if (offBits > size) throw Damaged();
    // Decoding checks the information header against the data; a bitmap claiming more pixels
    // than it carries is refused before anything is allocated for it.
    const qint32 w = qFromLittleEndian<qint32>(image.constData() + 18);
    const qint32 h = qFromLittleEndian<qint32>(image.constData() + 22);
    if (size >= 26) {
        // In 64 bits: a height of -2^31 has no 32-bit magnitude.
        const qint64 pixels = qAbs(qint64(w)) * qAbs(qint64(h));
        if (w == 0 || h == 0 || pixels > qint64(size) * 8 * 4) throw Damaged();
    }
    if (QImage::fromData(image, "BMP").isNull()) throw Damaged();
    return image;
}

LogFont readFont(Reader& r) {
    LogFont f;
    f.height = r.i32();
    // No page holds a character taller than this; a larger height is damage, not a font.
    if (f.height < -kMaxFontHeight || f.height > kMaxFontHeight) throw Damaged();
    f.width = r.i32();
    f.escapement = r.i32();
    f.orientation = r.i32();
    f.weight = r.i32();
    f.italic = r.u8();
    f.underline = r.u8();
    f.strikeOut = r.u8();
    f.charSet = r.u8();
    f.outPrecision = r.u8();
    f.clipPrecision = r.u8();
    f.quality = r.u8();
    f.pitchAndFamily = r.u8();
    f.face = r.bytes(32);
    return f;
}

void writeFont(Writer& w, const LogFont& f) {
    w.i32(f.height);
    w.i32(f.width);
    w.i32(f.escapement);
    w.i32(f.orientation);
    w.i32(f.weight);
    w.u8(f.italic);
    w.u8(f.underline);
    w.u8(f.strikeOut);
    w.u8(f.charSet);
    w.u8(f.outPrecision);
    w.u8(f.clipPrecision);
    w.u8(f.quality);
    w.u8(f.pitchAndFamily);
    QByteArray face = f.face.left(32);
    face.append(QByteArray(32 - face.size(), '\0'));
    w.bytes(face);
}

// The smallest a cell can take in a file: fixed fields, empty text, no picture.
constexpr int kMinCellBytes = 4 * 4 + 8 * 4 + 3 * 4 + 4 * 5 + 5 * 4 + 1 + 4 + 60 + 8 + 4;
constexpr int kMaxLines = 100000;

void parse(Reader& r, TReportControl& page, int& version) {
    const quint16 sig = r.u16();
    if (sig == kVersion1) version = 1;
    else if (sig == kVersion2) version = 2;
    else if (sig == kVersion3) version = 3;
    else throw Damaged();

    r.i32();  // zoom: always 100 in files
    page.zoom = 100;
    page.pageWidth = r.i32();
    page.pageHeight = r.i32();
    for (int i = 0; i < 4; ++i) page.marginPx[i] = r.i32();
    for (int i = 0; i < 4; ++i) page.marginMm[i] = r.i32();
    page.flagByte = r.u8();
    page.linesPerPage = r.i32();
    page.carriedNumber = r.i32();

    const qint32 lineCount = r.i32();
    if (lineCount < 0 || lineCount > kMaxLines || qint64(lineCount) * 4 > r.remaining()) throw Damaged();
    QList<qint32> cellCounts;
    cellCounts.reserve(lineCount);
    qint64 totalCells = 0;
    for (int i = 0; i < lineCount; ++i) {
        const qint32 n = r.i32();
        if (n < 0) throw Damaged();
        totalCells += n;
        cellCounts.append(n);
    }
    if (totalCells * kMinCellBytes + qint64(lineCount) * 32 > r.remaining()) throw Damaged();

    struct Links { qint32 ownerLine, ownerCell; QList<QPair<qint32, qint32>> covered; };
    QList<QList<Links>> links;
    for (int li = 0; li < lineCount; ++li) {
        TReportLine* line = page.addLine();
        line->index = r.i32();
        line->minHeight = r.i32();
        line->setHeight = r.i32();
        line->top = r.i32();
        line->rect = r.rect();
        QList<Links> lineLinks;
        for (int ci = 0; ci < cellCounts[li]; ++ci) {
            TReportCell* c = line->addCell();
            c->margin = r.i32();
            c->index = r.i32();
            c->left = r.i32();
            c->width = r.i32();
            c->cellRect = r.rect();
            c->textRect = r.rect();
            c->extraMinHeight = r.i32();
            c->requiredHeight = r.i32();
            c->mergedRequiredHeight = r.i32();
            for (int s = 0; s < 4; ++s) {
                c->borders[s].present = r.u8() != 0;
                c->borders[s].width = r.i32();
            }
            c->diagonal = r.i32();
            c->textColor = quint32(r.i32());
            c->backColor = quint32(r.i32());
            c->hAlign = r.i32();
            c->vAlign = r.i32();
            c->readOnly = r.u8() != 0;
            c->text = readText(r);
            if (version >= 2) c->format = readText(r);
            if (version >= 3 && r.u8() != 0) c->bitmap = readBitmap(r);
            c->font = readFont(r);
            Links lk;
            lk.ownerLine = r.i32();
            lk.ownerCell = r.i32();
            const qint32 k = r.i32();
            if (k < 0 || qint64(k) * 8 > r.remaining()) throw Damaged();
            for (int i = 0; i < k; ++i) {
                const qint32 a = r.i32();
                const qint32 b = r.i32();
                lk.covered.append({a, b});
            }
            lineLinks.append(lk);
        }
        links.append(lineLinks);
    }
    page.paper.paperSize = r.i32();
    page.paper.orientation = r.i32();
    page.paper.paperLength = r.i32();
    page.paper.paperWidth = r.i32();
    page.trailingNumber = r.i32();

    // Rebuild the merge links; any index that points nowhere, or links that contradict each
    // other, mark the file as damaged.
    for (int li = 0; li < links.size(); ++li)
        for (int ci = 0; ci < links[li].size(); ++ci) {
            const Links& lk = links[li][ci];
            TReportCell* cell = page.cellAt(li, ci);
            if (lk.ownerLine != -1 || lk.ownerCell != -1) {
                if (!page.cellAt(lk.ownerLine, lk.ownerCell)) throw Damaged();
            }
            for (const auto& [cl, cc] : lk.covered) {
                TReportCell* cov = page.cellAt(cl, cc);
                if (!cov || cov == cell || cl <= li || cov->owner || cov->isOwner()) throw Damaged();
                cov->owner = cell;
                cell->covered.append(cov);
            }
        }
    for (TReportLine* l : page.lines)
        for (TReportCell* c : l->cells)
            if (c->owner && c->isOwner()) throw Damaged();
}

}  // namespace

bool Parse(const QByteArray& bytes, TReportControl& page, int* version) {
    page.clear();
    int v = 0;
    try {
        Reader r(bytes);
        parse(r, page, v);
    } catch (const Damaged&) {
        page.clear();
        return false;
    } catch (const std::bad_alloc&) {
        page.clear();
        return false;
    }
    if (version) *version = v;
    return true;
}

QByteArray Serialize(const TReportControl& page, bool withFormats) {
    Writer w(256 + page.cellCount() * 180);
    w.u16(kVersion3);
    w.i32(100);
    w.i32(page.pageWidth);
    w.i32(page.pageHeight);
    for (int i = 0; i < 4; ++i) w.i32(page.marginPx[i]);
    for (int i = 0; i < 4; ++i) w.i32(page.marginMm[i]);
    w.u8(page.flagByte);
    w.i32(page.linesPerPage);
    w.i32(page.carriedNumber);
    w.i32(qint32(page.lines.size()));
    for (const TReportLine* l : page.lines) w.i32(qint32(l->cells.size()));
    // Positions of cells by object, so that a line written twice still finds its cells.
    auto position = [&page](const TReportCell* c, int& li, int& ci) {
        li = ci = -1;
        if (!c || !c->line) return;
        li = int(page.lines.indexOf(c->line));
        if (li >= 0) ci = int(c->line->cells.indexOf(const_cast<TReportCell*>(c)));
        if (ci < 0) li = -1;
    };
    for (int li = 0; li < page.lines.size(); ++li) {
        const TReportLine* l = page.lines[li];
        w.i32(li);
        w.i32(l->minHeight);
        w.i32(l->setHeight);
        w.i32(l->top);
        w.rect(l->rect);
        for (const TReportCell* c : l->cells) {
            w.i32(c->margin);
            w.i32(c->index);
            w.i32(c->left);
            w.i32(c->width);
            w.rect(c->cellRect);
            w.rect(c->textRect);
            w.i32(c->extraMinHeight);
            w.i32(c->requiredHeight);
            w.i32(c->mergedRequiredHeight);
            for (int s = 0; s < 4; ++s) {
                w.u8(c->borders[s].present ? 1 : 0);
                w.i32(c->borders[s].width);
            }
            w.i32(c->diagonal);
            w.i32(qint32(c->textColor));
            w.i32(qint32(c->backColor));
            w.i32(c->hAlign);
            w.i32(c->vAlign);
            w.u8(c->readOnly ? 1 : 0);
            const QByteArray text = textBytes(c->text);
            w.i32(qint32(text.size()));
            w.bytes(text);
            const QByteArray format = withFormats ? textBytes(c->format) : QByteArray();
            w.i32(qint32(format.size()));
            w.bytes(format);
            w.u8(c->bitmap.isEmpty() ? 0 : 1);
            if (!c->bitmap.isEmpty()) w.bytes(c->bitmap);
            writeFont(w, c->font);
            int ol, oc;
            position(c->owner, ol, oc);
            w.i32(ol);
            w.i32(oc);
            QList<QPair<int, int>> cov;
            for (const TReportCell* k : c->covered) {
                int kl, kc;
                position(k, kl, kc);
                if (kl >= 0) cov.append({kl, kc});
            }
            w.i32(qint32(cov.size()));
            for (const auto& [kl, kc] : cov) {
                w.i32(kl);
                w.i32(kc);
            }
        }
    }
    w.i32(page.paper.paperSize);
    w.i32(page.paper.orientation);
    w.i32(page.paper.paperLength);
    w.i32(page.paper.paperWidth);
    w.i32(page.trailingNumber);
    return w.take();
}

bool Load(const QString& path, TReportControl& page, bool showError) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        page.clear();
        return false;
    }
    // Templates are small; a file far larger than any page is not one.
    if (f.size() > (qint64(256) << 20)) {
        page.clear();
        if (showError) Messages().information(QString::fromUtf8(kOpenError));
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (!Parse(bytes, page)) {
        if (showError) Messages().information(QString::fromUtf8(kOpenError));
        return false;
    }
    return true;
}

bool Save(const QString& path, const TReportControl& page, bool withFormats) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(Serialize(page, withFormats));
    return f.commit();
}

}  // namespace Ept
