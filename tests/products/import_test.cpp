#include "producttest.h"

#include "common/gridmodel.h"
#include "data/dberror.h"
#include "products/fuzz/sheetfuzz.h"
#include "products/productimport.h"
#include "products/sheetreader.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kFixtures = QStringLiteral(COSALE_FIXTURES "/products/");

// Workbooks sit in the seed corpora of the fuzz targets, a folder per format.
QString fixture(const QString& name) { return kFixtures + "fuzz-" + QFileInfo(name).suffix() + "/" + name; }

QString gridText(const GridModel& g) {
    QStringList rows;
    for (int r = 0; r < g.rowCountAll(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.colCount(); ++c) cells << g.cell(c, r);
        rows << cells.join("|");
    }
    return rows.join("\n");
}

class ProductImportTest : public ProductTest {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    // The message a file is refused with ("" when it reads).
    QString refusal(const QString& file) {
        try {
            const QStringList names = ReadSheetNames(file);
            ReadSheet(file, names.value(0));
        } catch (const AppError& e) {
            EXPECT_EQ(dynamic_cast<const DbError*>(&e), nullptr);
            return e.message();
        }
        return QString();
    }
};
} // namespace

TEST_F(ProductImportTest, WorkbooksSavedBySpreadsheetProgramsAreReadAndTidied) {
    const QString expected = "|产品名称|型号|规格|计量单位\n"
                             "1|产品名称|型号|规格|单位\n"
                             "2|交联电力电缆|YJV|3*2.5|米\n"
                             "3|铜芯线|BV|1.5|卷\n"
                             "4|控制电缆|KVV|4*1.5|米";
    for (const char* name : {"specs.xls", "specs.xlsx"}) {
        const QString file = fixture(name);
        EXPECT_EQ(ReadSheetNames(file), QStringList({"规格表", "空表"})) << name;
        GridModel g;
        FillImportGrid(g, ReadSheet(file, "规格表"));
        EXPECT_EQ(gridText(g), expected) << name; // the empty first row and column are gone
        FillImportGrid(g, ReadSheet(file, "空表"));
        EXPECT_EQ(gridText(g), "|产品名称|型号|规格|计量单位\n||||") << name;
    }
    EXPECT_TRUE(IsImportableFile("/x/A.XLS"));
    EXPECT_TRUE(IsImportableFile("/x/a.xls"));
    EXPECT_TRUE(IsImportableFile("/x/a.Xlsx"));
    EXPECT_FALSE(IsImportableFile("/x/a.ods"));
}

TEST_F(ProductImportTest, WorkbooksOfTheProgramsOwnExportReadBack) {
    GridModel out;
    FillImportGrid(out, {{"交联电缆", "YJV", "3*2.5", "米"}, {"铜线", "BV", "1.5", "卷"}});
    WriteGridXlsx(out, path("back.xlsx"), "导出");
    WriteGridXls(out, path("back.xls"), "导出");
    for (const char* name : {"back.xlsx", "back.xls"}) {
        const QString file = path(name);
        EXPECT_EQ(ReadSheetNames(file), QStringList({"导出"})) << name;
        GridModel in;
        FillImportGrid(in, ReadSheet(file, "导出"));
        // The export carries the row numbers in its first column; the user deletes it before importing.
        EXPECT_EQ(QString(in.cell(1, 2) + "|" + in.cell(2, 2) + "|" + in.cell(3, 2) + "|" + in.cell(4, 3) + "|" + in.cell(5, 3)),
                  "1|交联电缆|YJV|1.5|卷")
            << name;
    }
}

TEST_F(ProductImportTest, CsvInUtf8OrGbk) {
    const QString text = "名称,型号,规格,单位\r\n\"电缆, 铠装\",YJV22,\"3*\"\"4\"\"\",米\n";
    for (const QByteArray& bytes : {text.toUtf8(), QByteArray(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), ToGbk(text)}) {
        const QString file = write("a.csv", bytes);
        const SheetRows rows = ReadSheet(file, ReadSheetNames(file).value(0));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], QStringList({"名称", "型号", "规格", "单位"}));
        EXPECT_EQ(rows[1], QStringList({"电缆, 铠装", "YJV22", "3*\"4\"", "米"}));
    }
}

TEST_F(ProductImportTest, BadFilesAreRefusedWithAClearMessage) {
    struct Case { QString name; QByteArray bytes; const char* says; };
    QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    ole += QByteArray(600, '\x01');
    QFile real(fixture("specs.xlsx"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray cut = real.readAll().left(900);
    const Case cases[] = {
        {"empty.xls", "", "文件是空的"},
        {"text.xls", "just some text\n", "不是EXCEL工作簿"},
        {"broken.xls", ole, "损坏"},
        {"cut.xlsx", cut, "损坏"},
        {"photo.xlsx", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(100, 'x'), "不是EXCEL工作簿"},
        {"binary.csv", QByteArray("a,b\0c", 5), "不是文本格式"},
    };
    for (const Case& c : cases) {
        const QString message = refusal(write(c.name, c.bytes));
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.name.toStdString() << ": " << message.toStdString();
    }
    EXPECT_TRUE(refusal(path("missing.xls")).contains("不存在"));
    // Saved by LibreOffice with an opening password.
    const QString locked = refusal(fixture("locked.xls"));
    EXPECT_TRUE(locked.contains("密码")) << locked.toStdString();
}

TEST_F(ProductImportTest, HugeSheetsAreRefusedBeforeLoading) {
    QByteArray csv;
    for (int i = 0; i < 100000; ++i) csv += "电缆,YJV," + QByteArray::number(i) + ",米\n";
    const QString message = refusal(write("huge.csv", csv));
    EXPECT_TRUE(message.contains("100000")) << message.toStdString();
    // The same limit for workbooks, read with a small one.
    EXPECT_THROW(ReadSheet(fixture("specs.xlsx"), "规格表", 3), AppError);
    EXPECT_THROW(ReadSheet(fixture("specs.xls"), "规格表", 3), AppError);
    EXPECT_NO_THROW(ReadSheet(fixture("specs.xls"), "规格表", 6));
}

// The seed corpora of the fuzz targets, read as the targets read them: every input reads or is
// refused with a message. Among them are inputs that once made the readers fail.
TEST_F(ProductImportTest, FuzzSeedsReadOrAreRefused) {
    int seeds = 0;
    for (const QString format : {"xls", "xlsx", "csv"}) {
        for (QDirIterator it(kFixtures + "fuzz-" + format, QDir::Files); it.hasNext(); ++seeds) {
            const QString seed = it.next();
            QFile f(seed);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString input = path("input." + format);
            ASSERT_TRUE(SheetFuzz::WriteInput(input, f.readAll()));
            SCOPED_TRACE(seed.toStdString());
            SheetFuzz::ReadAll(input);
        }
    }
    EXPECT_GE(seeds, 11);
    // FreeXL read past a buffer of its own while opening this one; it reaches the library only in
    // the helper process and comes back as a damaged file.
    const QString crafted = refusal(fixture("freexl-stack-oob.xls"));
    EXPECT_TRUE(crafted.contains("损坏")) << crafted.toStdString();
}

TEST_F(ProductImportTest, WorkFollowsTheCellsPresentNotTheWidestAddress) {
    // 5,000 rows with one cell each, in the last column (XFD): a column, not 16,384.
    const SheetRows wide = ReadSheet(fixture("wide-5000.xlsx"), "S");
    ASSERT_EQ(wide.size(), 5000u);
    for (const QStringList& row : wide) ASSERT_EQ(row, QStringList{"1"});
    // Columns that hold no data are left out, in every format; the order of the rest stays.
    auto sheetOf = [this](const QByteArray& cells) {
        const QString file = path("s.xlsx");
        EXPECT_TRUE(SheetFuzz::WriteXlsx(file, "<worksheet><sheetData>" + cells + "</sheetData></worksheet>"));
        return ReadSheet(file, "S");
    };
    EXPECT_EQ(sheetOf("<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>电缆</t></is></c><c r=\"AB2\"><v>3</v></c>"
                      "<c r=\"E2\" s=\"1\"/></row><row r=\"3\"><c r=\"XFD3\"><v>4</v></c></row>"),
              SheetRows({{}, {"电缆", "3"}, {"", "", "4"}}));
    // More columns of data than any product sheet has: refused with a message.
    auto columns = [](int n) -> QByteArray {
        QByteArray row = "<row>";
        for (int c = 0; c < n; ++c) row += "<c><v>" + QByteArray::number(c) + "</v></c>";
        return row + "</row>";
    };
    EXPECT_EQ(sheetOf(columns(kMaxImportColumns))[0].size(), kMaxImportColumns);
    try {
        sheetOf(columns(kMaxImportColumns + 1));
        ADD_FAILURE() << "a sheet wider than 256 columns of data was read";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("256 列")) << e.message().toStdString();
    }
}

TEST_F(ProductImportTest, TidyingRowsAndColumns) {
    GridModel g;
    FillImportGrid(g, {{"a", "x", "YJV", "1", "米"}, {"b", "", "YJV", "2", "米"}, {"c", "", "VV", "3", "米"}});
    DeleteImportColumns(g, 2, 2);
    EXPECT_EQ(g.cell(2, 1), "YJV");
    DeleteImportRows(g, 2, 2);
    EXPECT_EQ(gridText(g), "|产品名称|型号|规格|计量单位\n1|a|YJV|1|米\n2|c|VV|3|米");
    DeleteImportRows(g, 1, 2); // all rows: one empty row stays
    EXPECT_EQ(g.rowCountAll(), 2);
    EXPECT_EQ(g.cell(1, 1), "");
    FillImportGrid(g, {{"a", "b"}});
    DeleteImportColumns(g, 1, 4); // all columns: the grid keeps its four titled columns
    EXPECT_EQ(gridText(g), "|产品名称|型号|规格|计量单位\n1||||");
}

TEST_F(ProductImportTest, CheckBlocksAndImportNumbersRowsAfterTheClass) {
    const int cls = addTopClass("电力电缆");
    for (int i = 0; i < 7; ++i) addProduct(cls, "BV", QString::number(i));
    GridModel g;
    FillImportGrid(g, {{"交联电缆", "YJV", "3*2.5", "米"}, {"", "YJV", "3*4", "米"}, {"铜线", "bv", "3", "米"}});
    EXPECT_EQ(CheckImportRows(db(), g), QList<int>({2, 3})); // no name; bv+3 = BV3 exists
    g.setCell(1, 2, "交联电缆");
    g.setCell(3, 3, "3x");
    ASSERT_EQ(CheckImportRows(db(), g), QList<int>());
    // Rows repeating each other are not compared and all go in.
    g.appendRow();
    for (int c = 1; c <= 4; ++c) g.setCell(c, 4, g.cell(c, 1));
    EXPECT_EQ(ImportGridRows(db(), g, cls), 4);
    EXPECT_EQ(text("select group_concat(FModelID||':'||FIndex||':'||FXinghao||FGuige, ',') from "
                   "(select * from cqproduct where FModelID>7 order by FModelID) p"),
              "8:8:YJV3*2.5,9:9:YJV3*4,10:10:bv3x,11:11:YJV3*2.5");
    EXPECT_EQ(text("select count(*) from cqproduct where FHide=0"), "11");
    g.setCell(4, 1, "");
    ImportGridRows(db(), g, cls);
    EXPECT_EQ(text("select count(*) from cqproduct where FUnit is null"), "0");
}

TEST_F(ProductImportTest, AFailedImportWritesNothing) {
    const int cls = addTopClass("电力电缆");
    GridModel g;
    FillImportGrid(g, {{"a", "A", "1", "米"}, {"b", "B", "2", "米"}, {"c", "C", "3", "米"}});
    RefuseWrites(db(), "refuse", "cqproduct", "insert", "new.FXinghao='C'", "refused");
    EXPECT_THROW(ImportGridRows(db(), g, cls), DbError);
    EXPECT_EQ(text("select count(*) from cqproduct"), "0");
}
