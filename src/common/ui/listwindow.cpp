/*
 * Builds the grids and date pickers of list and report windows, and widens a window to its grid's
 * columns. ShowList fills the view's own model from the spec, then lays it out. WidenToShowColumns
 * reads the grid's fullWidth and moves the window so its centre stays put.
 */
#include "common/ui/listwindow.h"

#include "common/listfill.h"
#include "common/ui/dateedit.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"

#include <QDate>
#include <QScreen>

void ShowList(GridView* view, const ListSpec& spec) {
    GridModel* grid = view->grid();
    FillList(*grid, spec, frmData());
    grid->setEditable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Runs after the fill, since widths and merges come from the model; if FillList throws, none
    // of these lines run.
    view->applyLayout();
}

GridView* MakeReportGrid(QWidget* parent, const char* name) {
    auto* g = new GridView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->grid()->setEditable(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

QDateEdit* MakeReportDate(QWidget* parent, const char* name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setDate(QDate::currentDate());
    return d;
}

void WidenToShowColumns(QWidget* window, const GridView* grid) {
    // What the window spends beside the grid (margins, neighbours) stays as it is.
    int need = window->width() - grid->width() + grid->fullWidth();
    // Capped to the screen's available width, so the result may still cut columns.
    if (const QScreen* screen = window->screen()) need = std::min(need, screen->availableGeometry().width());
    if (need <= window->width()) return;
    const int grow = need - window->width();
    const QRect frame = window->frameGeometry();
    window->resize(need, window->height());
    // Example: a 600-wide window needing 800 grows 200 and moves 100 left, keeping its centre.
    int left = frame.x() - grow / 2;
    if (const QScreen* screen = window->screen()) {
        const QRect avail = screen->availableGeometry();
        // Keeps the left edge on screen and the right edge (left + need) inside the available
        // area.
        left = std::max(avail.left(), std::min(left, avail.x() + avail.width() - need));
    }
    window->move(left, frame.y());
}
