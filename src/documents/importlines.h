#pragma once

// The list of lines to pick from: lines with a quantity left, grouped by document.

#include "common/listspec.h"
#include "documents/importpick.h"

#include <QDate>

class GridModel;
class TfrmData;
struct TSysParas;

// Grid columns of the list (column 0 the row numbers).
enum ImportColumn {
    ImportInterId = 1, ImportEntryId, ImportCheck, ImportCustomer, ImportDate, ImportBillNo, ImportContract,
    ImportModel, ImportSpec, ImportColor, ImportPack, ImportQty, ImportUnit, ImportLeft
};

// Lines with a quantity left of the source's documents dated from..to (both inclusive), of the
// customer when one is given (exact name), ordered by document and line, with a subtotal row
// after each document and the totals row. One query.
ListSpec ImportListSpec(const ImportSource& source, const TSysParas& paras, const QDate& from, const QDate& to,
                        const QString& customer);
// Fills the dialog's grid from the spec and gives every listed line its (unchecked) check box.
void FillImportList(GridModel& grid, const ListSpec& spec, TfrmData& data);

// The checked lines of the grid in list order.
QList<PickedLine> CheckedLines(const GridModel& grid);
