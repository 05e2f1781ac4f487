/*
 * Writes a GridModel's shown columns to .xls, .xlsx or .csv files and runs the interactive export.
 * ExportGridToXls asks for a name, normalises it with ExportFileName, confirms an overwrite, runs
 * a writer under RunGuarded and then hands the file to the replaceable opener. The writers share
 * shownColumns (columns with a nonzero width) and exportTitle. exportTitle lays grid row 0, the
 * titles, out as title rows plus merge rectangles indexed by shown column. Grid rows 1 onward are
 * data and land below the title rows; each cell's text, alignment and background are read from the
 * grid, and exportFill flattens gradients.
 */
#include "common/gridexport.h"

#include "common/gridmodel.h"
#include "common/csv.h"
#include "common/messages.h"
#include "common/textutil.h"
#include "common/xlswriter.h"
#include "data/dberror.h"
#include "data/sysparas.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRect>
#include <QSaveFile>
#include <QUrl>
#include <xlsxwriter.h>

#include <cstdio>

namespace {
// One function-local instance, so SetExportOpener replaces the opener that every later export
// uses.
std::function<void(const QString&)>& opener() {
    static std::function<void(const QString&)> f = [](const QString& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    return f;
}

// The title row is shaded as the grid's header is.
const QColor kTitleFill(0xDD, 0xDD, 0xDD);

// The columns a sheet shows: column 0 and every column with a width.
QList<int> shownColumns(const GridModel& grid) {
    QList<int> cols;
    for (int c = 0; c < grid.colCount(); ++c)
        if (grid.columnWidth(c) > 0) cols << c;
    return cols;
}

// The three explicit alignments map one to one. Default, or any other value, becomes General.
XlsWriter::Align xlsAlign(GridModel::Align a) {
    switch (a) {
    case GridModel::Align::Left: return XlsWriter::Align::Left;
    case GridModel::Align::Center: return XlsWriter::Align::Center;
    case GridModel::Align::Right: return XlsWriter::Align::Right;
    default: return XlsWriter::Align::General;
    }
}
} // namespace

void SetExportOpener(std::function<void(const QString&)> f) { opener() = std::move(f); }

// Each of the nine listed characters becomes '_'. For example, "a/b:c" gives "a_b_c".
QString SuggestedExportName(const QString& sheetName) {
    QString n = sheetName;
    for (QChar& c : n)
        if (QStringLiteral("*/\\<>?\":|").contains(c)) c = QLatin1Char('_');
    return n;
}

QString ExportFileName(const QString& chosen) {
    const QString name = TrimInput(chosen);
    // The suffix check ignores case and runs on the TrimInput result. "report.xlsx" stays as it
    // is, "report" becomes "report.XLS" and "report.csv" becomes "report.csv.XLS".
    if (name.right(4).toUpper() == QLatin1String(".XLS") || name.right(5).toUpper() == QLatin1String(".XLSX")) return name;
    return name + QStringLiteral(".XLS");
}

namespace {
// The title rows of an export over the shown columns: one, or two when the grid has title groups
// (a group's caption merged over its columns, the other titles merged over both rows). Merges are
// (shown column, row, columns, rows).
struct ExportTitle {
    QList<QStringList> rows;
    QList<QRect> merges;
};

// Without title groups there is one title row taken from grid row 0 and no merges.
ExportTitle exportTitle(const GridModel& grid, const QList<int>& cols) {
    ExportTitle t;
    if (grid.titleGroups().isEmpty()) {
        QStringList row;
        for (int c : cols) row << grid.cell(c, 0);
        t.rows << row;
        return t;
    }
    QStringList top, bottom;
    for (int i = 0; i < cols.size(); ++i) {
        // A column outside every group keeps its title in the top row and an empty bottom cell,
        // merged down over both rows.
        const GridModel::TitleGroup* g = grid.titleGroupOf(cols[i]);
        if (!g) {
            top << grid.cell(cols[i], 0);
            bottom << QString();
            t.merges << QRect(i, 0, 1, 2);
            continue;
        }
        top << g->caption;
        bottom << grid.cell(cols[i], 0);
        // Adjacent shown columns of one group widen the merge begun at the group's first shown
        // column. For shown columns [0,2,3,4] with a group over 2..4, the merges are (0,0,1,2) and
        // (1,0,3,1).
        const bool continues = i > 0 && grid.titleGroupOf(cols[i - 1]) == g;
        if (continues) t.merges.last().setWidth(t.merges.last().width() + 1);
        else t.merges << QRect(i, 0, 1, 1);
    }
    t.rows << top << bottom;
    // A group over a single shown column needs no merge.
    t.merges.removeIf([](const QRect& r) { return r.width() == 1 && r.height() == 1; });
    return t;
}

// A cell's background as a sheet can show it: a gradient becomes the colour half way.
QColor exportFill(const GridModel& grid, int col, int row) {
    const QColor c = grid.color(col, row);
    const QColor end = grid.gradientEnd(col, row);
    // An invalid colour or gradient end returns the plain colour, which may itself be invalid. Two
    // valid colours are averaged per channel: (255,0,0) and (0,0,255) give (127,0,127).
    if (!c.isValid() || !end.isValid()) return c;
    return QColor((c.red() + end.red()) / 2, (c.green() + end.green()) / 2, (c.blue() + end.blue()) / 2);
}
} // namespace

void WriteGridXls(const GridModel& grid, const QString& fileName, const QString& sheetName) {
    const QList<int> cols = shownColumns(grid);
    const ExportTitle title = exportTitle(grid, cols);
    const int titleRows = int(title.rows.size());
    XlsWriter w;
    // A sheet of this format ends at 65,536 rows: longer grids continue on further sheets, each
    // with the title rows again.
    const int rowsPerSheet = XlsWriter::kMaxRows - titleRows;
    // Grid row 0 is the title row, so it is not counted as data.
    const int dataRows = grid.rowCountAll() - 1;
    // This is a ceiling division, with at least one sheet even with no data. With 100,000 data
    // rows, one title row and 65,536 rows per sheet, 65,535 rows fit per sheet, giving 2 sheets.
    // Sheet 2 takes grid rows 65,536 through 100,000.
    const int sheets = std::max(1, (dataRows + rowsPerSheet - 1) / rowsPerSheet);
    for (int s = 0; s < sheets; ++s) {
        // Later sheets take the first name as returned by XlsWriter::sheetName, cut to 26
        // characters, followed by "(2)", "(3)" and so on.
        w.addSheet(s == 0 ? sheetName : XlsWriter::sheetName(sheetName).left(26) + QStringLiteral("(%1)").arg(s + 1));
        for (int i = 0; i < cols.size(); ++i) w.setColumnWidth(i, grid.columnWidth(cols[i]));
        for (int t = 0; t < titleRows; ++t)
            for (int i = 0; i < cols.size() && i < XlsWriter::kMaxCols; ++i)
                w.writeString(t, i, title.rows[t][i], XlsWriter::Look{XlsWriter::Align::Center, true, kTitleFill});
        // A merge rectangle (x = column, y = row) becomes the first row, last row, first column
        // and last column.
        for (const QRect& m : title.merges) w.mergeCells(m.y(), m.y() + m.height() - 1, m.x(), m.x() + m.width() - 1);
        const int first = 1 + s * rowsPerSheet;
        const int last = std::min(dataRows, first + rowsPerSheet - 1);
        for (int r = first; r <= last; ++r) {
            // The first grid row of this sheet lands directly under the title rows.
            const int out = r - first + titleRows;
            for (int i = 0; i < cols.size() && i < XlsWriter::kMaxCols; ++i) {
                const int c = cols[i];
                // The row-number column is always centred, whatever its looks say.
                const XlsWriter::Align align = c == 0 ? XlsWriter::Align::Center : xlsAlign(grid.alignment(c, r));
                w.writeString(out, i, grid.cell(c, r), XlsWriter::Look{align, false, exportFill(grid, c, r)});
            }
        }
    }
    QString error;
    // The message from save() is carried in the thrown AppError.
    if (!w.save(fileName, &error)) throw AppError(error);
}

void WriteGridXlsx(const GridModel& grid, const QString& fileName, const QString& sheetName) {
    const QList<int> cols = shownColumns(grid);
    const ExportTitle title = exportTitle(grid, cols);
    const int titleRows = int(title.rows.size());
    // libxlsxwriter writes the file itself: write beside the target and rename into place, so a
    // failure never leaves half a workbook under the real name.
    const QFileInfo target(fileName);
    // The hidden ".name.part" file sits in the target's own directory, so the final rename never
    // crosses directories.
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go out as they are written
    options.tmpdir = nullptr;
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
    // If the workbook cannot be created, nothing has been written.
    if (!book) throw AppError(QStringLiteral("无法写入文件 %1。").arg(fileName));
    QString name = sheetName;
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    name = name.left(31);
    if (name.isEmpty()) name = QStringLiteral("Sheet1");
    const QByteArray sheetUtf8 = name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    // One format per look (alignment, bold, background); every cell has thin borders like the grid.
    QHash<quint64, lxw_format*> formats;
    auto formatFor = [&](GridModel::Align a, bool bold, const QColor& background) -> lxw_format* {
        // The key packs the alignment into bits 0–2, bold into bit 3 and the RGB into bits 4–27.
        // Bit 40 marks a valid background, so black (RGB 0) gets a different key from no
        // background.
        const quint64 key = quint64(a) | quint64(bold) << 3 |
                            (background.isValid() ? quint64(background.rgb() & 0xFFFFFF) << 4 | 1ull << 40 : 0);
        // Formats are created by the workbook, cached here and reused for every cell with the same
        // look.
        if (lxw_format* f = formats.value(key)) return f;
        lxw_format* f = workbook_add_format(book);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (bold) format_set_bold(f);
        switch (a) {
        case GridModel::Align::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case GridModel::Align::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
        case GridModel::Align::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        default: break;
        }
        if (background.isValid()) format_set_bg_color(f, lxw_color_t(background.rgb() & 0xFFFFFF));
        formats.insert(key, f);
        return f;
    };
    for (int i = 0; i < cols.size(); ++i)
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), grid.columnWidth(cols[i]) / 7.0, nullptr);
    auto put = [&](int r, int i, const QString& text, lxw_format* f) {
        // Empty text is written as a blank cell carrying the format, so the borders and fill still
        // show.
        if (text.isEmpty()) {
            worksheet_write_blank(sheet, lxw_row_t(r), lxw_col_t(i), f);
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(i), utf8.constData(), f);
    };
    lxw_format* titleFormat = formatFor(GridModel::Align::Center, true, kTitleFill);
    // In constant-memory mode a row is final once a later row is written, and a merge is refused
    // once its last row is: the first title row, its merges, the merges over both rows, then the
    // second row.
    for (int i = 0; i < cols.size(); ++i) put(0, i, title.rows[0][i], titleFormat);
    for (int pass = 1; pass <= 2; ++pass)
        for (const QRect& m : title.merges) {
            if (m.height() != pass) continue;
            // The merge writes the caption itself, taken from the title cell at its top-left
            // corner.
            const QByteArray utf8 = title.rows[m.y()][m.x()].toUtf8();
            worksheet_merge_range(sheet, lxw_row_t(m.y()), lxw_col_t(m.x()), lxw_row_t(m.y() + m.height() - 1),
                                  lxw_col_t(m.x() + m.width() - 1), utf8.constData(), titleFormat);
        }
    for (int t = 1; t < titleRows; ++t)
        for (int i = 0; i < cols.size(); ++i) put(t, i, title.rows[t][i], titleFormat);
    // Only one sheet is written here, so data rows beyond the format's row limit minus the title
    // rows are not written.
    const int rows = std::min(grid.rowCountAll() - 1, int(LXW_ROW_MAX) - titleRows);
    for (int r = 1; r <= rows; ++r) {
        for (int i = 0; i < cols.size(); ++i) {
            const int c = cols[i];
            // The row-number column is centred, as in the .xls writer.
            lxw_format* f = c == 0 ? formatFor(GridModel::Align::Center, false, exportFill(grid, c, r))
                                   : formatFor(grid.alignment(c, r), false, exportFill(grid, c, r));
            put(r - 1 + titleRows, i, grid.cell(c, r), f);
        }
    }
    // workbook_close writes the file to the temporary name. On failure the partial file is removed
    // and the library's message is reported.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        throw AppError(QStringLiteral("无法写入文件 %1：%2").arg(fileName, QString::fromUtf8(lxw_strerror(err))));
    }
    // Only a complete workbook is moved under the requested name. If the rename fails, the
    // temporary file is deleted.
    if (std::rename(tempName.constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(temp);
        throw AppError(QStringLiteral("无法写入文件 %1。").arg(fileName));
    }
}

void WriteGridCsv(const GridModel& grid, const QString& fileName) {
    QList<int> cols = shownColumns(grid);
    // The row-number column is never written to CSV.
    cols.removeAll(0);
    QStringList titles;
    for (int c : cols) {
        const GridModel::TitleGroup* g = grid.titleGroupOf(c);
        // The caption is joined directly before the title: "Q1" and "Sales" give "Q1Sales".
        titles << (g ? g->caption + grid.cell(c, 0) : grid.cell(c, 0));
    }
    // Lines end in LF only, and every line goes through CsvLine quoting.
    QByteArray out = CsvLine(titles).toUtf8() + '\n';
    // This runs through every row below the titles, the footer row included.
    for (int r = 1; r < grid.rowCountAll(); ++r) {
        QStringList fields;
        for (int c : cols) fields << grid.cell(c, r);
        out += CsvLine(fields).toUtf8() + '\n';
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, after every
    // byte has been written.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw AppError(QStringLiteral("无法写入文件 %1：%2").arg(fileName, f.errorString()));
}

void WriteGridFile(const GridModel& grid, const QString& fileName, const QString& sheetName) {
    // The extension is compared in lower case, so "Data.CSV" is written as CSV.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("csv")) WriteGridCsv(grid, fileName);
    else if (suffix == QLatin1String("xlsx")) WriteGridXlsx(grid, fileName, sheetName);
    else if (suffix == QLatin1String("xls")) WriteGridXls(grid, fileName, sheetName);
    else throw AppError(QStringLiteral("输出文件 %1 的扩展名必须是 .csv、.xlsx 或 .xls。").arg(fileName));
}

bool ExportGridToXls(const GridModel& grid, TSAVEGRID& save, QObject* owner) {
    Q_UNUSED(owner);
    // The dialog opens only when no file name was given. It starts in the program folder, or the
    // home directory if that is empty.
    if (TrimInput(save.FileName).isEmpty()) {
        QString dir = SysParas().ProgramFolder;
        if (dir.isEmpty()) dir = QDir::homePath();
        const QString suggestion = QDir(dir).filePath(SuggestedExportName(save.SheetName));
        const QString chosen = Messages().saveFileName(
            QStringLiteral("保存"), suggestion,
            QStringLiteral("Excel文件（*.XLS） (*.XLS *.xls);;Excel 2007 工作簿（*.xlsx） (*.xlsx *.XLSX)"));
        // A cancelled dialog is the only case that returns false.
        if (chosen.isEmpty()) return false;
        save.FileName = chosen;
    }
    save.FileName = ExportFileName(save.FileName);
    // Declining the overwrite still returns true, with nothing written.
    if (QFileInfo::exists(save.FileName) &&
        !Messages().question(QStringLiteral("File %1 文件已经存在，是否覆盖文件 ?").arg(save.FileName)))
        return true;
    // The result of RunGuarded decides whether the file is opened afterwards.
    const bool ok = RunGuarded([&] {
        // Any name not ending in .XLSX, in any case, goes to the legacy writer.
        if (save.FileName.right(5).toUpper() == QLatin1String(".XLSX"))
            WriteGridXlsx(grid, save.FileName, save.SheetName);
        else
            WriteGridXls(grid, save.FileName, save.SheetName);
    });
    // An empty opener function is skipped.
    if (ok && opener()) opener()(save.FileName);
    return true;
}
