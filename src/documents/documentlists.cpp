/*
 * Builds the drop-down lists. ListOf runs a statement and keeps the non-blank texts of its first
 * column. DistinctValues writes a grouped query over one table. The factories wrap these in
 * lambdas that capture a field or table name, so the query runs again each time an editor opens
 * and reads the model's data, kind and current line. ProductLineColumns puts them together as the
 * seven product columns.
 */
#include "documents/documentlists.h"

#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentmodel.h"

#include <QSqlQuery>

QStringList ListOf(TfrmData& data, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = data.exec(sql, binds);
    QStringList out;
    while (q.next()) {
        const QString v = fieldText(q.value(0));
        // A blank value is tested after trimming but kept as read.
        if (!v.trimmed().isEmpty()) out << v;
    }
    return out;
}

std::function<QStringList(const DocumentModel&, int)> ProductColumnList(const QString& field) {
    return [field](const DocumentModel& m, int row) {
        // The source is chosen on every call, so a change of the parameter shows at the next
        // opening.
        const QString table = m.paras().SaleBillColumnSource == QLatin1String("2") ? m.kind().table : QStringLiteral("cqproduct");
        // Only the spec column is narrowed. Name and model list every distinct value of the table.
        if (FieldKey(field) != FieldKey(m.kind().specField)) return DistinctValues(m.data(), table, field);
        const QString model = m.cell(m.kind().modelField, row);
        if (model.isEmpty()) return QStringList();
        // The filter column is "fxinghao" itself, not kind.modelField.
        return DistinctValues(m.data(), table, field, QStringLiteral("fxinghao"), model);
    };
}

std::function<QStringList(const DocumentModel&, int)> AuxiliaryList(const QString& table) {
    // The table name goes into the statement as text, and the row argument is ignored.
    return [table](const DocumentModel& m, int) { return ListOf(m.data(), "select FName from " + table + " order by FItemID"); };
}

QStringList DistinctValues(TfrmData& data, const QString& table, const QString& field, const QString& whereField,
                           const QString& whereValue) {
    const QString key = FoldedSql(field);
    // Grouping on the folded key gives one row for each spelling that differs only in case or end
    // spaces. min(trim(...)) picks that group's least spelling, and the list is sorted on the same
    // key.
    QString sql = "select min(trim(" + field + ")) from " + table;
    QVariantList binds;
    if (!whereField.isEmpty()) {
        sql += " where " + FoldedMatch(whereField);
        // The value is bound, and FoldedMatch compares it the same folded way.
        binds << whereValue;
    }
    return ListOf(data, sql + " group by " + key + " order by " + key, binds);
}

std::function<QStringList(const DocumentModel&, int)> DistinctLineList(const QString& field) {
    return [field](const DocumentModel& m, int) { return DistinctValues(m.data(), m.kind().table, field); };
}

std::function<QStringList(const DocumentModel&)> DistinctHeaderList(const QString& field) {
    return [field](const DocumentModel& m) { return DistinctValues(m.data(), m.kind().table, field); };
}

QStringList CustomerNames(TfrmData& data) {
    // Only rows with a parent and not hidden. distinct drops a name listed twice.
    return ListOf(data, QStringLiteral("select distinct FName from picuslink where FParentID<>0 and FHide=0 order by FName"));
}

std::function<QStringList(const DocumentModel&)> CustomerList() {
    return [](const DocumentModel& m) { return CustomerNames(m.data()); };
}

QList<DocumentColumn> ProductLineColumns() {
    using Editor = DocumentColumn::Editor;
    using Align = GridModel::Align;
    // This order must match the grid settings, or the DocumentColumns constructor throws.
    return {
        LineColumn("FName", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FName"))),
        LineColumn("FXinghao", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FXinghao"))),
        LineColumn("FGuige", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FGuige"))),
        LineColumn("FColor", Editor::ListFree, Align::Default, DocumentMask::None, AuxiliaryList(QStringLiteral("cqColor"))),
        LineColumn("FPack", Editor::ListFree, Align::Default, DocumentMask::None, AuxiliaryList(QStringLiteral("cqPack"))),
        LineColumn("FQty", Editor::Number, Align::Right, DocumentMask::Qty),
        LineColumn("FUnit", Editor::ListFree, Align::Center, DocumentMask::None, AuxiliaryList(QStringLiteral("cqUnit"))),
    };
}
