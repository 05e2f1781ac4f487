#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <array>

class QPainter;

// Windows logical font record as the template files carry it (60 bytes). Every field is kept so
// that a template read and written again carries the same bytes; only the face, height, weight,
// italic, underline and strike-out mean anything on this platform.
struct LogFont {
    qint32 height = -16;  // negative: character height in pixels (12 pt at 96 dpi)
    qint32 width = 0;
    qint32 escapement = 0;
    qint32 orientation = 0;
    qint32 weight = 400;
    quint8 italic = 0;
    quint8 underline = 0;
    quint8 strikeOut = 0;
    quint8 charSet = 1;  // DEFAULT_CHARSET
    quint8 outPrecision = 0;
    quint8 clipPrecision = 0;
    quint8 quality = 0;
    quint8 pitchAndFamily = 0;
    QByteArray face;  // 32 bytes, GBK, zero padded

    LogFont();
    QString faceName() const;
    void setFaceName(const QString& name);
    int pointSize() const;          // from the height, as the designer shows it
    void setPointSize(int points);  // height = -round(points * 96 / 72)
    bool operator==(const LogFont& o) const = default;

    // The face this machine draws with: the named face when installed, else the Chinese faces
    // that stand in for the Windows ones.
    QFont toQFont() const;
    static LogFont fromQFont(const QFont& font);
};

// Falls back to the installed Chinese faces for a Windows face this machine lacks.
QString SubstituteFace(const QString& face);

// The font a record draws and measures with, made once per distinct record: page building and
// drawing ask for it for every cell, and making it costs more than drawing the text.
QFont CellFont(const LogFont& font);

class TReportLine;

struct CellBorder {
    bool present = true;
    qint32 width = 1;
    bool operator==(const CellBorder& o) const = default;
};

enum DiagonalBit : int {
    DiagTopLeftToBottomRight = 1,
    DiagTopLeftToRightMiddle = 2,
    DiagTopLeftToBottomMiddle = 4,
    DiagTopRightToBottomLeft = 256,
    DiagTopRightToLeftMiddle = 512,
    DiagTopRightToBottomMiddle = 1024,
};

class TReportCell {
public:
    enum Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

    qint32 margin = 5;
    qint32 index = 0;
    qint32 left = 0;
    qint32 width = 80;
    QRect cellRect;
    QRect textRect;
    qint32 extraMinHeight = 0;
    qint32 requiredHeight = 0;
    qint32 mergedRequiredHeight = 0;
    std::array<CellBorder, 4> borders;
    qint32 diagonal = 0;
    quint32 textColor = 0x000000;      // Windows RGB: 0x00BBGGRR
    quint32 backColor = 0xFFFFFF;      // white = not filled
    qint32 hAlign = 0;                 // 0 left, 1 centre, 2 right
    qint32 vAlign = 1;                 // 0 top, 1 centre, 2 bottom
    bool readOnly = false;
    QString text;
    QString format;
    QByteArray bitmap;                 // a Windows bitmap file image, empty = none
    LogFont font;

    TReportLine* line = nullptr;
    TReportCell* owner = nullptr;      // the cell that covers this one
    QList<TReportCell*> covered;       // for an owner: the cells it covers

    // Copies the look and text, not the links or the line.
    void copyLookFrom(const TReportCell& other);
    int borderWidth(Side s) const;     // 0 when the border is absent
    bool isOwner() const { return !covered.isEmpty(); }
    bool setPicture(const QImage& image);  // stores it as a Windows bitmap
    QImage picture() const;
};

class TReportLine {
public:
    TReportLine() = default;
    ~TReportLine();
    TReportLine(const TReportLine&) = delete;
    TReportLine& operator=(const TReportLine&) = delete;

    qint32 index = 0;
    qint32 minHeight = 0;
    qint32 setHeight = 0;
    qint32 top = 0;
    QRect rect;
    QList<TReportCell*> cells;  // owned

    int height() const { return qMax(setHeight, minHeight); }
    TReportCell* addCell(int at = -1);  // a default cell, inserted at `at` (appended when -1)
    void removeCell(TReportCell* cell);  // dissolves its links first
};

struct PaperSettings {
    qint32 paperSize = 9;       // DMPAPER_A4
    qint32 orientation = 1;     // 1 portrait, 2 landscape
    qint32 paperLength = 2970;  // tenths of a millimetre
    qint32 paperWidth = 2100;
    bool operator==(const PaperSettings& o) const = default;
};

// One page of a template or of generated output: a table of lines and cells plus page values.
// The page pixel is 1/96 inch on every device.
class TReportControl {
public:
    TReportControl();
    ~TReportControl();
    TReportControl(const TReportControl&) = delete;
    TReportControl& operator=(const TReportControl&) = delete;

    qint32 zoom = 100;
    qint32 pageWidth = 794;
    qint32 pageHeight = 1123;
    std::array<qint32, 4> marginPx{77, 77, 39, 58};   // left, top, right, bottom
    std::array<qint32, 4> marginMm{20, 20, 10, 15};
    quint8 flagByte = 1;
    qint32 linesPerPage = 0;
    qint32 carriedNumber = 1;
    qint32 trailingNumber = 0;
    PaperSettings paper;
    QList<TReportLine*> lines;  // owned
    bool previewMode = false;
    bool designEdit = false;

    void clear();                          // no lines; page values kept
    void resetPageValues();                // the defaults of a new page
    TReportLine* addLine(int at = -1);
    void removeLine(TReportLine* line);    // dissolves links into or out of its cells
    TReportCell* cellAt(int line, int cell) const;
    int cellCount() const;

    // Recomputes indices, lefts (designer: from the left margin), heights, tops and rectangles.
    void Layout(bool fromLeftMargin);
    // Required height of one cell from its text and font (owners: of the merged area).
    static int measureCell(const TReportCell& cell);
    // Measures each vertically merged area among `lines` (in page order, heights of the single
    // lines known) and makes its lowest line tall enough for the owner's text.
    static void fitMergedAreas(const QList<TReportLine*>& lines);

    // Draws the page at the painter's current transform in template pixels.
    void draw(QPainter& painter, const QRect& clip = QRect()) const;

private:
    static void drawFill(QPainter& painter, const TReportCell& cell);
    static void drawDiagonals(QPainter& painter, const TReportCell& cell);
    static void drawText(QPainter& painter, const TReportCell& cell);
};

// Cell texts are drawn from layouts kept between pages; off, every text goes through
// QPainter::drawText (the two must give the same pixels).
void SetKeptTextLayouts(bool enabled);

// Margins from millimetres to template pixels as the page set-up stores them.
int MillimetresToPixels(int mm);
// Windows RGB to QColor and back.
QColor WinColor(quint32 rgb);
quint32 WinRgb(const QColor& c);
