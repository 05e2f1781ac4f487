#include "print/printers.h"

#include "print/reportmodel.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

QStringList AvailablePrinters() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.append(QString::fromUtf8(kPdfPrinterName));
    return names;
}

bool PrinterInstalled() { return true; }

QPrinter& CurrentPrinter() {
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        if (QPrinterInfo::defaultPrinter().isNull()) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setFullPage(true);
        }
        return p;
    }();
    return *printer;
}

bool IsPdfPrinter(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

void SelectPrinter(const QString& name) {
    QPrinter& p = CurrentPrinter();
    if (name == QString::fromUtf8(kPdfPrinterName)) {
        // The next print asks for its file. QPrinter takes an empty file name for "print on the
        // system printer" as well, so the PDF format is set again after it.
        p.setOutputFileName(QString());
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setFullPage(true);
    } else {
        // A file name left from a print to PDF would send the queue's pages into that file.
        p.setOutputFileName(QString());
        p.setOutputFormat(QPrinter::NativeFormat);
        p.setPrinterName(name);
        p.setFullPage(false);
    }
}

namespace {
struct PaperCode { int code; QPageSize::PageSizeId id; };
const PaperCode kPaperCodes[] = {
    {1, QPageSize::Letter}, {5, QPageSize::Legal}, {7, QPageSize::Executive}, {8, QPageSize::A3},
    {9, QPageSize::A4},     {11, QPageSize::A5},   {12, QPageSize::B4},        {13, QPageSize::B5},
    {70, QPageSize::A6},
};
}  // namespace

void ApplyPaper(QPrinter& printer, const PaperSettings& paper) {
    QPageSize size;
    for (const PaperCode& pc : kPaperCodes)
        if (pc.code == paper.paperSize) size = QPageSize(pc.id);
    if (!size.isValid() && paper.paperWidth > 0 && paper.paperLength > 0 && paper.paperWidth < 100000 &&
        paper.paperLength < 100000)
        size = QPageSize(QSizeF(paper.paperWidth / 10.0, paper.paperLength / 10.0), QPageSize::Millimeter);
    if (!size.isValid()) size = QPageSize(QPageSize::A4);
    printer.setPageSize(size);
    printer.setPageOrientation(paper.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PaperSettings PrinterPaper(const QPrinter& printer) {
    PaperSettings p;
    const QPageSize size = printer.pageLayout().pageSize();
    p.paperSize = 256;
    for (const PaperCode& pc : kPaperCodes)
        if (pc.id == size.id()) p.paperSize = pc.code;
    p.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    p.paperWidth = int(std::lround(mm.width() * 10));
    p.paperLength = int(std::lround(mm.height() * 10));
    return p;
}

QSize PrintableAreaPixels(const QPrinter& printer) {
    const QRectF r = printer.pageLayout().paintRectPixels(96);
    const QRectF full = printer.pageLayout().fullRectPixels(96);
    const QRectF use = printer.fullPage() ? full : r;
    return QSize(int(std::floor(use.width() + 0.5)), int(std::floor(use.height() + 0.5)));
}
