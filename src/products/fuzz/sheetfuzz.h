#pragma once

// What the spreadsheet fuzz targets do with one input, shared with the test that replays their
// seed corpora, so that a seed is read the same way in both.

#include "data/dberror.h"
#include "print/dataset.h"
#include "products/sheetreader.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <zip.h>

namespace SheetFuzz {

// A zip as it stands; anything else is taken as a worksheet's XML, optionally followed by a NUL
// and the shared strings' XML, and packed into a workbook with one sheet named "S" (unpacked
// bytes would mostly fail the zip's checksums and never reach the sheet reader).
inline bool WriteXlsx(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    if (bytes.startsWith("PK")) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray sheet = nul < 0 ? bytes : bytes.left(nul);
    const QByteArray shared = nul < 0 ? QByteArray() : bytes.mid(nul + 1);
    static const QByteArray workbook =
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    static const QByteArray rels =
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    auto add = [z](const char* name, const QByteArray& data) {
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src) return false;
        if (zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            return false;
        }
        return true;
    };
    const bool ok = add("xl/workbook.xml", workbook) && add("xl/_rels/workbook.xml.rels", rels) &&
                    add("xl/worksheets/sheet1.xml", sheet) && (nul < 0 || add("xl/sharedStrings.xml", shared));
    if (!ok) {
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

// Writes an input as the file the reader gets; the format follows from the name's suffix.
inline bool WriteInput(const QString& path, const QByteArray& bytes) {
    if (path.endsWith(QLatin1String(".xlsx"))) return WriteXlsx(path, bytes);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Reads every sheet (the first few) as the import would, and a .csv also as the print data of the
// render command. Returns the first refusal's message, empty when everything read. Anything but
// a refusal (a crash, a hang, another exception) is a finding.
inline QString ReadAll(const QString& file, int maxRows = kMaxImportRows) {
    QString refused;
    try {
        const QStringList names = ReadSheetNames(file);
        for (int i = 0; i < names.size() && i < 4; ++i) ReadSheet(file, names[i], maxRows);
    } catch (const AppError& e) {
        refused = e.message();
    }
    if (file.endsWith(QLatin1String(".csv"))) {
        try {
            ReadCsvDataset(file);
        } catch (const AppError& e) {
            if (refused.isEmpty()) refused = e.message();
        }
    }
    return refused;
}

}  // namespace SheetFuzz
