#pragma once

#include <QHash>
#include <QString>
#include <functional>

class GridModel;
class QObject;

// File name and sheet name of a grid export; callers leave the file name empty.
struct TSAVEGRID {
    QString FileName;
    QString SheetName;
};

// Columns whose cells go out as numbers: column → mask ("0.00" fixes the decimals, "" keeps each
// cell's own). A cell of such a column that does not read as a number stays a text.
using NumberColumns = QHash<int, QString>;

// Asks for a file (legacy .XLS first, .xlsx second), asks before overwriting, writes the grid as
// shown (title row, row numbers, widths, alignment; hidden columns left out) and opens the file in
// the desktop's spreadsheet program; where none opens it, the status bar says where it is. True
// when a file was chosen, false when the dialog was cancelled. A failed write is shown in the
// error box and leaves nothing under the name. `numbers` defaults to the grid's own number columns.
bool ExportGridToXls(const GridModel& grid, TSAVEGRID& save, QObject* owner = nullptr);
bool ExportGridToXls(const GridModel& grid, TSAVEGRID& save, const NumberColumns& numbers);

// The file types the save dialog offers, in its order.
QString ExportFilterXls();
QString ExportFilterXlsx();

// The file name the dialog proposes: the sheet name with * / \ < > ? " : | made '_'.
QString SuggestedExportName(const QString& sheetName);
// The name actually written: a name ending in .xls or .xlsx (any case) stays; otherwise the file
// type chosen in the dialog adds its extension (".xlsx" for the workbook type, else ".XLS").
QString ExportFileName(const QString& chosen, const QString& fileType = QString());

// Writers without questions; they throw AppError with a readable message on failure.
void WriteGridXls(const GridModel& grid, const QString& fileName, const QString& sheetName,
                  const NumberColumns& numbers = {});
void WriteGridXlsx(const GridModel& grid, const QString& fileName, const QString& sheetName,
                   const NumberColumns& numbers = {});
// UTF-8 comma-separated text: the titles in the first line (a group caption before each title of
// its group), then every row below them, the totals row last; the row-number column and hidden
// columns left out.
void WriteGridCsv(const GridModel& grid, const QString& fileName);
// By the file's extension (any case): .csv, .xlsx or .xls; any other is refused.
void WriteGridFile(const GridModel& grid, const QString& fileName, const QString& sheetName);

// How an exported file is opened: true when a program took it. The default asks the desktop.
// Tests replace it; nullptr opens nothing and says nothing.
void SetExportOpener(std::function<bool(const QString&)> opener);
