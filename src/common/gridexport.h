#pragma once

#include <QString>
#include <functional>

class GridModel;
class QObject;

// File name and sheet name of a grid export; callers leave the file name empty.
struct TSAVEGRID {
    QString FileName;
    QString SheetName;
};

// Asks for a file (legacy .XLS first, .xlsx second), asks before overwriting, writes the grid as
// shown (title row, row numbers, widths, alignment; hidden columns left out) and opens the file in
// the desktop's spreadsheet program. True when a file was chosen, false when the dialog was
// cancelled. A failed write is shown in the error box and leaves nothing under the name.
bool ExportGridToXls(const GridModel& grid, TSAVEGRID& save, QObject* owner = nullptr);

// The file name the dialog proposes: the sheet name with * / \ < > ? " : | made '_'.
QString SuggestedExportName(const QString& sheetName);
// The name actually written: a name ending in .xls or .xlsx (any case) stays, else ".XLS" is added.
QString ExportFileName(const QString& chosen);

// Writers without questions; they throw AppError with a readable message on failure.
void WriteGridXls(const GridModel& grid, const QString& fileName, const QString& sheetName);
void WriteGridXlsx(const GridModel& grid, const QString& fileName, const QString& sheetName);
// UTF-8 comma-separated text: the titles in the first line (a group caption before each title of
// its group), then every row below them, the totals row last; the row-number column and hidden
// columns left out.
void WriteGridCsv(const GridModel& grid, const QString& fileName);
// By the file's extension (any case): .csv, .xlsx or .xls; any other is refused.
void WriteGridFile(const GridModel& grid, const QString& fileName, const QString& sheetName);

// How an exported file is opened; the default asks the desktop and stays silent without a handler.
// Tests replace it.
void SetExportOpener(std::function<void(const QString&)> opener);
