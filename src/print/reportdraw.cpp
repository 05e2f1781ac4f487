#include "print/reportmodel.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace {
// The rules of a page: each edge once, and the pieces of one straight rule of one width joined,
// so that two neighbouring cells do not draw their common edge twice and a printer gets one line
// per rule instead of one per cell side.
class Rules {
public:
    void add(int x1, int y1, int x2, int y2, int width) {
        if (y1 == y2) m_runs[{false, y1, width}].append({qMin(x1, x2), qMax(x1, x2)});
        else m_runs[{true, x1, width}].append({qMin(y1, y2), qMax(y1, y2)});
    }
    void draw(QPainter& p, const QColor& colour) const {
        std::map<int, QList<QLineF>> byWidth;
        for (const auto& [key, pieces] : m_runs) {
            const auto& [vertical, at, width] = key;
            QList<QPair<int, int>> sorted = pieces;
            std::sort(sorted.begin(), sorted.end());
            auto flush = [&, vertical = vertical, at = at, width = width](int from, int to) {
                byWidth[width].append(vertical ? QLineF(at, from, at, to) : QLineF(from, at, to, at));
            };
            int from = sorted.first().first, to = sorted.first().second;
            for (const auto& [a, b] : sorted) {
                if (a > to) {
                    flush(from, to);
                    from = a;
                }
                to = qMax(to, b);
            }
            flush(from, to);
        }
        for (const auto& [width, lines] : byWidth) {
            QPen pen(colour);
            pen.setWidthF(width);
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            p.drawLines(lines);
        }
    }

private:
    std::map<std::tuple<bool, int, int>, QList<QPair<int, int>>> m_runs;
};

// An amount, quantity or percentage as the display formats write them: digits with an optional
// sign, thousands separators, decimals, currency sign, percent sign or accounting parentheses.
bool isNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.size() > 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) t = t.mid(1, t.size() - 2);
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    if (t.startsWith(QChar(0xA5)) || t.startsWith(QChar(0xFFE5)) || t.startsWith(QLatin1Char('$'))) t.remove(0, 1);
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return false;
    int points = 0;
    for (const QChar ch : t) {
        if (ch == QLatin1Char('.')) ++points;
        else if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    }
    return points <= 1 && t != QLatin1String(".");
}

// Shaping a text costs more than drawing it, and a long print draws the same texts (headings,
// units, names, prices) on every page. A cell text is laid out once per font, device
// resolution and width, and drawn from that layout the way QPainter::drawText draws a
// word-wrapped, top-aligned text: lines on whole pixels one under the other, none begun once the
// rectangle is full, each at the rectangle's left, centre or right, all clipped to the rectangle
// when they do not fit. Texts drawText treats specially are left to it.
class KeptLayouts {
public:
    // False when the text was not drawn here.
    bool draw(QPainter& p, const QRectF& r, int hAlign, const QString& text) {
        const QFont& font = p.font();
        if (font.underline() || font.strikeOut() || font.overline() || !plain(text)) return false;
        const QPaintDevice* device = p.device();
        Key key{font, device ? device->logicalDpiY() : 0, int(r.width()), int(r.height()), p.layoutDirection(), text};
        auto it = m_layouts.find(key);
        if (it == m_layouts.end()) {
            if (m_layouts.size() >= 4096) m_layouts.clear();
            it = m_layouts.emplace(std::move(key), make(font, r, text, p.layoutDirection())).first;
        }
        const Laid& laid = it->second;
        auto offset = [&](qreal advance) {
            return hAlign == 2 ? r.width() - advance : hAlign == 1 ? (r.width() - advance) / 2 : 0;
        };
        const bool clip = !r.contains(QRectF(r.x() + offset(laid.width), r.y(), laid.width, laid.height));
        if (clip) {
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
        }
        for (int i = 0; i < laid.layout->lineCount(); ++i) {
            const QTextLine line = laid.layout->lineAt(i);
            line.draw(&p, QPointF(r.x() + offset(line.horizontalAdvance()), r.y()));
        }
        if (clip) p.restore();
        return true;
    }

private:
    struct Key {
        QFont font;
        int dpi;
        int width;
        int height;
        Qt::LayoutDirection direction;
        QString text;
        bool operator==(const Key& o) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return qHashMulti(0, k.font, k.dpi, k.width, k.height, int(k.direction), k.text);
        }
    };
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;   // the widest line
        qreal height = 0;  // of all lines
    };

    // No spaces at either end (aligned lines count them differently) and no characters that
    // drawText treats specially (line breaks, tabs, length variants).
    static bool plain(const QString& text) {
        if (text.isEmpty() || text.front().isSpace() || text.back().isSpace()) return false;
        for (const QChar ch : text)
            if (ch.unicode() < 32 || ch == QChar(0x9c) || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
                return false;
        return true;
    }

    static Laid make(const QFont& font, const QRectF& r, const QString& text, Qt::LayoutDirection direction) {
        Laid laid;
        laid.layout = std::make_unique<QTextLayout>(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        option.setAlignment(Qt::AlignLeft);
        option.setTextDirection(direction);
        laid.layout->setTextOption(option);
        laid.layout->setCacheEnabled(true);
        const qreal leading = QFontMetricsF(font).leading();
        qreal height = -leading;
        laid.layout->beginLayout();
        for (;;) {
            QTextLine line = laid.layout->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(qMax<qreal>(0, r.width()));
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            laid.width = qMax(laid.width, line.naturalTextWidth());
            if (height >= r.height()) break;
        }
        laid.layout->endLayout();
        laid.height = height;
        return laid;
    }

    std::unordered_map<Key, Laid, KeyHash> m_layouts;
};

bool g_keptLayouts = true;

KeptLayouts& keptLayouts() {
    // Never destroyed: layouts hold fonts, which must not outlive the font database at exit.
    static auto* layouts = new KeptLayouts;
    return *layouts;
}

QFont fittingFont(const TReportCell& c, QFont font) {
    // A number cannot be wrapped, and cut it would print another amount ("1255996.82" losing its
    // first digit reads "255996.82"): one that is wider than its cell is drawn smaller until it
    // fits the width its text was measured for.
    const qreal room = qBound(10, int(c.width), 100000) - 2 * qBound(0, int(c.margin), 10000);
    if (room <= 0 || !isNumber(c.text)) return font;
    const QFontMetricsF fm(font);
    // Digits and signs are not kerned: their advances add up, which is cheaper than shaping.
    qreal advance = 0;
    bool ascii = true;
    for (const QChar ch : c.text) {
        ascii = ascii && ch.unicode() < 0x80;
        advance += fm.horizontalAdvance(ch);
    }
    if (!ascii) advance = fm.horizontalAdvance(c.text);
    if (advance <= room) return font;
    int px = qMax(1, int(std::floor(font.pixelSize() * room / advance)));
    for (;;) {
        font.setPixelSize(px);
        advance = QFontMetricsF(font).horizontalAdvance(c.text);
        if (advance <= room || px == 1) return font;
        --px;
    }
}
} // namespace

void SetKeptTextLayouts(bool enabled) { g_keptLayouts = enabled; }

void TReportControl::drawFill(QPainter& p, const TReportCell& c) {
    const QRect& r = c.cellRect;
    const qreal l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    if (!c.bitmap.isEmpty()) {
        const QImage pic = c.picture();
        if (!pic.isNull()) p.drawImage(QRectF(l + 3, t + 3, rt - l - 6, b - t - 6), pic);
    }
    if (c.backColor != 0xFFFFFF) p.fillRect(QRectF(l, t, rt - l, b - t), WinColor(c.backColor));
}

void TReportControl::drawDiagonals(QPainter& p, const TReportCell& c) {
    if (!c.diagonal) return;
    const QRect& r = c.cellRect;
    p.setPen(QPen(Qt::black, 1));
    const qreal x0 = r.left() + 1, y0 = r.top() + 1, x1 = r.right() - 1, y1 = r.bottom() - 1;
    const qreal mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    if (c.diagonal & DiagTopLeftToBottomRight) p.drawLine(QPointF(x0, y0), QPointF(x1, y1));
    if (c.diagonal & DiagTopLeftToRightMiddle) p.drawLine(QPointF(x0, y0), QPointF(x1, my));
    if (c.diagonal & DiagTopLeftToBottomMiddle) p.drawLine(QPointF(x0, y0), QPointF(mx, y1));
    if (c.diagonal & DiagTopRightToBottomLeft) p.drawLine(QPointF(x1, y0), QPointF(x0, y1));
    if (c.diagonal & DiagTopRightToLeftMiddle) p.drawLine(QPointF(x1, y0), QPointF(x0, my));
    if (c.diagonal & DiagTopRightToBottomMiddle) p.drawLine(QPointF(x1, y0), QPointF(mx, y1));
}

void TReportControl::drawText(QPainter& p, const TReportCell& c) {
    if (c.text.isEmpty() || c.textRect.width() <= 0) return;
    const QFont base = CellFont(c.font);
    const QFont font = fittingFont(c, base);
    // Most cells of a page share font and colour; setting them again costs a font resolution.
    if (p.font() != font) p.setFont(font);
    const QColor colour = WinColor(c.textColor);
    if (p.pen().color() != colour || p.pen().style() != Qt::SolidLine) p.setPen(colour);
    const int align = (c.hAlign == 1 ? Qt::AlignHCenter : c.hAlign == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    // Lines were measured at the cell width less both margins, one pixel more than the stored
    // text rectangle; a little room beyond that keeps device rounding from wrapping a line that
    // fitted when measured.
    QRectF tr(c.textRect.left(), c.textRect.top(), c.textRect.width() + 2, qMax(c.textRect.height(), 1) + 2);
    // A shrunk number keeps the middle of the line it was measured for.
    if (font.pixelSize() < base.pixelSize())
        tr.translate(0, (QFontMetricsF(base).height() - QFontMetricsF(font).height()) / 2);
    if (!g_keptLayouts || p.layoutDirection() == Qt::RightToLeft || !keptLayouts().draw(p, tr, c.hAlign, c.text))
        p.drawText(tr, align | Qt::TextWordWrap, c.text);
}

void TReportControl::draw(QPainter& p, const QRect& clip) const {
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool finishedLook = previewMode || !designEdit;
    QList<const TReportCell*> shown;
    for (const TReportLine* l : lines)
        for (const TReportCell* c : l->cells)
            if (!c->owner && (!clip.isValid() || clip.intersects(c->cellRect.adjusted(-2, -2, 2, 2)))) shown.append(c);
    // Fills first, then every rule, then the texts: a neighbour's background never covers half
    // of a rule, and a rule is drawn once however many cells share it.
    for (const TReportCell* c : shown) drawFill(p, *c);
    Rules rules, guides;
    for (const TReportCell* c : shown) {
        const QRect& r = c->cellRect;
        const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
        const bool firstInLine = c->index == 0;
        const bool firstLine = c->line && c->line->index == 0;
        struct Edge { TReportCell::Side side; int x1, y1, x2, y2; bool guide; };
        const Edge edges[4] = {
            {TReportCell::Left, l, t, l, b, firstInLine},
            {TReportCell::Top, l, t, rt, t, firstLine},
            {TReportCell::Right, rt, t, rt, b, true},
            {TReportCell::Bottom, l, b, rt, b, true},
        };
        // Designer guides show where an absent border is; the neighbours draw the left and top
        // edges of inner cells.
        for (const Edge& e : edges) {
            const CellBorder& bd = c->borders[e.side];
            if (bd.present) rules.add(e.x1, e.y1, e.x2, e.y2, qBound(1, int(bd.width), 20));
            else if (!finishedLook && e.guide) guides.add(e.x1, e.y1, e.x2, e.y2, 1);
        }
    }
    guides.draw(p, QColor(192, 192, 192));
    rules.draw(p, Qt::black);
    for (const TReportCell* c : shown) drawDiagonals(p, *c);
    for (const TReportCell* c : shown) drawText(p, *c);
    p.restore();
}
