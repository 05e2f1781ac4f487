/*
 * Turns a grid row and column into the centre of the cell on the view's viewport, scrolling the
 * cell into sight first. It then sends the mouse and key events a user's hand would produce there.
 */
#include "support/gridclicks.h"

#include "common/ui/gridview.h"

#include <QTest>

namespace {
QPoint cellCentre(GridView* view, int row, int col) {
    // A col of 0 or less picks the first visible grid column, testing view column col-1 and
    // stopping before the last grid column. If view columns 0 and 1 are hidden, col becomes 3.
    if (col <= 0) {
        col = 1;
        while (col < view->grid()->colCount() - 1 && view->isColumnHidden(col - 1)) ++col;
    }
    // Grid numbering is converted to model indexes through viewRow and viewColumn.
    const QModelIndex index = view->grid()->index(GridModel::viewRow(row), GridModel::viewColumn(col));
    view->scrollTo(index);
    return view->visualRect(index).center();
}
} // namespace

void DoubleClickRow(GridView* view, int row, int col) {
    const QPoint at = cellCentre(view, row, col);
    // As the window system delivers it: press and release, then the second press as a double click.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

void EnterOnRow(GridView* view, int row, int col) {
    const QPoint at = cellCentre(view, row, col);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // Focus is set after the click so that the Return key reaches the view.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
}
