#include "common/ui/listwindow.h"

#include "common/listfill.h"
#include "common/ui/dateedit.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"

#include <QDate>

void ShowList(GridView* view, const ListSpec& spec) {
    GridModel* grid = view->grid();
    FillList(*grid, spec, frmData());
    grid->setEditable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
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
