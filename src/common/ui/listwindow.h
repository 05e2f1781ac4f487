#pragma once

#include "common/listspec.h"

class GridView;
class QDateEdit;
class QWidget;

// Fills a list window's grid from a spec on the program's connection and lays the view out:
// read only, whole rows selected. A failed statement throws (the caller runs it guarded) and
// leaves the grid as it was.
void ShowList(GridView* view, const ListSpec& spec);

// The parts of a report window: a read-only grid that selects whole rows, and a date picker
// with a calendar showing yyyy-mm-dd, set to today, that also takes typed dates (a DateEdit).
GridView* MakeReportGrid(QWidget* parent, const char* name);
QDateEdit* MakeReportDate(QWidget* parent, const char* name);

// A window of its own (a dialog) opens as wide as its grid needs to show every column, as far
// as its screen allows, and stays centred where it stood. Never narrows it.
void WidenToShowColumns(QWidget* window, const GridView* grid);
