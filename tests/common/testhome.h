#pragma once

// Readers for exported workbooks, shared by the grid, materials and partners tests; the fixture
// itself is the common HomeTest.

#include "support/testhome.h"
#include "data/frmdata.h"
#include "data/sysparas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <freexl.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <QXmlStreamReader>
#include <map>



// A sheet read back: (row, col) -> text, both from 0.
using SheetCells = std::map<std::pair<int, int>, QString>;

// Reads every sheet of an .xls with FreeXL; the names go to `names`, and for the first sheet
// whether each cell is a number to `numeric`.
inline std::vector<SheetCells> ReadXls(const QString& file, QStringList* names = nullptr,
                                       std::map<std::pair<int, int>, bool>* numeric = nullptr) {
    std::vector<SheetCells> out;
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(file).constData(), &h) != FREEXL_OK) return out;
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int s = 0; s < count; ++s) {
        const char* name = nullptr;
        freexl_get_worksheet_name(h, (unsigned short)s, &name);
        if (names) names->append(QString::fromUtf8(name));
        freexl_select_active_worksheet(h, (unsigned short)s);
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(h, &rows, &cols);
        SheetCells cells;
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) continue;
                if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                    cells[{int(r), int(c)}] = QString::fromUtf8(v.value.text_value);
                else if (v.type == FREEXL_CELL_DOUBLE)
                    cells[{int(r), int(c)}] = QString::number(v.value.double_value);
                else if (v.type == FREEXL_CELL_INT)
                    cells[{int(r), int(c)}] = QString::number(v.value.int_value);
                if (numeric && s == 0)
                    (*numeric)[{int(r), int(c)}] = v.type == FREEXL_CELL_DOUBLE || v.type == FREEXL_CELL_INT;
            }
        out.push_back(cells);
    }
    freexl_close(h);
    return out;
}

inline QByteArray ZipEntry(const QString& file, const char* entry) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(z, entry, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, entry, 0);
        if (f) {
            data.resize(qsizetype(st.size));
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_close(z);
    return data;
}

// Reads the first sheet of an .xlsx (shared or inline strings); column widths go to `widths`.
inline SheetCells ReadXlsx(const QString& file, std::map<int, double>* widths = nullptr) {
    QStringList shared;
    {
        QXmlStreamReader x(ZipEntry(file, "xl/sharedStrings.xml"));
        QString cur;
        bool in = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) { cur.clear(); in = true; }
            else if (x.isStartElement() && x.name() == QLatin1String("t") && in) cur += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si")) { shared << cur; in = false; }
        }
    }
    SheetCells cells;
    QXmlStreamReader x(ZipEntry(file, "xl/worksheets/sheet1.xml"));
    int row = -1, col = -1;
    QString type;
    auto parseRef = [](const QString& ref, int& r, int& c) {
        int i = 0;
        c = 0;
        while (i < ref.size() && ref[i].isLetter()) c = c * 26 + (ref[i++].toLatin1() - 'A' + 1);
        c -= 1;
        r = ref.mid(i).toInt() - 1;
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("col") && widths) {
            const int min = x.attributes().value("min").toInt(), max = x.attributes().value("max").toInt();
            for (int c = min; c <= max; ++c) (*widths)[c - 1] = x.attributes().value("width").toDouble();
        } else if (x.name() == QLatin1String("c")) {
            parseRef(x.attributes().value("r").toString(), row, col);
            type = x.attributes().value("t").toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            cells[{row, col}] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (x.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            cells[{row, col}] = x.readElementText();
        }
    }
    return cells;
}
