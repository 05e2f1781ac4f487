#include "common/ui/listwindow.h"

#include "common/listfill.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"

void ShowList(GridView* view, const ListSpec& spec) {
    GridModel* grid = view->grid();
    FillList(*grid, spec, frmData());
    grid->setEditable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->applyLayout();
}
