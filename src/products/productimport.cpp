#include "products/productimport.h"

#include "common/gridmodel.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/transaction.h"
#include "products/productlogic.h"

#include <QBrush>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

QVariant ImportGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        const QColor c = color(0, section + 1);
        if (c.isValid() && c != QColor(Qt::white))
            return role == Qt::BackgroundRole ? QVariant(QBrush(c)) : QVariant(QBrush(Qt::white));
    }
    return GridModel::headerData(section, orientation, role);
}

void SetImportTitles(GridModel& grid) {
    if (grid.colCount() < 5) grid.setColCount(5);
    const char* titles[] = {"产品名称", "型号", "规格", "计量单位"};
    for (int c = 1; c <= 4; ++c) grid.setCell(c, 0, QString::fromUtf8(titles[c - 1]));
}

void FillImportGrid(GridModel& grid, const SheetRows& rows) {
    int width = 0;
    for (const QStringList& r : rows) width = std::max(width, int(r.size()));
    std::vector<bool> colUsed(size_t(width), false);
    std::vector<int> keptRows;
    for (int r = 0; r < int(rows.size()); ++r) {
        bool any = false;
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            if (!TrimInput(rows[size_t(r)][c]).isEmpty()) {
                any = true;
                colUsed[size_t(c)] = true;
            }
        if (any) keptRows.push_back(r);
    }
    std::vector<int> keptCols;
    for (int c = 0; c < width; ++c)
        if (colUsed[size_t(c)]) keptCols.push_back(c);
    const int cols = std::max(int(keptCols.size()), 4) + 1;
    std::vector<QStringList> out;
    out.push_back(QStringList(cols));
    for (int r : keptRows) {
        QStringList row(cols);
        row[0] = QString::number(qsizetype(out.size()));
        const QStringList& src = rows[size_t(r)];
        for (int i = 0; i < int(keptCols.size()); ++i) row[i + 1] = src.value(keptCols[size_t(i)]);
        out.push_back(std::move(row));
    }
    if (out.size() == 1) out.push_back(QStringList(cols));
    grid.assignRows(cols, std::move(out));
    grid.setColumnWidth(0, 35);
    for (int c = 1; c < cols; ++c) {
        grid.setColumnWidth(c, 110);
        grid.setAlignment(c, 0, GridModel::Align::Center);
    }
    grid.setColumnAlignment(0, GridModel::Align::Center);
    SetImportTitles(grid);
}

void DeleteImportRows(GridModel& grid, int first, int last) {
    const int dataRows = grid.rowCountAll() - 1;
    first = std::max(first, 1);
    last = std::min(last, dataRows);
    if (first > last) return;
    if (dataRows <= 1 || (first == 1 && last == dataRows)) {
        grid.removeRowsAt(2, dataRows - 1);
        for (int c = 0; c < grid.colCount(); ++c) grid.setCell(c, 1, QString());
        return;
    }
    grid.removeRowsAt(first, last - first + 1);
    grid.renumberRows();
}

void DeleteImportColumns(GridModel& grid, int first, int last) {
    const int dataCols = grid.colCount() - 1;
    first = std::max(first, 1);
    last = std::min(last, dataCols);
    if (first > last) return;
    const int rows = grid.rowCountAll();
    std::vector<QStringList> out;
    out.reserve(size_t(rows));
    const bool all = dataCols <= 1 || (first == 1 && last == dataCols);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < grid.colCount(); ++c)
            if (c == 0 || (!all && (c < first || c > last))) row << grid.cell(c, r);
        if (all) row << QString();
        // The four titles stay, so the grid keeps at least five columns.
        while (row.size() < 5) row << QString();
        out.push_back(std::move(row));
    }
    const int cols = int(out.front().size());
    grid.assignRows(cols, std::move(out));
    grid.setColumnWidth(0, 35);
    for (int c = 1; c < cols; ++c) {
        grid.setColumnWidth(c, 110);
        grid.setAlignment(c, 0, GridModel::Align::Center);
    }
    for (int c = 1; c < cols; ++c) grid.setCell(c, 0, QString());
    SetImportTitles(grid);
}

QList<int> CheckImportRows(TfrmData& data, const GridModel& grid, const std::function<void(int)>& progress) {
    // One pass over the catalogue instead of one lookup per sheet row.
    QSet<QString> existing;
    {
        QSqlQuery q = data.exec(QStringLiteral("select FXinghao||FGuige from cqproduct"));
        while (q.next()) existing.insert(UpperLatin(q.value(0).toString()));
    }
    QList<int> bad;
    for (int r = 1; r < grid.rowCountAll(); ++r) {
        if (TrimInput(grid.cell(1, r)).isEmpty() ||
            existing.contains(UpperLatin(TrimInput(grid.cell(2, r)) + TrimInput(grid.cell(3, r)))))
            bad << r;
        if (progress) progress(r);
    }
    return bad;
}

int ImportGridRows(TfrmData& data, const GridModel& grid, int classId, const std::function<void(int)>& progress) {
    Transaction t(data);
    int id = NextModelId(data);
    int index = NextProductIndex(data, classId);
    // One prepared statement for all rows: preparing per row would cost as much as the inserts.
    QSqlQuery q = data.prepare(
        QStringLiteral("insert into cqproduct(FModelID,FClassID,FName,FXinghao,FGuige,FUnit,FIndex) values(?,?,?,?,?,?,?)"));
    int count = 0;
    for (int r = 1; r < grid.rowCountAll(); ++r) {
        QVariantList binds{id, classId};
        for (int c = 1; c <= 4; ++c) {
            // An empty cell is stored as an empty text, not as NULL.
            const QString v = TrimInput(grid.cell(c, r));
            binds << (v.isNull() ? QStringLiteral("") : v);
        }
        binds << index;
        data.execPrepared(q, binds);
        ++id;
        ++index;
        ++count;
        if (progress) progress(r);
    }
    t.commit();
    return count;
}
