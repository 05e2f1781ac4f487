/*
 * Tests the spreadsheet export of grids: file naming, what the legacy .xls and the .xlsx formats
 * carry, and how the export reacts to cancel, overwrite and write failure. The fixture fills a
 * four-column grid whose column 1 is hidden (width 0) and whose price column is right-aligned. It
 * also swaps the opener for a recorder of the paths it is asked to open. Scripted messages supply
 * the file name, file type and yes/no answers that ExportGridToXls asks for, and record what it
 * shows. Written files are read back with ReadXls, ReadXlsx and ZipEntry, and two local helpers
 * parse .xlsx cells and number formats.
 */
#include "common/gridexport.h"
#include "common/gridmodel.h"
#include "common/testhome.h"
#include "common/xlswriter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
class ExportTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // Records each file the export would open and reports success;
        // UnopenedFileIsNamedInTheStatusBar swaps in a failing opener.
        SetExportOpener([this](const QString& f) {
            opened << f;
            return true;
        });
        // Row 0 holds the titles and column 0 the row numbers; row 2 has an empty name and row 3
        // quotes and a backslash, which must survive as plain text.
        std::vector<QStringList> t{{"", "ID", "名称", "单价"},
                                   {"1", "7", "铜芯电缆 YJV-3*95", "12.50"},
                                   {"2", "8", "", "3"},
                                   {"3", "9", "引号'与\\反斜杠\"", "-1"}};
        grid.assignRows(4, std::move(t));
        grid.setColumnWidth(0, 30);
        grid.setColumnWidth(1, 0); // hidden key
        grid.setColumnWidth(2, 140);
        grid.setColumnWidth(3, 70);
        grid.setColumnAlignment(3, GridModel::Align::Right);
    }
    void TearDown() override {
        // The opener captures this fixture, so it is reset before the fixture goes away.
        SetExportOpener(nullptr);
        HomeTest::TearDown();
    }
    GridModel grid;
    QStringList opened;
};
} // namespace

TEST(ExportNames, ExtensionAndSuggestion) {
    // A typed extension of either format stands; otherwise the file type chosen in the dialog
    // decides (no type: the legacy format).
    struct Case { const char* chosen; QString type; const char* written; };
    const QString xls = ExportFilterXls(), xlsx = ExportFilterXlsx();
    // For example "/t/a" with no type gets ".XLS", " /t/b.txt " is trimmed and, .txt being neither
    // format, gains ".XLS", and "/t/a.xls" keeps its extension even with the .xlsx type chosen.
    for (const Case& c : {Case{"/t/a.xls", "", "/t/a.xls"}, Case{"/t/a", "", "/t/a.XLS"}, Case{"/t/a.XLSX", "", "/t/a.XLSX"},
                          Case{"/t/a.xlsx", "", "/t/a.xlsx"}, Case{" /t/b.txt ", "", "/t/b.txt.XLS"},
                          Case{"/t/a", xlsx, "/t/a.xlsx"}, Case{"/t/a", xls, "/t/a.XLS"}, Case{"/t/a.xls", xlsx, "/t/a.xls"},
                          Case{"/t/a.XLSX", xls, "/t/a.XLSX"}, Case{"/t/b.txt", xlsx, "/t/b.txt.xlsx"}})
        EXPECT_EQ(ExportFileName(c.chosen, c.type), QString::fromUtf8(c.written)) << c.chosen << " " << c.type.toStdString();
    // Each of the nine characters not allowed in a file name becomes an underscore; the space and
    // the Chinese text stay.
    EXPECT_EQ(SuggestedExportName("a*b/c\\d<e>f?g\"h:i|j 报表"), "a_b_c_d_e_f_g_h_i_j 报表");
}

TEST_F(ExportTest, XlsCarriesTitlesRowNumbersAndChineseWithoutHiddenColumns) {
    // The scripted save dialog returns this name without an extension, so the legacy format
    // appends ".XLS".
    msgs.fileNames << path("价格表");
    TSAVEGRID s{QString(), "原材料"};
    EXPECT_TRUE(ExportGridToXls(grid, s));
    EXPECT_EQ(s.FileName, path("价格表.XLS"));
    // A successful export opens the written file exactly once.
    ASSERT_EQ(opened, QStringList{s.FileName});
    QStringList names;
    const auto sheets = ReadXls(s.FileName, &names);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(names, QStringList{"原材料"});
    const SheetCells& c = sheets[0];
    // Hidden grid column 1 is dropped, so grid column 2 (名称) lands in sheet column 1 and grid
    // column 3 in sheet column 2, while column 0 keeps the row numbers.
    EXPECT_EQ(c.at({0, 1}), "名称");
    EXPECT_EQ(c.at({0, 2}), "单价");
    EXPECT_EQ(c.at({1, 0}), "1");
    EXPECT_EQ(c.at({1, 1}), "铜芯电缆 YJV-3*95");
    EXPECT_EQ(c.at({1, 2}), "12.50");
    EXPECT_EQ(c.at({3, 1}), "引号'与\\反斜杠\"");
    // The empty name of grid row 2 reads back as no cell at all.
    EXPECT_EQ(c.count({2, 1}), 0u);
    // 7 is a key in the hidden column; no cell may carry it.
    for (const auto& [pos, text] : c) EXPECT_NE(text, "7") << "hidden key exported";
}

TEST_F(ExportTest, XlsxCarriesTitlesWidthsAndText) {
    msgs.fileNames << path("out.xlsx");
    TSAVEGRID s{QString(), "客户清单"};
    EXPECT_TRUE(ExportGridToXls(grid, s));
    std::map<int, double> widths;
    const SheetCells c = ReadXlsx(s.FileName, &widths);
    EXPECT_EQ(c.at({0, 1}), "名称");
    EXPECT_EQ(c.at({1, 1}), "铜芯电缆 YJV-3*95");
    EXPECT_EQ(c.at({3, 1}), "引号'与\\反斜杠\"");
    EXPECT_EQ(c.at({2, 2}), "3");
    // Sheet column 1 is grid column 2; its width must read back within 1 of 20.
    EXPECT_NEAR(widths[1], 20.0, 1.0); // 140 px
    EXPECT_TRUE(QString::fromUtf8(ZipEntry(s.FileName, "xl/workbook.xml")).contains("客户清单"));
    // The right alignment of grid column 3 travels as a cell style.
    EXPECT_TRUE(QString::fromUtf8(ZipEntry(s.FileName, "xl/styles.xml")).contains("horizontal=\"right\""));
}

TEST_F(ExportTest, CancelOverwriteAndFailure) {
    TSAVEGRID cancelled{QString(), "x"};
    EXPECT_FALSE(ExportGridToXls(grid, cancelled)); // no name chosen
    EXPECT_TRUE(opened.isEmpty());

    const QString file = path("old.xls");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    msgs.fileNames << file;
    // The overwrite question is answered No; the export still returns true but leaves the three
    // bytes written above.
    msgs.answers << false;
    TSAVEGRID s{QString(), "x"};
    EXPECT_TRUE(ExportGridToXls(grid, s));
    EXPECT_EQ(msgs.lastText(), QString("File %1 文件已经存在，是否覆盖文件 ?").arg(file));
    EXPECT_EQ(QFileInfo(file).size(), 3); // No keeps the old file
    msgs.fileNames << file;
    msgs.answers << true;
    TSAVEGRID again{QString(), "x"};
    EXPECT_TRUE(ExportGridToXls(grid, again));
    EXPECT_EQ(ReadXls(file).size(), 1u);

    msgs.fileNames << path("no/such/folder/a.xls");
    TSAVEGRID bad{QString(), "x"};
    // A folder that does not exist: the export still returns true, shows an error and leaves no
    // file, and the .xlsx export below behaves the same.
    EXPECT_TRUE(ExportGridToXls(grid, bad));
    EXPECT_EQ(msgs.shown.last().kind, ScriptedMessages::Shown::Error);
    EXPECT_FALSE(QFileInfo::exists(path("no/such/folder/a.xls")));
    msgs.fileNames << path("no/such/folder/a.xlsx");
    TSAVEGRID badx{QString(), "x"};
    EXPECT_TRUE(ExportGridToXls(grid, badx));
    EXPECT_EQ(msgs.shown.last().kind, ScriptedMessages::Shown::Error);
    // Of all exports here only the overwrite answered Yes reached the opener.
    EXPECT_EQ(opened.size(), 1);
}

// Large grids: the shared strings span many CONTINUE records and the compound file needs extra
// FAT index sectors; rows past the format's limit continue on a second sheet.
TEST_F(ExportTest, LargeXlsSplitsSheetsAndReadsBack) {
    GridModel big;
    std::vector<QStringList> t;
    t.push_back({"", "名称", "说明", "a", "b", "c", "d"});
    const QString longText = QString(300, QChar(0x7535)); // 300 × 电, longer than one record's rest
    // Distinct texts in every cell make the file large enough (> 7 MB) to need extra FAT index sectors.
    for (int r = 1; r <= 70000; ++r) {
        // Every thousandth row carries the long text in column 2; the others leave it empty.
        QStringList row{QString::number(r), QStringLiteral("电缆%1").arg(r), r % 1000 == 0 ? longText : QString()};
        for (int k = 0; k < 4; ++k) row << QStringLiteral("规格%1-%2").arg(r).arg(k);
        t.push_back(row);
    }
    big.assignRows(7, std::move(t));
    const QString file = path("big.xls");
    WriteGridXls(big, file, "大表");
    QStringList names;
    const auto sheets = ReadXls(file, &names);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(names[1], "大表(2)");
    // The first sheet holds the title row plus data rows 1 to 65535, so row index 65535 is the
    // last one it takes.
    EXPECT_EQ(sheets[0].at({65535, 1}), "电缆65535");
    EXPECT_EQ(sheets[0].at({1000, 2}), longText);
    EXPECT_EQ(sheets[1].at({0, 1}), "名称");
    // The second sheet repeats the titles in row 0 and continues with data row 65536 in row 1, so
    // data row 70000 sits at row 70000 − 65535 = 4465.
    EXPECT_EQ(sheets[1].at({1, 1}), "电缆65536");
    EXPECT_EQ(sheets[1].at({70000 - 65535, 0}), "70000");
    EXPECT_EQ(sheets[1].at({70000 - 65535, 6}), "规格70000-3");
    // 109 × 128 × 512 is 7,143,424 bytes, the size the comment above ties to extra FAT index
    // sectors.
    EXPECT_GT(QFileInfo(file).size(), 109 * 128 * 512);
}

TEST(XlsWriter, SheetNamesLoseForbiddenCharacters) {
    // The six characters / : * ? [ ] each become an underscore, an empty name becomes Sheet1, and
    // 40 characters are cut to 31.
    EXPECT_EQ(XlsWriter::sheetName("a/b:c*d?[e]"), "a_b_c_d__e_");
    EXPECT_EQ(XlsWriter::sheetName(""), "Sheet1");
    EXPECT_EQ(XlsWriter::sheetName(QString(40, 'x')).size(), 31);
}

// Both formats carry the grid's lines and colours: thin borders on every cell (blank ones too), a
// shaded title row, and a cell's background colour.
TEST_F(ExportTest, BordersAndColoursTravel) {
    // Grid cell (2,2) is row 2's empty name; with column 1 hidden it becomes sheet column B, and
    // row 2 sits in sheet row 3, hence the B3 check below.
    grid.setColor(2, 2, QColor(0xE4, 0xE4, 0xE4));
    const QString xlsx = path("look.xlsx");
    WriteGridXlsx(grid, xlsx, "样式");
    const QString styles = QString::fromUtf8(ZipEntry(xlsx, "xl/styles.xml"));
    EXPECT_TRUE(styles.contains("<left style=\"thin\">")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("FFE4E4E4"));
    EXPECT_TRUE(styles.contains("FFDDDDDD"));
    const QString sheet = QString::fromUtf8(ZipEntry(xlsx, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"B3\" s=\"\\d+\"/>"))) << "the blank cell keeps its format";

    const QString xls = path("look.xls");
    WriteGridXls(grid, xls, "样式");
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The palette record carries the grid's own grey, so the colour is exact, not the nearest.
    EXPECT_TRUE(bytes.contains(QByteArray("\x92\x00\xE2\x00\x38\x00", 6)));
    EXPECT_TRUE(bytes.contains(QByteArray("\xE4\xE4\xE4\x00", 4)));
    EXPECT_TRUE(bytes.contains(QByteArray("\xDD\xDD\xDD\x00", 4)));
    // A blank record for the empty name of row 2 (row 2, column 1 of the sheet).
    EXPECT_TRUE(bytes.contains(QByteArray("\x01\x02\x06\x00\x02\x00\x01\x00", 8)));
    // Reading the styled file back still yields the cell texts.
    const auto sheets = ReadXls(xls);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].at({1, 1}), "铜芯电缆 YJV-3*95");
}

TEST_F(ExportTest, ChosenFileTypeDecidesFormatAndExtension) {
    msgs.fileNames << path("book");
    msgs.fileTypes << ExportFilterXlsx();
    TSAVEGRID s{QString(), "x"};
    EXPECT_TRUE(ExportGridToXls(grid, s));
    EXPECT_EQ(s.FileName, path("book.xlsx"));
    // The chosen name had no extension; the .xlsx file type gives both the extension and a zip
    // workbook.
    EXPECT_FALSE(ZipEntry(s.FileName, "xl/workbook.xml").isEmpty()) << "an .xlsx workbook, not the legacy format";
    EXPECT_EQ(ReadXlsx(s.FileName).at({1, 1}), "铜芯电缆 YJV-3*95");
}

namespace {
// The cells of the first sheet of an .xlsx as (type attribute, style index, value).
struct XlsxCell {
    QString type;
    int style = 0;
    QString value;
};
// Maps each c element's reference to a zero-based (row, column) pair and fills the value from a
// later v or t element, which the code attributes to the last cell opened.
std::map<std::pair<int, int>, XlsxCell> XlsxCells(const QString& file) {
    std::map<std::pair<int, int>, XlsxCell> cells;
    QXmlStreamReader x(ZipEntry(file, "xl/worksheets/sheet1.xml"));
    std::pair<int, int> at;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("c")) {
            const QString ref = x.attributes().value("r").toString();
            int i = 0, c = 0;
            while (i < ref.size() && ref[i].isLetter()) c = c * 26 + (ref[i++].toLatin1() - 'A' + 1);
            at = {ref.mid(i).toInt() - 1, c - 1};
            // A cell without a value element keeps an empty value, and a missing s attribute reads
            // as style 0.
            cells[at] = XlsxCell{x.attributes().value("t").toString(), x.attributes().value("s").toInt(), QString()};
        } else if (x.name() == QLatin1String("v") || x.name() == QLatin1String("t")) {
            cells[at].value = x.readElementText();
        }
    }
    return cells;
}

// The number format code of each cell style of an .xlsx ("" for general), by style index.
QStringList XlsxStyleFormats(const QString& file) {
    // Formats 1 and 2 are built into the spreadsheet standard and need no numFmt element, so they
    // are preset; any other undeclared id gives "" through QMap::value.
    QMap<int, QString> codes{{1, "0"}, {2, "0.00"}};
    QStringList styles;
    QXmlStreamReader x(ZipEntry(file, "xl/styles.xml"));
    // inCellXfs limits the counted xf elements to those inside cellXfs, so a list position matches
    // the s attribute of a cell; xf elements elsewhere are skipped.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
            codes[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
        else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (x.isStartElement() && inCellXfs && x.name() == QLatin1String("xf"))
            styles << codes.value(x.attributes().value("numFmtId").toInt());
    }
    return styles;
}
} // namespace

// Columns that hold numbers go out as numbers a spreadsheet can sum, with their decimals; texts
// that only look like numbers (bill numbers, specs, barcodes) stay texts.
TEST_F(ExportTest, NumberColumnsGoOutAsNumbersWithTheirDecimals) {
    std::vector<QStringList> t{{"", "单号", "规格", "单价", "数量", "条码"},
                               {"1", "0012", "2.5", "52.5", "3", "6901234567892"},
                               {"2", "0013", "3*185+1*95", "12.50", "", "x"},
                               {"3", "0014", "4", "无", "1.25", ""}};
    GridModel g;
    g.assignRows(6, std::move(t));
    for (int c = 0; c < 6; ++c) g.setColumnWidth(c, 60);
    g.setColumnNumberMask(3, QString());  // as shown: 52.5 with one decimal, 12.50 with two
    g.setColumnNumberMask(4, "0.000");   // the mask fixes three decimals
    // Only the two masked columns count as number columns; 单号, 规格 and 条码 hold number-like text but
    // have no mask.
    EXPECT_EQ(g.numberColumns().size(), 2);

    const QString xlsx = path("n.xlsx");
    WriteGridXlsx(g, xlsx, "数", g.numberColumns());
    const auto cells = XlsxCells(xlsx);
    const QStringList formats = XlsxStyleFormats(xlsx);
    struct Case { int row, col; const char* type; const char* value; const char* format; };
    // Row 1's price 52.5 keeps one decimal (0.0) and row 2's 12.50 is written as 12.5 with 0.00,
    // so the shown decimals survive as a format; 无 in a number column stays text.
    const Case cases[] = {
        {1, 3, "", "52.5", "0.0"},   {2, 3, "", "12.5", "0.00"},  {3, 3, "inlineStr", "无", ""},
        {1, 4, "", "3", "0.000"},    {3, 4, "", "1.25", "0.000"},
        {1, 1, "inlineStr", "0012", ""}, {1, 2, "inlineStr", "2.5", ""}, {1, 5, "inlineStr", "6901234567892", ""},
    };
    for (const Case& c : cases) {
        const XlsxCell& cell = cells.at({c.row, c.col});
        const bool number = QString::fromUtf8(c.type).isEmpty();
        // A number cell has no t attribute or t="n".
        EXPECT_EQ(cell.type.isEmpty() || cell.type == "n", number) << c.row << "," << c.col << " " << cell.type.toStdString();
        if (number) {
            EXPECT_EQ(cell.value, QString::fromUtf8(c.value)) << c.row << "," << c.col;
            EXPECT_EQ(formats.value(cell.style), QString::fromUtf8(c.format)) << c.row << "," << c.col;
        } else {
            EXPECT_TRUE(cell.type == "inlineStr" || cell.type == "s") << cell.type.toStdString();
            // Only inline strings carry their text here; a shared string's value would be an index
            // into the shared table, so it is not compared.
            if (cell.type == "inlineStr") {
                EXPECT_EQ(cell.value, QString::fromUtf8(c.value)) << c.row << "," << c.col;
            }
        }
    }

    const QString xls = path("n.xls");
    WriteGridXls(g, xls, "数", g.numberColumns());
    std::map<std::pair<int, int>, bool> numeric;
    // numeric reports per cell whether the .xls stored it as a number; cells it lacks read as
    // false through operator[].
    const auto sheets = ReadXls(xls, nullptr, &numeric);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].at({1, 3}), "52.5");
    for (const Case& c : cases) {
        const bool number = QString::fromUtf8(c.type).isEmpty();
        EXPECT_EQ(numeric[std::make_pair(c.row, c.col)], number) << c.row << "," << c.col; // no hidden column: sheet = grid columns
    }
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A FORMAT record of our own for three decimals ("0.000" in UTF-16), none needed for two.
    QByteArray code("\x05\x00\x01", 3);
    // Each ASCII character is followed by a zero byte, giving the little-endian UTF-16 form of the
    // format code.
    for (char ch : QByteArray("0.000")) code.append(ch).append('\0');
    EXPECT_TRUE(bytes.contains(code));
}

// Without a program that opens spreadsheets the status bar says where the file went.
TEST_F(ExportTest, UnopenedFileIsNamedInTheStatusBar) {
    // With the opener failing, exactly one status line names the file in native separators.
    SetExportOpener([](const QString&) { return false; });
    msgs.fileNames << path("w.xls");
    TSAVEGRID s{QString(), "x"};
    EXPECT_TRUE(ExportGridToXls(grid, s));
    ASSERT_EQ(msgs.statusLines.size(), 1);
    EXPECT_TRUE(msgs.statusLines[0].contains(QDir::toNativeSeparators(path("w.xls")))) << msgs.statusLines[0].toStdString();
    // Once opening succeeds again, no further status line is added.
    SetExportOpener([](const QString&) { return true; });
    msgs.fileNames << path("w2.xls");
    TSAVEGRID again{QString(), "x"};
    ExportGridToXls(grid, again);
    EXPECT_EQ(msgs.statusLines.size(), 1);
}
