/*
 * Finds texts a window cuts off and controls that stick out of their parent. CutTexts walks every
 * child visible within the window and dispatches on widget type to a check. Each check estimates
 * the width or height the text needs from font metrics and style metrics, and adds one readable
 * line per problem. ColumnsOutOfSight checks that the named grid columns lie inside the viewport
 * as the window opens. An empty result means nothing was found.
 */
#include "textfit.h"

#include "common/ui/gridview.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {
// What a title bar needs besides its text: the window icon and the buttons, as the desktop's
// window manager and the frame's child windows draw them.
constexpr int kCaptionChrome = 100;

QString shown(QString text) {
    // Removes every & not followed by another &. "&Save && Close" becomes "Save & Close", because
    // the second & of the pair is the one removed.
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    return text.remove(mnemonic).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char(' ') + w->objectName();
    return name;
}

QString quoted(const QString& text) {
    QString t = text;
    // Newlines are shown as ⏎ so that each message stays on one line.
    t.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    return QStringLiteral("“") + t + QStringLiteral("”");
}

// Inside a scrolled area (an item view's editors, the frame's child windows, a scroll area's page)
// a control may lie outside the visible part: the user scrolls or moves it into sight.
bool insideScrolledArea(const QWidget* w) {
    // True when the control's parent is the viewport of a scroll area.
    const QWidget* parent = w->parentWidget();
    if (!parent) return false;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
        return area->viewport() == parent;
    return false;
}

int textWidth(const QWidget* w, const QString& text) {
    int width = 0;
    // The widest line of a multi-line text, measured after mnemonics are removed.
    for (const QString& line : shown(text).split(QLatin1Char('\n'))) width = std::max(width, w->fontMetrics().horizontalAdvance(line));
    return width;
}

void checkLabel(const QLabel* l, QStringList& out) {
    // Empty labels and picture labels are skipped. A wrapping label is checked for the height it
    // needs at its current width, and any other label against both dimensions of its
    // minimumSizeHint.
    if (l->text().isEmpty() || !l->pixmap().isNull()) return;
    if (l->wordWrap()) {
        const int need = l->heightForWidth(l->width());
        if (need > l->height())
            out << QStringLiteral("%1: %2 needs %3 px high at %4 px wide, has %5")
                       .arg(describe(l), quoted(l->text()))
                       .arg(need)
                       .arg(l->width())
                       .arg(l->height());
        return;
    }
    const QSize need = l->minimumSizeHint();
    if (need.width() > l->width() || need.height() > l->height())
        out << QStringLiteral("%1: %2 needs %3×%4, has %5×%6")
                   .arg(describe(l), quoted(l->text()))
                   .arg(need.width())
                   .arg(need.height())
                   .arg(l->width())
                   .arg(l->height());
}

void checkButton(const QAbstractButton* b, QStringList& out) {
    if (b->text().isEmpty()) return;
    const QStyle* s = b->style();
    const int text = textWidth(b, b->text());
    // An icon adds its width plus 4 px of spacing.
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    int need = 0;
    if (auto* t = qobject_cast<const QToolButton*>(b)) {
        switch (t->toolButtonStyle()) {
        // Icon-only tool buttons show no text, so there is nothing to check. FollowStyle is
        // measured like text beside the icon, and text under the icon needs the wider of text and
        // icon.
        case Qt::ToolButtonIconOnly: return;
        case Qt::ToolButtonFollowStyle:
        case Qt::ToolButtonTextBesideIcon: need = text + icon + 6; break;
        case Qt::ToolButtonTextOnly: need = text + 6; break;
        case Qt::ToolButtonTextUnderIcon: need = std::max(text, t->iconSize().width()) + 6; break;
        }
    } else if (qobject_cast<const QCheckBox*>(b)) {
        need = text + icon + s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
               s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    } else if (qobject_cast<const QRadioButton*>(b)) {
        need = text + icon + s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
               s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    } else {
        need = text + icon + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
               2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    }
    if (need > b->width())
        out << QStringLiteral("%1: %2 needs %3 px, has %4").arg(describe(b), quoted(b->text())).arg(need).arg(b->width());
}

void checkTabs(const QTabBar* bar, QStringList& out) {
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QRect r = bar->tabRect(i);
        // A tab needs its text width plus 8 px. It is also reported when its rectangle does not
        // fit inside the bar.
        const int need = textWidth(bar, bar->tabText(i)) + 8;
        if (r.width() < need || !bar->rect().contains(r))
            out << QStringLiteral("%1: tab %2 needs %3 px, has %4 (or lies outside the bar)")
                       .arg(describe(bar), quoted(bar->tabText(i)))
                       .arg(need)
                       .arg(r.width());
    }
}

void checkTree(const QTreeWidget* tree, QStringList& out) {
    const int right = tree->viewport()->width();
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        if (item->isHidden()) return;
        const QRect r = tree->visualItemRect(item);
        // The icon width is 0 without an icon, the icon size plus 4 when the tree has a valid
        // size, and 20 otherwise.
        const int icon = item->icon(0).isNull() ? 0 : tree->iconSize().isValid() ? tree->iconSize().width() + 4 : 20;
        if (tree->wordWrap()) {
            // A wrapping tree shows a long name on further lines: the row must be tall enough.
            const int width = std::min(r.right(), right) - r.left() - icon - 8;
            const int need = tree->fontMetrics()
                                 .boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, item->text(0))
                                 .height();
            if (width <= 0 || need > r.height())
                out << QStringLiteral("%1: item %2 needs %3 px high at %4 px wide, has %5")
                           .arg(describe(tree), quoted(item->text(0)))
                           .arg(need)
                           .arg(width)
                           .arg(r.height());
        } else if (const int need = icon + tree->fontMetrics().horizontalAdvance(item->text(0)) + 8; r.left() + need > right)
            out << QStringLiteral("%1: item %2 needs %3 px from %4, the tree shows %5")
                       .arg(describe(tree), quoted(item->text(0)))
                       .arg(need)
                       .arg(r.left())
                       .arg(right);
        // Only the children of expanded items are visited, since collapsed children are not drawn.
        if (item->isExpanded())
            for (int i = 0; i < item->childCount(); ++i) visit(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) visit(tree->topLevelItem(i));
}

void checkHeader(const QHeaderView* h, QStringList& out) {
    if (!h->isVisible() || !h->model()) return;
    // The margin counts on both sides. Sections of a vertical header are walked but never
    // reported.
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) <= 0) continue;
        const QString title = h->model()->headerData(s, h->orientation(), Qt::DisplayRole).toString();
        const int need = h->fontMetrics().horizontalAdvance(title) + margin;
        if (h->orientation() == Qt::Horizontal && need > h->sectionSize(s))
            out << QStringLiteral("%1: column title %2 needs %3 px, has %4")
                       .arg(describe(h->parentWidget()), quoted(title))
                       .arg(need)
                       .arg(h->sectionSize(s));
    }
}

void checkCaption(const QWidget* w, QStringList& out) {
    // A frameless window shows no caption. The caption is measured in the bold MDI title-bar font,
    // plus kCaptionChrome.
    if (w->windowTitle().isEmpty() || (w->windowFlags() & Qt::FramelessWindowHint)) return;
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    const int need = QFontMetrics(f).horizontalAdvance(w->windowTitle()) + kCaptionChrome;
    if (need > w->width())
        out << QStringLiteral("%1: caption %2 needs %3 px, the window is %4")
                   .arg(describe(w), quoted(w->windowTitle()))
                   .arg(need)
                   .arg(w->width());
}
} // namespace

QStringList CutTexts(QWidget* window) {
    QStringList out;
    checkCaption(window, out);
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Hidden children are skipped, as are separate top-level windows, which are not laid out
        // inside this window.
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        // An MDI child window gets its own caption checked and still goes through the outside
        // check below.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) checkCaption(sub, out);
        if (auto* l = qobject_cast<QLabel*>(w)) checkLabel(l, out);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) checkButton(b, out);
        else if (auto* t = qobject_cast<QTabBar*>(w)) checkTabs(t, out);
        else if (auto* tree = qobject_cast<QTreeWidget*>(w)) checkTree(tree, out);
        else if (auto* h = qobject_cast<QHeaderView*>(w)) checkHeader(h, out);
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly() && !e->text().isEmpty()) {
            // A read-only box shows a value (a file name): nobody types into it to scroll.
            const int need = e->fontMetrics().horizontalAdvance(e->text()) + 12;
            if (need > e->width())
                out << QStringLiteral("%1: %2 needs %3 px, has %4").arg(describe(e), quoted(e->text())).arg(need).arg(e->width());
        }
        // No control sticks out of its parent, where nothing scrolls it into sight.
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
        QWidget* parent = w->parentWidget();
        // Zero-size widgets are left out, as are controls whose parent is a scroll area's
        // viewport.
        if (control && parent && !insideScrolledArea(w) &&
            !parent->rect().contains(w->geometry()) && w->width() > 0 && w->height() > 0)
            out << QStringLiteral("%1 lies outside %2: %3,%4 %5×%6 in %7×%8")
                       .arg(describe(w), describe(parent))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(parent->width())
                       .arg(parent->height());
    }
    return out;
}

QStringList ColumnsOutOfSight(const GridView* view, const QStringList& titles) {
    QStringList out;
    const GridModel* g = view->grid();
    // As the window opens: scrolled to its first column.
    if (view->horizontalScrollBar()->value() != 0) out << QStringLiteral("scrolled sideways");
    for (const QString& title : titles) {
        // Row 0 holds the titles, and grid column n is view column n-1. A title that is not found,
        // or whose column is hidden, is reported with 未找到.
        int col = 1;
        while (col < g->colCount() && g->cell(col, 0) != title) ++col;
        if (col >= g->colCount() || view->isColumnHidden(col - 1)) {
            out << title + QStringLiteral(" 未找到");
            continue;
        }
        // The column's right edge in viewport coordinates. A column at 700 px that is 120 px wide,
        // in a 780 px viewport, needs 40 px more.
        const int right = view->columnViewportPosition(col - 1) + view->columnWidth(col - 1);
        if (right > view->viewport()->width())
            out << QStringLiteral("%1 needs %2 px more").arg(title).arg(right - view->viewport()->width());
    }
    return out;
}
