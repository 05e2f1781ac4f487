#include "common/gridsetting.h"

#include "common/gridmodel.h"
#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

QString GetGridFieldList(const QString& table, const QString& column, TfrmData& data) {
    QSqlQuery q = data.exec("select " + column + " from picxGridsetting where ftablename=? and fhide=0 order by findex asc",
                            {table});
    QStringList values;
    while (q.next()) values << fieldText(q.value(0));
    return values.join(QLatin1Char(','));
}

QString GetGridFieldList(const QString& table, const QString& column) { return GetGridFieldList(table, column, frmData()); }

namespace {
struct ColumnLayout {
    QString title;
    int width = 64;
    QString align;
};

QList<ColumnLayout> readLayout(TfrmData& data, const QString& table) {
    QSqlQuery q = data.exec("select fshowname, fwidth, falign from picxGridsetting where ftablename=? and fhide=0 "
                            "order by findex asc",
                            {table});
    QList<ColumnLayout> out;
    while (q.next()) {
        ColumnLayout c;
        c.title = fieldText(q.value(0));
        const QString w = fieldText(q.value(1)).trimmed();
        bool ok = false;
        c.width = w.toInt(&ok);
        if (!ok) throw AppError(QStringLiteral("表格设置中【%1】的宽度“%2”不是整数。").arg(c.title, w));
        c.align = fieldText(q.value(2)).trimmed();
        out << c;
    }
    return out;
}
} // namespace

void FillGridFromQuery(GridModel& grid, QSqlQuery& query, const QString& table, TfrmData& data,
                       const QHash<QString, QString>& masks) {
    const QList<ColumnLayout> layout = readLayout(data, table);
    const int fields = query.record().count();
    const int cols = int(layout.size()) + 1;
    const int copy = std::min(fields, cols - 1);
    std::vector<QString> maskOf(std::max(copy, 0));
    for (int j = 0; j < copy && !masks.isEmpty(); ++j) maskOf[j] = masks.value(query.record().fieldName(j).toLower());

    std::vector<QStringList> rows;
    QStringList title(cols);
    for (int i = 0; i < layout.size(); ++i) title[i + 1] = layout[i].title;
    rows.push_back(std::move(title));
    while (query.next()) {
        QStringList row(cols);
        row[0] = QString::number(qsizetype(rows.size()));
        for (int j = 0; j < copy; ++j) {
            const QVariant v = query.value(j);
            QString& cell = row[j + 1];
            cell = fieldText(v);
            if (!maskOf[j].isEmpty() && !TrimInput(cell).isEmpty()) {
                bool ok = false;
                const double d = ParseNumber(TrimInput(cell), &ok);
                if (ok) cell = FormatMask(d, maskOf[j]);
            }
        }
        rows.push_back(std::move(row));
    }
    if (rows.size() == 1) rows.push_back(QStringList(cols)); // one empty data row, no number

    const bool footer = grid.footerVisible();
    grid.setFooterVisible(false);
    grid.assignRows(cols, std::move(rows));
    for (int c = 1; c < cols; ++c) grid.setAlignment(c, 0, GridModel::Align::Center);
    grid.setColumnWidth(0, grid.columnWidth(0));
    for (int i = 0; i < layout.size(); ++i) {
        grid.setColumnWidth(i + 1, layout[i].width);
        const QString& a = layout[i].align;
        GridModel::Align align = GridModel::Align::Default;
        if (a == QLatin1String("-1")) align = GridModel::Align::Left;
        else if (a == QLatin1String("0")) align = GridModel::Align::Center;
        else if (a == QLatin1String("1")) align = GridModel::Align::Right;
        grid.setColumnAlignment(i + 1, align);
    }
    if (footer) {
        grid.appendRow();
        grid.setFooterVisible(true);
        grid.updateFooter();
    }
}

void FillGridFromQuery(GridModel& grid, QSqlQuery& query, const QString& table) {
    FillGridFromQuery(grid, query, table, frmData());
}

int GridFieldColumn(const QString& table, const QString& field, TfrmData& data) {
    const QStringList fields = GetGridFieldList(table, QStringLiteral("ffieldname"), data).split(QLatin1Char(','));
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].trimmed().compare(field, Qt::CaseInsensitive) == 0) return i + 1;
    return -1;
}

QList<GridSettingRow> LoadGridSettingRows(TfrmData& data, const QString& table) {
    QSqlQuery q = data.exec("select fitemid, fshowname, fwidth from picxGridsetting where ftablename=? and fsethide=0 "
                            "order by findex",
                            {table});
    QList<GridSettingRow> rows;
    while (q.next()) rows << GridSettingRow{fieldText(q.value(0)), fieldText(q.value(1)), fieldText(q.value(2))};
    return rows;
}

QString SaveGridSettingRows(TfrmData& data, const QList<GridSettingRow>& rows, int* badRow) {
    for (int i = 0; i < rows.size(); ++i) {
        if (TrimInput(rows[i].itemId).isEmpty()) continue;
        if (TrimInput(rows[i].title).contains(QLatin1Char(','))) {
            if (badRow) *badRow = i;
            return QStringLiteral("标题【%1】中不能含有逗号“,”，请重新输入！").arg(TrimInput(rows[i].title));
        }
        const QString w = TrimInput(rows[i].width);
        bool ok = true;
        if (!w.isEmpty()) w.toInt(&ok);
        if (!ok || w.toInt() < 0) {
            if (badRow) *badRow = i;
            return QStringLiteral("宽度【%1】必须是正整数！").arg(w);
        }
    }
    Transaction t(data);
    for (const GridSettingRow& r : rows) {
        const QString id = TrimInput(r.itemId);
        if (id.isEmpty()) continue;
        const QString w = TrimInput(r.width);
        data.exec(QStringLiteral("update picxGridsetting set fwidth=? where fitemid=?"), {w.isEmpty() ? 0 : w.toInt(), id});
    }
    for (const GridSettingRow& r : rows) {
        const QString id = TrimInput(r.itemId);
        const QString title = TrimInput(r.title);
        if (id.isEmpty() || title.isEmpty()) continue;
        data.exec(QStringLiteral("update picxGridsetting set fshowname=? where fitemid=?"), {title, id});
    }
    t.commit();
    return QString();
}
