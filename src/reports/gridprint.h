#pragma once

// A report grid on paper through the template print runtime: a template made from the grid's
// shown columns (titles under their group captions, one detail line, page numbers) on landscape
// A4 scaled to the page width, and the grid's rows (subtotal and totals rows included) as its
// dataset. Reports print what their window shows without a template file of their own.

#include <QString>
#include <QStringList>
#include <memory>

class GridModel;
class MemoryDataset;

// The template as the description language of BuildTemplate reads it: `title` over the page,
// each of `notes` as a line under it.
QString GridPrintDescription(const GridModel& grid, const QString& title, const QStringList& notes);

// The grid's data rows and its totals row; field "C<n>" is grid column n.
std::unique_ptr<MemoryDataset> GridPrintRows(const GridModel& grid);

// Writes the template into `folder` (a temporary name, the caller's Temp folder) and returns its
// path; "" with `error` set when it cannot be written.
QString WriteGridPrintTemplate(const GridModel& grid, const QString& title, const QStringList& notes,
                               const QString& folder, QString* error);

// Prints the grid to a PDF file without a window; false with the message in `error`.
bool RenderGridPdf(const GridModel& grid, const QString& title, const QStringList& notes, const QString& pdfPath,
                   const QString& tempFolder, QString* error);
