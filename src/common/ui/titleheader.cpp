/*
 * A horizontal header for GridModel grids with title groups. It doubles its height and paints each
 * grouped column in two halves: a slice of the group's caption on top and the column's own title
 * below. Columns outside any group, and models that are not a GridModel, are painted whole by the
 * base class. The model numbers its columns from 1, so a logical index is looked up as index + 1.
 */
#include "common/ui/titleheader.h"

#include "common/gridmodel.h"

#include <QPainter>
#include <QStyleOptionHeader>

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignCenter);
}

const GridModel* TitleHeader::grid() const { return qobject_cast<const GridModel*>(model()); }

bool TitleHeader::twoLevels() const {
    const GridModel* g = grid();
    return g && !g->titleGroups().isEmpty();
}

QSize TitleHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // Two lines of text with 6 px each; a 14 px font gives 2 * (14 + 6) = 40.
    if (twoLevels()) s.setHeight(2 * (fontMetrics().height() + 6));
    return s;
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const GridModel* g = grid();
    const GridModel::TitleGroup* group = g ? g->titleGroupOf(logicalIndex + 1) : nullptr;
    if (!group) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int half = rect.height() / 2;
    // The caption is laid out over the whole group and each section paints its own part of it.
    const int first = group->firstCol - 1, last = group->firstCol + group->cols - 2;
    // The group's span is shifted by this section's own position. If the section sits at viewport
    // x 100 and the group starts at 40, then left = rect.left() - 60.
    const int left = rect.left() + sectionViewportPosition(first) - sectionViewportPosition(logicalIndex);
    const int right = rect.left() + sectionViewportPosition(last) + sectionSize(last) -
                      sectionViewportPosition(logicalIndex);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = QRect(left, rect.top(), right - left, half);
    opt.section = logicalIndex;
    opt.text = group->caption;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    painter->save();
    // The clip keeps each section to its own slice of the caption. The slices together show the
    // caption once, centred over the whole group.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    QHeaderView::paintSection(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half),
                              logicalIndex);
}
