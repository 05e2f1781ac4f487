#pragma once

#include "common/gridmodel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class RowReader;
class TfrmData;

// A list or report as data: what its grid shows and where the rows come from. A report is a
// function that returns one of these; FillList turns it into a GridModel, and the window, the
// spreadsheet export and the command line all start from that model, so they show the same figures.

struct ListColumn {
    ListColumn(const QString& title = QString(), int width = 64, GridModel::Align align = GridModel::Align::Default,
               const QString& mask = QString(), const QColor& color = QColor())
        : title(title), width(width), align(align), mask(mask), color(color) {}

    QString title;
    int width = 64; // 0 hides the column: it stays in the grid and is left out of every export
    GridModel::Align align = GridModel::Align::Default;
    // Number mask ("0", "0.00", the quantity mask ...): the value is formatted with it and an
    // empty value stays empty. Without a mask the value is shown as text, trimmed.
    QString mask;
    QColor color; // background of the data cells
    // Caption over a run of neighbouring columns with the same group: the grid gets a second
    // title level, and columns without a group span both.
    QString group;
    bool sum = false;      // summed in the footer and in the subtotal rows
    QString subtotalMask;  // mask of this column's subtotals; empty: the footer's decimals
    bool repeated = false; // shown only on the first row of a group
};

// One row on its way into the grid: cells[c] is grid column c (cells[0], the row number, is
// written by the filler).
struct ListRow {
    QStringList cells;
    QColor color;      // background of the whole row
    QColor gradientTo; // with `color`: the background runs from `color` at the top to this at the bottom
};
using ListRows = std::vector<ListRow>;

// Rows that belong together (one document, one customer) followed by a subtotal row.
struct ListGrouping {
    ListGrouping(const QList<int>& keyColumns = {}, int labelColumn = 0, const QString& label = QString())
        : keyColumns(keyColumns), labelColumn(labelColumn), label(label) {}

    QList<int> keyColumns; // their texts together are the group key; none: no grouping
    int labelColumn = 0;
    QString label;         // "本单小计", "客户小计" ...
    QColor color = QColor(220, 217, 211);
    bool active() const { return !keyColumns.isEmpty(); }
};

struct ListSpec {
    QString title; // sheet name of an export, caption of the list
    QList<ListColumn> columns; // grid columns 1..n; column 0 carries the row numbers

    // Where the rows come from: one statement whose k-th field feeds column k (columns beyond its
    // fields stay empty for the row rule), or a fill function that appends rows itself (merging
    // several queries with AppendQueryRows). Values reach SQL only through `binds`.
    QString sql;
    QVariantList binds;
    std::function<void(TfrmData&, ListRows&)> fill;

    // Runs on every row after formatting: may change cells and looks; false drops the row.
    std::function<bool(ListRow&)> rowRule;

    ListGrouping grouping;

    bool footer = true;       // a totals row under the data rows with the sums of the `sum` columns
    int footerLabelColumn = 0; // 0: no label
    QString footerLabel;      // "合计", "所有合计"
    int footerDecimals = 2;
    // Runs on the totals row after the sums (cells by grid column), for totals that are no sums
    // (a closing balance). `rows` are the rows above it as the grid shows them.
    std::function<void(QStringList& footer, const ListRows& rows)> footerRule;

    int colCount() const { return int(columns.size()) + 1; }
    ListRow newRow() const {
        ListRow r;
        r.cells = QStringList(colCount());
        return r;
    }
};

// Decimals of a totals row: the longest of the masks minus 2, at least 2.
int FooterDecimals(const QStringList& masks);

// Formats value k of the current row of `reader` for a column: masked numbers with the mask (NULL
// and empty stay empty, a text that is no number stays as it is), everything else as trimmed text.
QString ListCellText(const ListColumn& column, const RowReader& reader, int k);

// Appends one row per result row of `reader`, field k going to column `firstColumn` + k, each
// formatted for its column. For fill functions that merge several statements.
void AppendQueryRows(const ListSpec& spec, RowReader& reader, ListRows& rows, int firstColumn = 1);

// Reads a cell as a number for sums and comparisons: empty and non-numbers count 0, "," ignored.
double ListCellValue(const QString& text);
