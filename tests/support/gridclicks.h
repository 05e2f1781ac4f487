#pragma once

class GridView;

// A clerk's hand on a grid: through the view, at the place a row stands on the screen, never by
// handing a window a row number. The grid must be shown. Rows are the grid's (the first data row
// is 1); `col` 0 takes the first column the view shows.
void DoubleClickRow(GridView* view, int row, int col = 0);
// Makes the row current (a click on it) and presses Enter.
void EnterOnRow(GridView* view, int row, int col = 0);
