/*
 * Builds an Excel workbook in memory and wraps it in a compound file. Each cell write appends a
 * finished cell record to the current sheet's byte buffer. Text is interned into one workbook-wide
 * string list, and each look (bold, alignment, background) maps to a cell format index, adding
 * palette colours as needed. workbook() lays out the globals (fonts, formats, palette, sheet list,
 * shared strings and their index), works out each sheet's offset from the globals' size, appends
 * the sheet streams, and hands the whole to CompoundFile as one named stream. Formats and strings
 * are shared by all sheets.
 */
#include "common/xlswriter.h"

#include <QSaveFile>
#include <QtEndian>
#include <climits>
#include <cstring>

namespace {
// Every multi-byte field in both formats is written little-endian; put16 and put32 append 2 and 4
// bytes.
void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
// Writes 2 bytes per UTF-16 code unit with no length or terminator; callers write those
// themselves.
void putUtf16(QByteArray& b, const QString& s) {
    for (QChar ch : s) put16(b, ch.unicode());
}
// A record is a 4-byte header (type, body size) followed by the body. The offset sums in
// workbook() count 4 + size per record.
void record(QByteArray& out, quint16 type, const QByteArray& body) {
    put16(out, type);
    put16(out, quint16(body.size()));
    out.append(body);
}

// The most body bytes a record gets here. The string table starts a new record there, and 1026
// merge ranges take 2 + 1026 * 8 = 8210 bytes, under it.
constexpr int kMaxRecord = 8224;

QByteArray bof(quint16 kind) {
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

QByteArray font(bool bold) {
    QByteArray b;
    put16(b, 220); // 11 pt
    put16(b, 0);
    put16(b, 0x7FFF);
    put16(b, bold ? 700 : 400);
    put16(b, 0);
    b.append(char(0));  // underline
    b.append(char(0));  // family
    b.append(char(-122)); // charset 134: GB2312
    b.append(char(0));
    const QString name = QStringLiteral("宋体");
    // The name is a character count, then a flag byte 1, then 16-bit units. Sheet names and shared
    // strings use the same pairing with putUtf16.
    b.append(char(name.size()));
    b.append(char(1));
    putUtf16(b, name);
    return b;
}

// A style record (style) or a cell format with thin borders in the automatic colour and, when
// `fill` is a palette index, a solid background of that colour.
QByteArray xf(quint16 fontIndex, bool style, int horiz, int fill = 0) {
    QByteArray b;
    put16(b, fontIndex);
    put16(b, 0); // General number format
    put16(b, style ? 0xFFF5 : 0x0001);
    // Vertically centred, so that a title merged over two rows sits in their middle.
    b.append(char(horiz | ((style ? 2 : 1) << 4)));
    b.append(char(0));
    b.append(char(0));
    b.append(char(style ? 0xF4 : 0xF8));
    if (style) {
        put32(b, 0);
        put32(b, 0);
        put16(b, 0x20C0);
        return b;
    }
    constexpr quint32 thin = 1, automatic = 64;
    // With thin = 1 and automatic = 64 this word is 0x20401111.
    put32(b, thin | thin << 4 | thin << 8 | thin << 12 | automatic << 16 | automatic << 23);
    put32(b, automatic | automatic << 7 | (fill ? 1u : 0u) << 26);
    // A fill of palette entry 10 gives 10 | 8320 = 8330; no fill gives 64 | 8320 = 8384.
    put16(b, quint16((fill ? fill : 64) | 65 << 7));
    return b;
}

// The first cell format after the 15 style records: general alignment, no colour.
constexpr quint16 kXfGeneral = 15;

// Excel's built-in palette, entries 8 to 63.
const quint32 kDefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080,
    0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080,
    0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF,
    0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00,
    0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399,
    0x333333};
} // namespace

QString XlsWriter::sheetName(const QString& name) {
    QString n = name;
    for (QChar& c : n)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    n = n.left(31);
    return n.isEmpty() ? QStringLiteral("Sheet1") : n;
}

// Each call starts a new sheet, and all later writes go to the last sheet added.
void XlsWriter::addSheet(const QString& name) {
    Sheet s;
    s.name = sheetName(name);
    m_sheets.push_back(std::move(s));
}

XlsWriter::Sheet& XlsWriter::current() {
    // Writes made before any addSheet go to a Sheet1 created here, so they are not lost.
    if (m_sheets.empty()) addSheet(QStringLiteral("Sheet1"));
    return m_sheets.back();
}

void XlsWriter::setColumnWidth(int col, int pixels) {
    if (col < 0 || col >= kMaxCols) return;
    // Widths are kept as pairs in call order; two calls for one column both reach the file.
    current().widths.append({col, pixels});
}

XlsWriter::XlsWriter() {
    for (quint32 rgb : kDefaultPalette) m_palette << rgb;
    // This call must stay the first xfFor call: it gets index 15, which kXfGeneral and the column
    // records rely on.
    xfFor(Look{}); // kXfGeneral, also the columns' default format
}

int XlsWriter::paletteIndex(const QColor& colour) {
    // Alpha is dropped. An exact match returns its list position + 8, because the list starts at
    // entry 8.
    const quint32 rgb = colour.rgb() & 0xFFFFFF;
    const int found = int(m_palette.indexOf(rgb));
    if (found >= 0) return found + 8;
    // A colour of its own while there is room (entries 16..63; the basic eight stay); then the
    // nearest there is.
    if (m_nextCustom >= 16) {
        // A new colour overwrites the slot of m_nextCustom and returns that entry. Later ones go
        // downward, and none goes below 16.
        m_palette[m_nextCustom - 8] = rgb;
        return m_nextCustom--;
    }
    // Otherwise the entry with the least squared RGB distance wins; (250,0,0) is 25 from 0xFF0000.
    // On a tie the earlier entry is kept. Colours placed earlier by this method take part.
    int best = 8;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < m_palette.size(); ++i) {
        const QColor c = QColor::fromRgb(m_palette[i]);
        const long d = long(c.red() - colour.red()) * (c.red() - colour.red()) +
                       long(c.green() - colour.green()) * (c.green() - colour.green()) +
                       long(c.blue() - colour.blue()) * (c.blue() - colour.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = i + 8;
        }
    }
    return best;
}

quint16 XlsWriter::xfFor(const Look& look) {
    const int horiz = look.align == Align::Left ? 1 : look.align == Align::Center ? 2 : look.align == Align::Right ? 3 : 0;
    const int fill = look.background.isValid() ? paletteIndex(look.background) : 0;
    // The bits are bold at 0, alignment at 1 to 2, fill from 3. Bold, centred, fill 10 gives 1 + 4
    // + 80 = 85.
    const quint32 key = quint32(look.bold) | quint32(horiz) << 1 | quint32(fill) << 3;
    auto it = m_xfIndex.constFind(key);
    if (it != m_xfIndex.constEnd()) return it.value();
    // Cell formats are numbered after the 15 style records that workbook() writes first, so m_xfs
    // position p is format 15 + p.
    const quint16 index = quint16(15 + m_xfs.size());
    m_xfs << Xf{look.bold, horiz, fill};
    m_xfIndex.insert(key, index);
    return index;
}

void XlsWriter::addCell(Sheet& s, int row, int col) {
    // Only the largest row and column are kept; they size each sheet's range record.
    s.maxRow = std::max(s.maxRow, row);
    s.maxCol = std::max(s.maxCol, col);
}

void XlsWriter::writeString(int row, int col, const QString& text, Align align, bool bold) {
    writeString(row, col, text, Look{align, bold, QColor()});
}

void XlsWriter::writeString(int row, int col, const QString& text, const Look& look) {
    if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxCols) return;
    Sheet& s = current();
    const quint16 format = xfFor(look);
    // Empty text is written as a blank cell that carries only its format, and adds no shared
    // string.
    if (text.isEmpty()) {
        // A blank cell keeps its borders and colour; an empty shared string would upset some readers.
        QByteArray b;
        put16(b, quint16(row));
        put16(b, quint16(col));
        put16(b, format);
        record(s.cells, 0x0201, b);
        addCell(s, row, col);
        return;
    }
    // Text is cut to 32767 characters, and equal texts share one index. m_totalStrings counts
    // every use, while m_strings holds only distinct texts; both counts head the table.
    const QString t = text.left(32767);
    auto it = m_stringIndex.constFind(t);
    quint32 index;
    if (it == m_stringIndex.constEnd()) {
        index = quint32(m_strings.size());
        m_stringIndex.insert(t, index);
        m_strings.append(t);
    } else {
        index = it.value();
    }
    ++m_totalStrings;
    // 14 bytes: a 4-byte header giving a body of 10, then row, column, format and a 4-byte string
    // index.
    char rec[14];
    qToLittleEndian<quint16>(0x00FD, rec);
    qToLittleEndian<quint16>(10, rec + 2);
    qToLittleEndian<quint16>(quint16(row), rec + 4);
    qToLittleEndian<quint16>(quint16(col), rec + 6);
    qToLittleEndian<quint16>(format, rec + 8);
    qToLittleEndian<quint32>(index, rec + 10);
    s.cells.append(rec, 14);
    addCell(s, row, col);
}

void XlsWriter::mergeCells(int firstRow, int lastRow, int firstCol, int lastCol) {
    // A range that lies outside the sheet, is reversed, or covers only one cell is dropped without
    // a word.
    if (firstRow < 0 || firstCol < 0 || lastRow >= kMaxRows || lastCol >= kMaxCols) return;
    if (lastRow < firstRow || lastCol < firstCol || (lastRow == firstRow && lastCol == firstCol)) return;
    current().merges.append({firstRow, lastRow, firstCol, lastCol});
}

void XlsWriter::writeNumber(int row, int col, double value, Align align) {
    if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxCols) return;
    Sheet& s = current();
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(col));
    // Numbers are never bold and never coloured; only the alignment varies.
    put16(b, xfFor(Look{align, false, QColor()}));
    char d[8];
    std::memcpy(d, &value, 8); // little-endian IEEE 754 on the platforms we build for
    b.append(d, 8);
    record(s.cells, 0x0203, b);
    addCell(s, row, col);
}

QByteArray XlsWriter::workbook() const {
    // Shared strings, split into CONTINUE records where a record fills up. A string split across
    // records repeats its option byte at the start of the continuation.
    QByteArray sst;
    QByteArray extsst;
    {
        // These are record bodies only; headers are added at the end, type 0x00FC for the first
        // and 0x003C for the rest.
        QList<QByteArray> recs;
        QByteArray cur;
        put32(cur, m_totalStrings);
        put32(cur, quint32(m_strings.size()));
        int offsetBefore = 0; // bytes of finished records (with headers) before `cur`
        // At most 128 index buckets keep the index inside one record.
        const int bucket = std::max(8, int((m_strings.size() + 127) / 128));
        put16(extsst, quint16(bucket));
        for (int i = 0; i < m_strings.size(); ++i) {
            const QString& s = m_strings[i];
            // 3 bytes for the length and flag plus 2 for one character: a string's head is never
            // left at the end of a record without any text.
            if (cur.size() + 3 + 2 > kMaxRecord) {
                offsetBefore += 4 + int(cur.size());
                recs << cur;
                cur.clear();
            }
            if (i % bucket == 0) {
                // The offset counts the finished records with their headers, this record's 4-byte
                // header and the bytes already in `cur`. The next field is the position within the
                // record, header included.
                put32(extsst, quint32(offsetBefore + 4 + cur.size())); // fixed up below
                put16(extsst, quint16(4 + cur.size()));
                put16(extsst, 0);
            }
            put16(cur, quint16(s.size()));
            cur.append(char(1));
            int pos = 0;
            while (pos < s.size()) {
                // The room is counted in characters, so a string splits only between 2-byte units.
                int room = (kMaxRecord - int(cur.size())) / 2;
                if (room <= 0) {
                    offsetBefore += 4 + int(cur.size());
                    recs << cur;
                    cur.clear();
                    cur.append(char(1));
                    // A continuation begins with the repeated flag byte, leaving (8224 - 1) / 2 =
                    // 4111 characters.
                    room = (kMaxRecord - 1) / 2;
                }
                const int n = std::min(room, int(s.size()) - pos);
                for (int k = 0; k < n; ++k) put16(cur, s.at(pos + k).unicode());
                pos += n;
            }
        }
        // `cur` is always added, so with no strings the table is still written with its 8-byte
        // counts.
        recs << cur;
        for (int i = 0; i < recs.size(); ++i) record(sst, i == 0 ? 0x00FC : 0x003C, recs[i]);
    }

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    {
        QByteArray b;
        put16(b, 1200); // UTF-16
        record(globals, 0x0042, b);
    }
    {
        QByteArray b;
        put16(b, 0);
        put16(b, 0);
        put16(b, 0x3000);
        put16(b, 0x1E00);
        put16(b, 0x0038);
        put16(b, 0);
        put16(b, 0);
        put16(b, 1);
        put16(b, 0x0258);
        record(globals, 0x003D, b);
    }
    // Four font records are written; a bold format points to index 1 and every other one to 0.
    record(globals, 0x0031, font(false));
    record(globals, 0x0031, font(true));
    record(globals, 0x0031, font(false));
    record(globals, 0x0031, font(false));
    // 15 style formats come before the cell formats, which xfFor's index 15 + position assumes.
    for (int i = 0; i < 15; ++i) record(globals, 0x00E0, xf(0, true, 0));
    for (const Xf& x : m_xfs) record(globals, 0x00E0, xf(x.bold ? 1 : 0, false, x.horiz, x.fill));
    {
        QByteArray b;
        put16(b, 0x8000);
        b.append(char(0));
        b.append(char(-1));
        record(globals, 0x0293, b);
    }
    {
        QByteArray b;
        // 56 entries of 4 bytes (r, g, b, 0) after the count: 226 bytes, custom colours from
        // paletteIndex included.
        put16(b, 56);
        for (quint32 rgb : m_palette) {
            b.append(char((rgb >> 16) & 0xFF));
            b.append(char((rgb >> 8) & 0xFF));
            b.append(char(rgb & 0xFF));
            b.append(char(0));
        }
        record(globals, 0x0092, b);
    }
    // With no sheets added, a copy holds one empty Sheet1, so a workbook always has at least one
    // sheet.
    const int sheetCount = std::max<int>(1, int(m_sheets.size()));
    std::vector<Sheet> sheets = m_sheets;
    if (sheets.empty()) {
        sheets.emplace_back();
        sheets.back().name = QStringLiteral("Sheet1");
    }
    // BOUNDSHEET records carry the offset of their sheet, known once the globals' size is.
    int boundSize = 0;
    // Each sheet-list record is a 4-byte header, 8 fixed bytes and 2 per character; "Sheet1" takes
    // 24.
    for (const Sheet& s : sheets) boundSize += 4 + 8 + 2 * int(s.name.size());
    // The globals' final size is the records so far plus the sheet list, the string table, its
    // index (+4 header) and the closing record (+4). A record added to the globals must be counted
    // here, or every sheet offset is wrong.
    const int globalsSize = int(globals.size()) + boundSize + int(sst.size()) + 4 + int(extsst.size()) + 4;

    QList<QByteArray> sheetStreams;
    for (const Sheet& s : sheets) {
        QByteArray out;
        record(out, 0x0809, bof(0x0010));
        {
            QByteArray b;
            put32(b, 0);
            // One past the last used row and column.
            put32(b, quint32(s.maxRow + 1));
            put16(b, 0);
            put16(b, quint16(s.maxCol + 1));
            put16(b, 0);
            record(out, 0x0200, b);
        }
        for (const auto& [col, px] : s.widths) {
            QByteArray b;
            put16(b, quint16(col));
            put16(b, quint16(col));
            // 256 units per 7 px: 70 px gives 2560. A width of 0 also marks the column hidden.
            put16(b, quint16(std::clamp(px * 256 / 7, 0, 65535)));
            put16(b, kXfGeneral);
            put16(b, px == 0 ? 1 : 0); // hidden
            put16(b, 0);
            record(out, 0x007D, b);
        }
        out.append(s.cells);
        {
            QByteArray b;
            put16(b, &s == &sheets.front() ? 0x06B6 : 0x00B6);
            put16(b, 0);
            put16(b, 0);
            put16(b, 0x40);
            put16(b, 0);
            put16(b, 0);
            put16(b, 0);
            put32(b, 0);
            record(out, 0x023E, b);
        }
        {
            QByteArray b;
            put16(b, 100); // zoom 100 %
            put16(b, 100);
            record(out, 0x00A0, b);
        }
        // MERGEDCELLS: at most 1026 ranges a record.
        for (int first = 0; first < s.merges.size(); first += 1026) {
            QByteArray b;
            const int n = std::min<int>(1026, int(s.merges.size()) - first);
            put16(b, quint16(n));
            for (int i = first; i < first + n; ++i) {
                const Merge& m = s.merges[i];
                put16(b, quint16(m.firstRow));
                put16(b, quint16(m.lastRow));
                put16(b, quint16(m.firstCol));
                put16(b, quint16(m.lastCol));
            }
            record(out, 0x00E5, b);
        }
        record(out, 0x000A, QByteArray());
        sheetStreams << out;
    }

    QByteArray stream = globals;
    // The first sheet starts right after the globals; each later sheet starts where the previous
    // sheet's bytes end.
    quint32 offset = quint32(globalsSize);
    for (int i = 0; i < sheetCount; ++i) {
        QByteArray b;
        put32(b, offset);
        b.append(char(0));
        b.append(char(0));
        // A one-byte length; sheetName limits names to 31, so it fits.
        b.append(char(sheets[size_t(i)].name.size()));
        b.append(char(1));
        putUtf16(b, sheets[size_t(i)].name);
        record(stream, 0x0085, b);
        offset += quint32(sheetStreams[i].size());
    }
    // The bucket offsets were counted from the start of the SST record; make them absolute.
    const quint32 sstStart = quint32(stream.size());
    // After the 2-byte bucket size, each entry is 8 bytes. Only its first 4 bytes are offsets from
    // the record; the in-record position stays as it is.
    for (int p = 2; p + 8 <= extsst.size(); p += 8) {
        const quint32 rel = qFromLittleEndian<quint32>(extsst.constData() + p);
        qToLittleEndian<quint32>(sstStart + rel, extsst.data() + p);
    }
    stream.append(sst);
    record(stream, 0x00FF, extsst);
    record(stream, 0x000A, QByteArray());
    for (const QByteArray& s : sheetStreams) stream.append(s);
    return CompoundFile(QStringLiteral("Workbook"), stream);
}

bool XlsWriter::save(const QString& fileName, QString* error) const {
    // QSaveFile writes to a temporary file and replaces `fileName` only on commit, so a failed
    // save leaves any existing file untouched.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, f.errorString());
        return false;
    }
    // A failed write surfaces as commit() failing.
    f.write(workbook());
    if (!f.commit()) {
        if (error) *error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, f.errorString());
        return false;
    }
    return true;
}

// Packs `input` as the only stream of a compound file. Sector 0 follows the 512-byte header and
// holds the data; after the data come one directory sector, the FAT sectors and any DIFAT sectors.
QByteArray CompoundFile(const QString& streamName, const QByteArray& input) {
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
    QByteArray stream = input;
    // Streams under 4096 bytes would belong in the mini stream; padding keeps them in plain sectors.
    if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
    const quint32 streamSize = quint32(stream.size());
    // streamSize keeps the length before this 512 padding: 10000 bytes is stored as 10000 and
    // takes 20 sectors.
    if (stream.size() % 512) stream.append(QByteArray(512 - stream.size() % 512, '\0'));
    const quint32 dataSectors = quint32(stream.size() / 512);
    const quint32 dirSectors = 1;
    quint32 fatSectors = 1, difatSectors = 0;
    // The FAT must map itself and the DIFAT too, so the counts are recomputed until they settle. A
    // FAT sector holds 128 entries, the header lists 109 FAT sectors and each DIFAT sector lists
    // 127 more. 20 data sectors give 22 in total, so 1 FAT sector.
    for (;;) {
        const quint32 total = dataSectors + dirSectors + fatSectors + difatSectors;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    // The stream's directory entry starts at sector 0 because the data comes first.
    const quint32 dirStart = dataSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;

    std::vector<quint32> fat(size_t(fatSectors) * 128, kFree);
    // Each data sector points to the next and the last ends the chain; the single directory sector
    // ends its own chain.
    for (quint32 i = 0; i < dataSectors; ++i) fat[i] = i + 1 < dataSectors ? i + 1 : kEnd;
    fat[dirStart] = kEnd;
    for (quint32 i = 0; i < fatSectors; ++i) fat[fatStart + i] = kFatSect;
    for (quint32 i = 0; i < difatSectors; ++i) fat[difatStart + i] = kDifSect;

    QByteArray out;
    out.reserve(512 + stream.size() + 512 * int(dirSectors + fatSectors + difatSectors));
    // Header.
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(QByteArray(16, '\0'));
    put16(out, 0x003E);
    put16(out, 0x0003);
    put16(out, 0xFFFE);
    put16(out, 9);
    put16(out, 6);
    out.append(QByteArray(6, '\0'));
    put32(out, 0);
    put32(out, fatSectors);
    put32(out, dirStart);
    put32(out, 0);
    put32(out, 4096);
    put32(out, kEnd);
    put32(out, 0);
    put32(out, difatSectors ? difatStart : kEnd);
    put32(out, difatSectors);
    // The header's 109 slots list the first FAT sectors and mark the rest free.
    for (quint32 i = 0; i < 109; ++i) put32(out, i < fatSectors ? fatStart + i : kFree);

    out.append(stream);

    // Directory: root, the stream, two empty entries.
    auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        QByteArray n;
        putUtf16(n, name);
        // The name length counts the terminating zero: "Workbook" gives 18; an empty name gives 0.
        if (!name.isEmpty()) put16(n, 0);
        e.append(n);
        e.append(QByteArray(64 - n.size(), '\0'));
        put16(e, quint16(n.size()));
        e.append(char(type));
        e.append(char(1)); // black
        put32(e, kFree);
        put32(e, kFree);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        out.append(e);
    };
    // The root's child 1 is the stream entry. Start kEnd with size 0 means there is no mini
    // stream.
    entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(streamName, 2, kFree, 0, streamSize);
    entry(QString(), 0, kFree, 0, 0);
    entry(QString(), 0, kFree, 0, 0);

    for (quint32 v : fat) put32(out, v);
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 k = 0; k < 127; ++k) {
            // DIFAT entries continue the FAT sector list after the header's 109. The last word of
            // each sector points to the next DIFAT sector or ends the chain.
            const quint32 idx = 109 + d * 127 + k;
            put32(out, idx < fatSectors ? fatStart + idx : kFree);
        }
        put32(out, d + 1 < difatSectors ? difatStart + d + 1 : kEnd);
    }
    return out;
}
