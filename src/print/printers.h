#pragma once

#include <QString>
#include <QSize>
#include <QStringList>

class QPrinter;
struct PaperSettings;

// Printers: the system's printers through Qt's print support, plus the PDF writer, which always
// counts as installed so that a machine without a printer can still print to a file.
inline const char* const kPdfPrinterName = "PDF 文件";

QStringList AvailablePrinters();  // system printers, then the PDF writer
bool PrinterInstalled();          // always true: the PDF writer is there

// The printer the program prints on (the system default, else the PDF writer). Lives for the run.
QPrinter& CurrentPrinter();
bool IsPdfPrinter(const QPrinter& printer);
// Chooses a printer by name; the PDF writer by kPdfPrinterName, which then asks for a file at the
// next print.
void SelectPrinter(const QString& name);

// Applies a template's paper to a printer, and reads the printer's paper back.
void ApplyPaper(QPrinter& printer, const PaperSettings& paper);
PaperSettings PrinterPaper(const QPrinter& printer);
// The printable area of the printer in template pixels (1/96 inch), rounded half up.
QSize PrintableAreaPixels(const QPrinter& printer);
