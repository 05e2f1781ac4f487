#pragma once

#include "common/listspec.h"

class GridModel;
class TfrmData;

// The one filler of every list and report: reads the rows of `spec` (its statement or its fill
// function), applies the row rule, inserts the subtotal rows of a grouping and blanks its repeated
// columns, writes the totals row and lays the grid out (titles and title groups, widths,
// alignments, colours). Sums are taken from the cells as shown; the totals row counts the data
// rows only, never the subtotal rows. A failed statement throws DbError and leaves the grid as it was.
void FillList(GridModel& grid, const ListSpec& spec, TfrmData& data);

// The rows FillList would show, before grouping and footer: for callers that need the figures
// without a grid.
ListRows ReadListRows(const ListSpec& spec, TfrmData& data);
