/*
 * Turns a report grid into a printed page through the template print runtime. GridPrintDescription
 * writes the layout as description text, and WriteGridPrintTemplate compiles it with
 * BuildTemplate. It then splits grouped titles onto two lines and saves the result under a
 * temporary .ept name. GridPrintRows copies the grid's rows into a dataset whose field C<n> is
 * grid column n, which matches the #RQ.C<n> cells of the detail line. RenderGridPdf runs these
 * steps in order, binds the dataset as "rq", renders the PDF and deletes the temporary template,
 * whether or not rendering succeeded.
 */
#include "reports/gridprint.h"

#include "common/gridmodel.h"
#include "print/dataset.h"
#include "print/defaulttemplates.h"
#include "print/eptfile.h"
#include "print/reportmodel.h"
#include "print/reportruntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
// Printable width of landscape A4 with 10 mm side margins, in template pixels.
constexpr int kPageWidth = 1047;

// Column 0 is never printed. A column whose width is 0 is hidden in the grid and is left off the
// page too.
QList<int> shownColumns(const GridModel& grid) {
    QList<int> cols;
    for (int c = 1; c < grid.colCount(); ++c)
        if (grid.columnWidth(c) > 0) cols << c;
    return cols;
}

const char* align(GridModel::Align a) {
    switch (a) {
    case GridModel::Align::Center: return "center";
    case GridModel::Align::Right: return "right";
    default: return "left";
    }
}

// A text the description language takes as it stands: one line, and no leading marker that the
// runtime would read as a field or a variable.
QString literal(QString t) {
    // A description line cannot hold a line break, so breaks become spaces. A leading space keeps
    // a text starting with a marker from being read as a field or a variable.
    t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char('`')) || t.startsWith(QLatin1Char('@')))
        t.prepend(QLatin1Char(' '));
    return t;
}
} // namespace

QString GridPrintDescription(const GridModel& grid, const QString& title, const QStringList& notes) {
    const QList<int> cols = shownColumns(grid);
    int total = 0;
    for (int c : cols) total += grid.columnWidth(c);
    QList<int> widths;
    int used = 0;
    for (int i = 0; i < cols.size(); ++i) {
        // Widths scale to the page, and the last column takes whatever is left so the row is
        // exactly kPageWidth wide. For grid widths 100 and 300, the total is 400, the first gets
        // 100*1047/400 = 261 and the last gets 1047-261 = 786. qMax(16, ...) keeps narrow columns
        // readable, and qMax(1, total) avoids a division by zero.
        const int w = i + 1 == cols.size() ? kPageWidth - used : qMax(16, grid.columnWidth(cols[i]) * kPageWidth / qMax(1, total));
        widths << w;
        used += w;
    }
    QString d = QStringLiteral("page paper=A4 orientation=landscape margins=10,10,10,10 font=宋体 size=9\n"
                               "row height=34 noborder\n  cell * align=center size=15 bold text=%1\n")
                    .arg(literal(title));
    for (const QString& n : notes) d += QStringLiteral("row height=20 noborder\n  cell * text=%1\n").arg(literal(n));
    d += QStringLiteral("row height=6 noborder\n  cell * text=\n");
    d += QStringLiteral("row height=30 align=center bold back=EEEEEE\n");
    for (int i = 0; i < cols.size(); ++i) {
        const GridModel::TitleGroup* g = grid.titleGroupOf(cols[i]);
        // Here a grouped title is written as "group caption" + space + caption, since the line
        // cannot break. WriteGridPrintTemplate swaps this for the two-line form after compiling.
        const QString caption = g ? g->caption + QLatin1Char(' ') + grid.cell(cols[i], 0) : grid.cell(cols[i], 0);
        d += QStringLiteral("  cell %1 text=%2\n").arg(widths[i]).arg(literal(caption));
    }
    d += QStringLiteral("row height=20\n");
    for (int i = 0; i < cols.size(); ++i)
        d += QStringLiteral("  cell %1 align=%2 text=#RQ.C%3\n")
                 .arg(widths[i])
                 .arg(QLatin1String(align(grid.columnAlignment(cols[i]))))
                 .arg(cols[i]);
    d += QStringLiteral("row height=24 noborder\n  cell * align=center text=`PAGENUM/\n");
    return d;
}

std::unique_ptr<MemoryDataset> GridPrintRows(const GridModel& grid) {
    QStringList fields;
    for (int c = 0; c < grid.colCount(); ++c) fields << QStringLiteral("C%1").arg(c);
    QList<QVariantList> rows;
    // Row 0 holds the column titles and is skipped. A row is kept only if some cell from column 1
    // on has text, because column 0 is not printed.
    for (int r = 1; r < grid.rowCountAll(); ++r) {
        QVariantList row;
        bool any = false;
        for (int c = 0; c < grid.colCount(); ++c) {
            const QString t = grid.cell(c, r);
            any = any || (c > 0 && !t.isEmpty());
            row << t;
        }
        if (any) rows << row;
    }
    return std::make_unique<MemoryDataset>(fields, rows);
}

QString WriteGridPrintTemplate(const GridModel& grid, const QString& title, const QStringList& notes,
                               const QString& folder, QString* error) {
    QString why;
    const auto page = BuildTemplate(GridPrintDescription(grid, title, notes), &why);
    if (!page) {
        if (error) *error = why;
        return QString();
    }
    // A grouped title goes on two lines, the group's caption over the column's own, as the grid
    // shows it (a description line cannot hold a line break).
    const QList<int> cols = shownColumns(grid);
    const int titleLine = 2 + int(notes.size());
    // Titles are patched only when the compiled template has the expected line and one cell per
    // shown column. Otherwise the one-line captions stay as they are.
    if (titleLine < page->lines.size() && page->lines[titleLine]->cells.size() == cols.size())
        for (int i = 0; i < cols.size(); ++i)
            if (const GridModel::TitleGroup* g = grid.titleGroupOf(cols[i]))
                page->lines[titleLine]->cells[i]->text = g->caption + QLatin1Char('\n') + grid.cell(cols[i], 0);
    QDir().mkpath(folder);
    // QTemporaryFile picks a unique name in the folder. Auto-removal is off so the file outlives
    // this function, and RenderGridPdf deletes it after use.
    QTemporaryFile file(QDir(folder).absoluteFilePath(QStringLiteral("list-XXXXXX.ept")));
    file.setAutoRemove(false);
    if (!file.open()) {
        if (error) *error = QStringLiteral("无法在 %1 写入打印模板。").arg(folder);
        return QString();
    }
    const QString path = file.fileName();
    // The file is closed first because Ept::Save writes it again by path.
    file.close();
    if (!Ept::Save(path, *page)) {
        // A half-written template is deleted, so a failure leaves no file behind.
        QFile::remove(path);
        if (error) *error = QStringLiteral("无法写入打印模板 %1。").arg(path);
        return QString();
    }
    return path;
}

bool RenderGridPdf(const GridModel& grid, const QString& title, const QStringList& notes, const QString& pdfPath,
                   const QString& tempFolder, QString* error) {
    const QString path = WriteGridPrintTemplate(grid, title, notes, tempFolder, error);
    if (path.isEmpty()) return false;
    const auto rows = GridPrintRows(grid);
    bool ok = false;
    {
        TReportRunTime rt;
        rt.homeFolder = QFileInfo(tempFolder).absolutePath();
        if (rt.setReportFile(path)) {
            rt.SetDataset(QStringLiteral("rq"), rows.get());
            ok = rt.RenderPdf(pdfPath, error);
        } else if (error) {
            *error = QStringLiteral("无法打开打印模板 %1。").arg(path);
        }
    }
    QFile::remove(path);
    return ok;
}
