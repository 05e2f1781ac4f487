#pragma once

#include <QHash>
#include <QList>
#include <QString>

class GridModel;
class QSqlQuery;
class TfrmData;

// The columns of a table's grid come from the rows of picxGridsetting (visible rows, by findex):
// the field to select, its title, width and alignment.

// The values of one settings column (e.g. "ffieldname") of the visible rows, joined by commas;
// empty when the table has no rows. `column` must come from code.
QString GetGridFieldList(const QString& table, const QString& column, TfrmData& data);
QString GetGridFieldList(const QString& table, const QString& column);

// Lays the grid out from the settings of `table` and fills it with every row of `query`, which
// must select GetGridFieldList(table, "ffieldname") in that order. Titles, widths and alignments
// are read as separate values, so a comma inside a title does not shift the columns. `masks` gives
// number fields (by lower-case field name) their mask: a stored 104940 shows as the list's other
// figures do ("104940.00"), an empty value stays empty.
void FillGridFromQuery(GridModel& grid, QSqlQuery& query, const QString& table, TfrmData& data,
                       const QHash<QString, QString>& masks = {});
void FillGridFromQuery(GridModel& grid, QSqlQuery& query, const QString& table);

// The grid column (1 = the first field) that shows `field` of `table`, -1 when none does.
int GridFieldColumn(const QString& table, const QString& field, TfrmData& data);

// One row of the settings window.
struct GridSettingRow {
    QString itemId;
    QString title;
    QString width;
};

// The rows offered in the settings window (fsethide=0), hidden columns included, by findex.
QList<GridSettingRow> LoadGridSettingRows(TfrmData& data, const QString& table);

// Checks and writes the rows: widths first (empty = 0), then the non-empty titles. A title with a
// comma would split into two titles in the comma-joined lists and shift every later column, so
// it is refused before anything is written. Returns the message to show, empty on success;
// `badRow` gets the index of the offending row.
QString SaveGridSettingRows(TfrmData& data, const QList<GridSettingRow>& rows, int* badRow = nullptr);
