#include "common/listfill.h"

#include "common/gridmodel.h"
#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/rowreader.h"

ListRows ReadListRows(const ListSpec& spec, TfrmData& data) {
    ListRows rows;
    if (spec.fill) {
        spec.fill(data, rows);
    } else if (!spec.sql.isEmpty()) {
        RowReader reader(data, spec.sql, spec.binds);
        AppendQueryRows(spec, reader, rows);
    }
    for (ListRow& r : rows)
        if (r.cells.size() != spec.colCount()) r.cells.resize(spec.colCount());
    if (spec.rowRule) {
        ListRows kept;
        kept.reserve(rows.size());
        for (ListRow& r : rows)
            if (spec.rowRule(r)) kept.push_back(std::move(r));
        rows = std::move(kept);
    }
    return rows;
}

namespace {
QList<int> summedColumns(const ListSpec& spec) {
    QList<int> cols;
    for (int i = 0; i < spec.columns.size(); ++i)
        if (spec.columns[i].sum) cols << i + 1;
    return cols;
}

// Folded as the statements group (FoldedKeySql): rows whose key texts differ only in case or in
// spaces at either end belong to one group.
QString groupKey(const ListGrouping& g, const ListRow& row) {
    if (g.keyColumns.size() == 1) return FoldedText(row.cells.value(g.keyColumns.first()));
    QString key;
    // A separator no text holds, so that "AB"+"C" and "A"+"BC" stay two groups.
    for (int c : g.keyColumns) key += FoldedText(row.cells.value(c)) + QChar(0x1F);
    return key;
}

// Subtotal rows after every group; repeated columns blanked below a group's first row; row
// numbers are the rows' places in the grid, so they skip the subtotal rows.
// `values` holds each row's summed cells as numbers, row after row.
ListRows groupRows(const ListSpec& spec, ListRows&& rows, const QList<int>& sums, const std::vector<double>& values) {
    const ListGrouping& g = spec.grouping;
    const size_t n = size_t(sums.size());
    ListRows out;
    out.reserve(rows.size() + rows.size() / 2 + 1);
    // Each row's key once, before its repeated columns are blanked.
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const ListRow& r : rows) keys.push_back(groupKey(g, r));
    size_t i = 0;
    while (i < rows.size()) {
        const QString& key = keys[i];
        QList<double> totals(sums.size(), 0.0);
        bool first = true;
        for (; i < rows.size() && keys[i] == key; ++i) {
            ListRow& r = rows[i];
            for (size_t s = 0; s < n; ++s) totals[qsizetype(s)] += values[i * n + s];
            if (!first)
                for (int c = 1; c < spec.colCount(); ++c)
                    if (spec.columns[c - 1].repeated) r.cells[c].clear();
            first = false;
            r.cells[0] = RowNumberText(qsizetype(out.size()) + 1);
            out.push_back(std::move(r));
        }
        ListRow sub = spec.newRow();
        sub.color = g.color;
        if (g.labelColumn > 0 && g.labelColumn < spec.colCount()) sub.cells[g.labelColumn] = g.label;
        for (int s = 0; s < sums.size(); ++s) {
            const ListColumn& col = spec.columns[sums[s] - 1];
            const QString text = col.subtotalMask.isEmpty() ? FormatDecimals(totals[s], spec.footerDecimals)
                                                            : FormatMask(totals[s], col.subtotalMask);
            // A group that sums to nothing shows an empty cell, not 0.00.
            if (ListCellValue(text) != 0) sub.cells[sums[s]] = text;
        }
        out.push_back(std::move(sub));
    }
    return out;
}
} // namespace

void FillList(GridModel& grid, const ListSpec& spec, TfrmData& data) {
    ListRows rows = ReadListRows(spec, data);
    const int cols = spec.colCount();
    const QList<int> sums = summedColumns(spec);

    // The footer counts the data rows, before any subtotal row joins them. Each summed cell is read
    // once, for the footer and for its group.
    QList<double> totals(sums.size(), 0.0);
    std::vector<double> values;
    values.reserve(rows.size() * size_t(sums.size()));
    for (const ListRow& r : rows)
        for (int s = 0; s < sums.size(); ++s) {
            values.push_back(ListCellValue(r.cells[sums[s]]));
            totals[s] += values.back();
        }

    if (spec.grouping.active()) {
        rows = groupRows(spec, std::move(rows), sums, values);
    } else {
        for (size_t i = 0; i < rows.size(); ++i) rows[i].cells[0] = RowNumberText(qsizetype(i) + 1);
    }

    std::vector<QStringList> texts;
    texts.reserve(rows.size() + 3);
    QStringList title(cols);
    for (int c = 1; c < cols; ++c) title[c] = spec.columns[c - 1].title;
    texts.push_back(std::move(title));
    std::vector<GridModel::RowLook> looks;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].color.isValid()) looks.push_back({int(i) + 1, rows[i].color, rows[i].gradientTo});
        texts.push_back(rows[i].cells);
    }
    if (rows.empty()) texts.push_back(QStringList(cols)); // the grid always keeps one data row
    if (spec.footer) {
        QStringList footer(cols);
        if (spec.footerLabelColumn > 0 && spec.footerLabelColumn < cols) footer[spec.footerLabelColumn] = spec.footerLabel;
        for (int s = 0; s < sums.size(); ++s) footer[sums[s]] = FormatDecimals(totals[s], spec.footerDecimals);
        if (spec.footerRule) spec.footerRule(footer, rows);
        texts.push_back(std::move(footer));
    }

    grid.setFooterVisible(false);
    grid.setFooterSumColumns({});
    grid.assignRows(cols, std::move(texts), looks);
    for (int c = 1; c < cols; ++c) {
        const ListColumn& col = spec.columns[c - 1];
        grid.setAlignment(c, 0, GridModel::Align::Center);
        grid.setColumnWidth(c, col.width);
        grid.setColumnAlignment(c, col.align);
        grid.setColumnColor(c, col.color);
        // Masked and summed columns hold numbers: exports write them as numbers a sheet can add.
        if (!col.mask.isEmpty() || col.sum) grid.setColumnNumberMask(c, col.mask);
    }

    QList<GridModel::TitleGroup> groups;
    for (int c = 1; c < cols; ++c) {
        const QString& caption = spec.columns[c - 1].group;
        if (caption.isEmpty()) continue;
        if (!groups.isEmpty() && groups.last().caption == caption && groups.last().firstCol + groups.last().cols == c)
            ++groups.last().cols;
        else
            groups.append({c, 1, caption});
    }
    grid.setTitleGroups(groups);
    grid.setFooterVisible(spec.footer);
}
