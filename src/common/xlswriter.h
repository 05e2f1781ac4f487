#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

// A small writer of legacy Excel workbooks (BIFF8 inside an OLE2 compound file), enough for grid
// exports: text cells with horizontal alignment, bold titles, background colours and thin cell
// borders, column widths, several sheets. Text is stored as UTF-16, so Chinese reads back the same
// in every spreadsheet program.
class XlsWriter {
public:
    enum class Align { General, Left, Center, Right };
    static constexpr int kMaxRows = 65536; // the format's limit per sheet
    static constexpr int kMaxCols = 256;

    // Starts a new sheet; later cells go to it. Names are cut to 31 characters and the characters
    // the format forbids become '_'.
    void addSheet(const QString& name);
    // Width in screen pixels of the default font.
    void setColumnWidth(int col, int pixels);
    // How a cell looks: alignment, bold, background (no colour: none). Every cell has thin borders,
    // as a grid shows its lines.
    struct Look {
        Align align = Align::General;
        bool bold = false;
        QColor background;
    };
    // Cells of a sheet must come row by row, left to right. An empty text writes a blank cell that
    // still carries its borders and colour.
    void writeString(int row, int col, const QString& text, Align align = Align::General, bool bold = false);
    void writeString(int row, int col, const QString& text, const Look& look);
    void writeNumber(int row, int col, double value, Align align = Align::General);
    // Shows the cells of the range (inclusive) as one; the cells are still written one by one.
    void mergeCells(int firstRow, int lastRow, int firstCol, int lastCol);

    // The complete file.
    QByteArray workbook() const;
    // Writes through a temporary file renamed into place; false with `error` set on failure.
    bool save(const QString& fileName, QString* error = nullptr) const;

    static QString sheetName(const QString& name);

    XlsWriter();

private:
    struct Merge {
        int firstRow, lastRow, firstCol, lastCol;
    };
    struct Sheet {
        QString name;
        QByteArray cells;
        QList<QPair<int, int>> widths; // col, pixels
        int maxRow = -1;
        int maxCol = -1;
        QList<Merge> merges;
    };
    quint16 xfFor(const Look& look);
    int paletteIndex(const QColor& colour);
    void addCell(Sheet& s, int row, int col);
    Sheet& current();

    struct Xf {
        bool bold;
        int horiz;
        int fill; // palette index, 0 for none
    };
    QList<Xf> m_xfs;                // cell formats, numbered from 15
    QHash<quint32, quint16> m_xfIndex;
    QList<quint32> m_palette;        // RGB of palette entries 8..63
    int m_nextCustom = 63;           // palette entries are given to new colours from the top down

    std::vector<Sheet> m_sheets;
    QHash<QString, quint32> m_stringIndex;
    QStringList m_strings;
    quint32 m_totalStrings = 0;
};

// Wraps a stream as the only stream ("Workbook") of an OLE2 compound file.
QByteArray CompoundFile(const QString& streamName, const QByteArray& stream);
