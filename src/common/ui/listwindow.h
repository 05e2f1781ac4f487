#pragma once

#include "common/listspec.h"

class GridView;
class QWidget;

// Fills a list window's grid from a spec on the program's connection and lays the view out:
// read only, whole rows selected. A failed statement throws (the caller runs it guarded) and
// leaves the grid as it was.
void ShowList(GridView* view, const ListSpec& spec);
