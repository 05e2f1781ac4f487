#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Reading one sheet of a workbook into rows of text cells, for the spec import. Legacy .xls
// (FreeXL, in the helper process cosale-xls beside the program), .xlsx (libzip +
// QXmlStreamReader) and .csv (UTF-8 or GBK) are read; the format is
// taken from the file's contents, so a renamed file is still read right or refused clearly.
// Every failure throws AppError with a message the user can act on: missing, empty, corrupt or
// password-protected workbooks, files that are no spreadsheet, sheets too big for one import.

using SheetRows = std::vector<QStringList>;

// The most rows one import takes; a bigger sheet is refused before it is loaded.
inline constexpr int kMaxImportRows = 50000;
// The most columns holding data that one import takes: as many as a .xls sheet can have, where a
// product sheet needs four.
inline constexpr int kMaxImportColumns = 256;

enum class SheetFormat { Xls, Xlsx, Csv };

// Whether the import dialog offers the file (by extension, any case).
bool IsImportableFile(const QString& fileName);

// The sheet names in workbook order (a .csv has one, named after the file).
QStringList ReadSheetNames(const QString& fileName);
// The cells of one sheet, row by row from the sheet's first row; rows may differ in length. Of a
// workbook only the columns that hold a cell are kept, in their order: the work and the memory
// follow the cells in the file, not the widest cell address. A sheet with more rows than
// `maxRows` or more than kMaxImportColumns columns of data is refused with a message.
SheetRows ReadSheet(const QString& fileName, const QString& sheetName, int maxRows = kMaxImportRows);

// Bytes of a .csv: UTF-8 (with or without BOM) when they read as UTF-8, otherwise GBK.
QString DecodeCsv(const QByteArray& bytes);
