/*
 * Holds the page model of a report template (fonts as Windows logical font records, cells, lines
 * and pages) and lays a page out in 1/96-inch pixels. A TReportControl owns its lines and each
 * TReportLine owns its cells; merged cells link an owner to the cells it covers through owner and
 * covered. Layout measures each cell's text, lets fitMergedAreas make the lowest line of a merged
 * area taller when the owner's text needs more room, then stacks lines from the top margin and
 * places cell and text rectangles. Fonts and measured text heights are cached per distinct font
 * record, so a repeated text is measured once.
 */
#include "print/reportmodel.h"

#include "common/textutil.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {
// Template pixels are 1/96 inch; font heights and point sizes are converted through this value.
constexpr int kScreenDpi = 96;

// Bounds used while laying out, so that a damaged or absurd value cannot overflow the sums.
int boundedWidth(int w) { return qBound(10, w, 100000); }
int boundedBorder(int w) { return qBound(0, w, 100); }
int boundedMargin(int m) { return qBound(0, m, 10000); }
int boundedHeight(int h) { return qBound(0, h, 100000); }

// A text's measured height depends on the font, the width it wraps in and the alignment only.
struct HeightKey {
    // Width the text may wrap in: the cell width minus both margins.
    int room;
    // The wrap and alignment flags handed to boundingRect, so the same text aligned differently is
    // measured separately.
    int flags;
    QString text;
    bool operator==(const HeightKey& o) const = default;
};
// Hashes every key field, so keys equal under operator== always hash equally, as QHash needs.
size_t qHash(const HeightKey& k, size_t seed = 0) { return qHashMulti(seed, k.room, k.flags, k.text); }

// One per distinct font record: the font, its metrics and the heights measured with it. Pages
// repeat the same texts (units, names, specs) and the page layout measures again what page
// building measured, so a text is measured once.
struct FontEntry {
    // Kept for the one-entry fast path in fontEntry, which compares it with the requested record.
    LogFont record;
    QFont font;
    // Built from font, so font must stay declared before metrics: members are initialised in
    // declaration order.
    QFontMetrics metrics;
    // Text heights without borders or padding; measureCell clears the whole table at 100000
    // entries.
    QHash<HeightKey, int> heights;
    explicit FontEntry(const LogFont& lf) : record(lf), font(lf.toQFont()), metrics(font) {}
};

// Hashes the fields toQFont reads plus width; records that differ only in other fields share a
// hash and are told apart by operator==.
struct LogFontHash {
    size_t operator()(const LogFont& f) const {
        return qHashMulti(0, f.height, f.weight, f.italic, f.underline, f.strikeOut, f.width, f.face);
    }
};

// The returned reference stays valid only until a later call clears the cache, so callers use it
// within one measurement and do not keep it.
FontEntry& fontEntry(const LogFont& lf) {
    // A page uses a handful of fonts; the designer may try many, so the cache starts over when
    // full. Never destroyed: fonts must not outlive the application's font database at exit.
    static auto* cache = new std::unordered_map<LogFont, std::unique_ptr<FontEntry>, LogFontHash>;
    // Consecutive cells usually share a font, so a repeat of the last record skips the hash
    // lookup.
    static FontEntry* last = nullptr;
    if (last && last->record == lf) return *last;
    auto it = cache->find(lf);
    if (it == cache->end()) {
        // Clearing destroys every entry, including the one last points at; last is reassigned
        // below before it is read again.
        if (cache->size() >= 64) cache->clear();
        it = cache->emplace(lf, std::make_unique<FontEntry>(lf)).first;
    }
    return *(last = it->second.get());
}
} // namespace

// ---- fonts ----

LogFont::LogFont() { setFaceName(QStringLiteral("Tahoma")); }

// The face is NUL padded, so everything from the first NUL on is dropped before decoding; a face
// without a NUL is decoded whole.
QString LogFont::faceName() const {
    const int end = face.indexOf('\0');
    return FromGbk(end < 0 ? face : face.left(end));
}

// Keeps at most 31 encoded bytes and pads to exactly 32, so the stored face always ends in at
// least one NUL; a 5-byte name gets 27 NULs.
void LogFont::setFaceName(const QString& name) {
    QByteArray bytes = ToGbk(name).left(31);
    bytes.append(QByteArray(32 - bytes.size(), '\0'));
    face = bytes;
}

// Example: height -16 gives 16 * 72 / 96 = 12 points; a positive height is taken by its magnitude
// as well.
int LogFont::pointSize() const {
    // 64 bits: the smallest int has no magnitude of its own type.
    return int(std::lround(qAbs(qint64(height)) * 72.0 / kScreenDpi));
}

// The inverse of pointSize: 12 points gives -16 and 9 points gives -12.
void LogFont::setPointSize(int points) { height = -int(std::lround(points * double(kScreenDpi) / 72.0)); }

// Returns the face unchanged when it is installed, matching case-insensitively; otherwise the
// listed Song, FangSong and Kai faces map to one fallback family and every other face to another.
// The installed list is read once per process, so fonts installed later are not seen.
QString SubstituteFace(const QString& face) {
    static const QStringList installed = QFontDatabase::families();
    if (installed.contains(face, Qt::CaseInsensitive)) return face;
    static const QStringList songFaces = {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
                                          QStringLiteral("NSimSun"), QStringLiteral("仿宋"), QStringLiteral("仿宋_GB2312"),
                                          QStringLiteral("楷体"), QStringLiteral("楷体_GB2312"), QStringLiteral("FangSong"),
                                          QStringLiteral("KaiTi")};
    if (songFaces.contains(face, Qt::CaseInsensitive)) return QStringLiteral("AR PL UMing CN");
    return QStringLiteral("WenQuanYi Zen Hei");
}

// Returns a copy of the cached font, so the caller may change it without touching the cache.
QFont CellFont(const LogFont& font) { return fontEntry(font).font; }

QFont LogFont::toQFont() const {
    QFont f(SubstituteFace(faceName()));
    // Pixel sizes keep the page measure the same on every device; painting scales them.
    // In 64 bits, so that no height a caller sets can overflow on the way to the bound.
    const qint64 h = height;
    // A negative height is the pixel height itself; a positive one is scaled by 4/5 with rounding,
    // so 20 gives (80 + 2) / 5 = 16. Zero falls back to 16, and the result is clamped to 1..1000.
    const qint64 px = h < 0 ? -h : (h * 4 + 2) / 5;
    f.setPixelSize(int(std::clamp<qint64>(px == 0 ? 16 : px, 1, 1000)));
    // Only two weights are drawn: 600 and above is bold, anything lower normal.
    f.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(italic != 0);
    f.setUnderline(underline != 0);
    f.setStrikeOut(strikeOut != 0);
    f.setKerning(false);
    return f;
}

// Pixel sizes come back as negative heights and point sizes go through setPointSize with at least
// 1 point. Weight collapses to 700 or 400, and the fields not set here keep their defaults.
LogFont LogFont::fromQFont(const QFont& font) {
    LogFont lf;
    lf.setFaceName(font.family());
    if (font.pixelSize() > 0) lf.height = -font.pixelSize();
    else lf.setPointSize(qMax(1, int(std::lround(font.pointSizeF()))));
    lf.weight = font.bold() ? 700 : 400;
    lf.italic = font.italic();
    lf.underline = font.underline();
    lf.strikeOut = font.strikeOut();
    return lf;
}

// Windows RGB keeps red in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue. Bits above
// 23 are ignored.
QColor WinColor(quint32 rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }
// Alpha is dropped, so the top byte is always zero.
quint32 WinRgb(const QColor& c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

// 25 millimetres to the inch, as the page set-up has always converted them.
int MillimetresToPixels(int mm) { return int(std::floor(mm * double(kScreenDpi) / 25.0 + 0.5 + 0.5)); }

// ---- cells ----

void TReportCell::copyLookFrom(const TReportCell& o) {
    // index and left are copied as well, so a filled cell sits where its template cell sits until
    // Layout places it again.
    margin = o.margin;
    index = o.index;
    left = o.left;
    width = o.width;
    extraMinHeight = o.extraMinHeight;
    borders = o.borders;
    diagonal = o.diagonal;
    textColor = o.textColor;
    backColor = o.backColor;
    hAlign = o.hAlign;
    vAlign = o.vAlign;
    readOnly = o.readOnly;
    text = o.text;
    format = o.format;
    bitmap = o.bitmap;
    font = o.font;
}

// The width is clamped to 0..100 so a damaged record cannot push the layout sums out of range.
int TReportCell::borderWidth(Side s) const { return borders[s].present ? boundedBorder(borders[s].width) : 0; }

// Encodes the picture as a 24-bit BMP in bitmap. A null image clears the picture and returns
// false; when encoding fails the earlier bitmap is kept and false is returned.
bool TReportCell::setPicture(const QImage& image) {
    if (image.isNull()) {
        bitmap.clear();
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage img = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image.convertToFormat(QImage::Format_RGB32);
    if (image.hasAlphaChannel()) {
        // Pictures are stored without transparency: paint icons onto white as a bitmap of their size.
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb s = img.pixel(x, y);
                const int a = qAlpha(s);
                // Blends each pixel over white by its alpha: red 0 at alpha 128 becomes (255 *
                // 127) / 255 = 127; alpha 255 keeps the colour and alpha 0 gives white.
                flat.setPixel(x, y, qRgb((qRed(s) * a + 255 * (255 - a)) / 255, (qGreen(s) * a + 255 * (255 - a)) / 255,
                                         (qBlue(s) * a + 255 * (255 - a)) / 255));
            }
        img = flat;
    }
    if (!img.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return false;
    bitmap = bytes;
    return true;
}

QImage TReportCell::picture() const {
    if (bitmap.isEmpty()) return QImage();
    // Yields a null image when the stored bytes do not decode as BMP.
    return QImage::fromData(bitmap, "BMP");
}

// ---- lines ----

TReportLine::~TReportLine() { qDeleteAll(cells); }

// The new cell points back to this line; an index outside 0..size appends it.
TReportCell* TReportLine::addCell(int at) {
    auto* c = new TReportCell;
    c->line = this;
    if (at < 0 || at > cells.size()) cells.append(c);
    else cells.insert(at, c);
    return c;
}

void TReportLine::removeCell(TReportCell* cell) {
    // Links are undone in both directions before deletion, so no owner lists the freed cell and no
    // covered cell keeps it as its owner.
    if (cell->owner) cell->owner->covered.removeAll(cell);
    for (TReportCell* c : cell->covered) c->owner = nullptr;
    cell->covered.clear();
    cells.removeAll(cell);
    delete cell;
}

// ---- page ----

TReportControl::TReportControl() = default;
// Lines are owned by pointer; each line's destructor deletes its cells.
TReportControl::~TReportControl() { qDeleteAll(lines); }

void TReportControl::clear() {
    qDeleteAll(lines);
    lines.clear();
}

void TReportControl::resetPageValues() {
    // A default-constructed page supplies the defaults, so they are written only in the class;
    // lines, previewMode and designEdit are left as they are.
    TReportControl fresh;
    zoom = 100;
    pageWidth = fresh.pageWidth;
    pageHeight = fresh.pageHeight;
    marginPx = fresh.marginPx;
    marginMm = fresh.marginMm;
    flagByte = fresh.flagByte;
    linesPerPage = fresh.linesPerPage;
    carriedNumber = fresh.carriedNumber;
    trailingNumber = 0;
    paper = PaperSettings();
}

// An index outside 0..size appends; the new line has no cells.
TReportLine* TReportControl::addLine(int at) {
    auto* l = new TReportLine;
    if (at < 0 || at > lines.size()) lines.append(l);
    else lines.insert(at, l);
    return l;
}

// Cells go through removeCell one by one, so links into cells of other lines are dissolved before
// the line is deleted.
void TReportControl::removeLine(TReportLine* line) {
    while (!line->cells.isEmpty()) line->removeCell(line->cells.last());
    lines.removeAll(line);
    delete line;
}

// Any index out of range gives null instead of failing.
TReportCell* TReportControl::cellAt(int line, int cell) const {
    if (line < 0 || line >= lines.size()) return nullptr;
    const TReportLine* l = lines.at(line);
    if (cell < 0 || cell >= l->cells.size()) return nullptr;
    return l->cells.at(cell);
}

int TReportControl::cellCount() const {
    int n = 0;
    for (const TReportLine* l : lines) n += int(l->cells.size());
    return n;
}

int TReportControl::measureCell(const TReportCell& cell) {
    const int tb = cell.borderWidth(TReportCell::Top) + cell.borderWidth(TReportCell::Bottom);
    const int width = boundedWidth(cell.width);
    const int margin = boundedMargin(cell.margin);
    if (2 * margin >= width) return tb + 18;
    FontEntry& f = fontEntry(cell.font);
    const int flags = Qt::TextWordWrap | (cell.hAlign == 1 ? Qt::AlignHCenter : cell.hAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
    // An empty cell is measured as one CJK character, so it keeps one line's height.
    HeightKey key{width - 2 * margin, flags, cell.text.isEmpty() ? QStringLiteral("汉") : cell.text};
    const auto known = f.heights.constFind(key);
    if (known != f.heights.constEnd()) return *known + tb + 2;
    const QFontMetrics& fm = f.metrics;
    // A very tall rectangle lets wrapping alone decide the height, with nothing clipped.
    int h = fm.boundingRect(QRect(0, 0, key.room, 1 << 24), flags, key.text).height();
    // A text ending in CR LF gets one more line's height for the empty line after the break.
    if (key.text.endsWith(QLatin1String("\r\n"))) h += fm.boundingRect(QStringLiteral("A")).height();
    // Falls back to 16 when measuring yields nothing, so no cell collapses to its borders.
    if (h <= 0) h = 16;
    if (f.heights.size() >= 100000) f.heights.clear();
    f.heights.insert(std::move(key), h);
    return h + tb + 2;
}

// A covered cell whose line is not in the list is skipped, which lets page building fit header and
// footer separately. Example: an owner needs 60, its line and one covered line are 20 each; the
// total of 40 is 20 short, so the lowest covered cell requires 20 + 20 = 40 and that line's
// minHeight becomes at least 40.
void TReportControl::fitMergedAreas(const QList<TReportLine*>& lines) {
    for (int li = 0; li < lines.size(); ++li)
        for (TReportCell* c : lines[li]->cells) {
            if (!c->isOwner()) continue;
            // The merged requirement is kept for placing the owner's text in Layout; the owner's
            // requiredHeight stays the single-line value.
            c->mergedRequiredHeight = measureCell(*c);
            // The lowest covered cell takes up what the merged lines together fall short of.
            TReportCell* lowest = nullptr;
            int lowestAt = -1;
            int total = boundedHeight(lines[li]->height());
            for (TReportCell* cov : c->covered) {
                const int at = cov->line ? int(lines.indexOf(cov->line)) : -1;
                if (at < 0) continue;
                total += boundedHeight(cov->line->height());
                // A larger list index is lower on the page, so the bottom line of the area takes
                // the shortfall.
                if (at > lowestAt) {
                    lowest = cov;
                    lowestAt = at;
                }
            }
            if (lowest && total < c->mergedRequiredHeight) {
                lowest->requiredHeight = boundedHeight(lowest->line->height()) + (c->mergedRequiredHeight - total);
                // Only raises minHeight; a larger setHeight already covers the need, since
                // height() is the larger of the two.
                lowest->line->minHeight = qMax(lowest->line->minHeight, lowest->requiredHeight);
            }
        }
}

// Three passes that must stay in this order: required heights give each line's minHeight, merged
// areas then raise their lowest lines, and only then are tops and rectangles set, because a merged
// cell's rectangle reaches into later lines.
void TReportControl::Layout(bool fromLeftMargin) {
    // Cleared first so an owner fitMergedAreas does not reach keeps no height from an earlier
    // layout.
    for (TReportLine* l : lines)
        for (TReportCell* c : l->cells) c->mergedRequiredHeight = 0;
    // A cell in a merged area adds only a one-line height to its own line; the merged text is
    // handled by fitMergedAreas.
    auto fixedHeight = [](const TReportCell* c) {
        return c->borderWidth(TReportCell::Top) + c->borderWidth(TReportCell::Bottom) + 18;
    };
    for (int li = 0; li < lines.size(); ++li) {
        TReportLine* l = lines[li];
        l->index = li;
        int x = boundedMargin(marginPx[0]);
        int minH = 0;
        for (int ci = 0; ci < l->cells.size(); ++ci) {
            TReportCell* c = l->cells[ci];
            c->index = ci;
            c->line = l;
            // Without fromLeftMargin each line's first cell keeps its stored left and every later
            // cell follows the previous one: lefts 77 and widths 80, 100 give 77, 157, and the
            // line ends at 257.
            if (fromLeftMargin || ci > 0) c->left = x;
            x = c->left + boundedWidth(c->width);
            if (c->isOwner() || c->owner) c->requiredHeight = fixedHeight(c);
            else c->requiredHeight = measureCell(*c);
            // extraMinHeight is a floor the cell keeps whatever its text needs.
            c->requiredHeight = qMax(c->requiredHeight, boundedHeight(c->extraMinHeight));
            minH = qMax(minH, c->requiredHeight);
        }
        l->minHeight = minH;
    }
    fitMergedAreas(lines);
    // Lines are stacked from the top margin in list order; each height is bounded so the running y
    // cannot overflow.
    int y = boundedMargin(marginPx[1]);
    for (TReportLine* l : lines) {
        l->top = y;
        const int h = boundedHeight(l->height());
        // A line without cells gets a zero-width rectangle at the left margin.
        const int left = l->cells.isEmpty() ? boundedMargin(marginPx[0]) : l->cells.first()->left;
        const int right = l->cells.isEmpty() ? left : l->cells.last()->left + boundedWidth(l->cells.last()->width);
        l->rect = QRect(QPoint(left, y), QPoint(right, y + h));
        y += h;
    }
    // The text rectangle is as tall as the required height inside the borders and is shifted down
    // by vAlign: centre by half the spare height, bottom by all of it. Example: area 40 and
    // required 20 centre with a shift of 10.
    auto placeText = [](TReportCell* c, int areaTop, int areaHeight, int required) {
        const int m = boundedMargin(c->margin);
        int top = areaTop + c->borderWidth(TReportCell::Top) + 1;
        int bottom = areaTop + required - c->borderWidth(TReportCell::Bottom) - 1;
        int shift = 0;
        if (c->vAlign == 1) shift = int(std::lround((areaHeight - required) / 2.0));
        else if (c->vAlign == 2) shift = areaHeight - required;
        c->textRect = QRect(QPoint(c->left + m + 1, top + shift),
                            QPoint(c->left + boundedWidth(c->width) - m - 1, bottom + shift));
    };
    for (TReportLine* l : lines)
        for (TReportCell* c : l->cells) {
            const int right = c->left + boundedWidth(c->width);
            int bottom = l->top + boundedHeight(l->height());
            // An owner's rectangle reaches down to the bottom of its lowest covered line, and its
            // text is placed by the merged requirement.
            if (c->isOwner()) {
                for (TReportCell* cov : c->covered)
                    if (cov->line) bottom = qMax(bottom, cov->line->top + boundedHeight(cov->line->height()));
                c->cellRect = QRect(QPoint(c->left, l->top), QPoint(right, bottom));
                placeText(c, l->top, bottom - l->top, c->mergedRequiredHeight);
            } else {
                c->cellRect = QRect(QPoint(c->left, l->top), QPoint(right, bottom));
                placeText(c, l->top, bottom - l->top, c->requiredHeight);
            }
        }
}
