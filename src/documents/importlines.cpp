/*
 * Lists the source documents' lines that still have quantity left to deliver, fills the pick
 * dialog's grid with them and reads back the lines the clerk checked. The spec's columns are
 * listed from grid column 1 onward, column 0 holding row numbers, so spec column c-1 is
 * ImportColumn c. Grouping adds a subtotal row with an empty INTERID after each document.
 * FillImportList and CheckedLines tell line rows from subtotal rows by that empty cell and by the
 * check box given only to line rows.
 */
#include "documents/importlines.h"

#include "common/gridmodel.h"
#include "common/listfill.h"
#include "data/frmdata.h"
#include "data/sysparas.h"

#include <QSet>

namespace {
// Quantities are floats: a line delivered in parts (0.1 + 0.2 of 0.3) can keep a remainder of a
// rounding error, which is no quantity left to deliver.
const char* const kLeft = "(fqty-coalesce(FOutQty,0))";
// The line counts only above this threshold, so a remainder of 1e-12 left by float sums is not
// offered again.
const char* const kSomethingLeft = "(fqty-coalesce(FOutQty,0))>0.000000001";
} // namespace

ListSpec ImportListSpec(const ImportSource& source, const TSysParas& paras, const QDate& from, const QDate& to,
                        const QString& customer) {
    using Align = GridModel::Align;
    ListSpec spec;
    spec.title = source.panelTitle.trimmed();
    ListColumn check(QStringLiteral("选择"), 40, Align::Center);
    ListColumn qty(QStringLiteral("数量"), 80, Align::Right, paras.QtyPrecision);
    qty.sum = true;
    qty.subtotalMask = paras.QtyPrecision;
    ListColumn left(QStringLiteral("未出数量"), 80, Align::Right, paras.QtyPrecision);
    left.sum = true;
    // The subtotal of what is left is shown with the price mask, as clerks know it.
    left.subtotalMask = paras.PricePrecision;
    // The two zero-width columns carry the ids the checked rows are read back by, and the third
    // selects '' as the check box column's cell.
    spec.columns = {ListColumn(QStringLiteral("INTERID"), 0), ListColumn(QStringLiteral("ENTRYID"), 0), check,
                    ListColumn(QStringLiteral("客户"), 150), ListColumn(QStringLiteral("日期"), 76),
                    ListColumn(QStringLiteral("单号"), 70), ListColumn(QStringLiteral("合同号"), 80),
                    ListColumn(QStringLiteral("型号"), 80), ListColumn(QStringLiteral("规格"), 80),
                    ListColumn(QStringLiteral("颜色"), 50), ListColumn(QStringLiteral("包装"), 50), qty,
                    ListColumn(QStringLiteral("单位"), 40, Align::Center), left};
    // The index is c-1 because the spec's list starts at grid column 1; this flags the customer
    // through contract number columns as repeated.
    for (int c = ImportCustomer; c <= ImportContract; ++c) spec.columns[c - 1].repeated = true;

    // Both dates are bound as 'yyyy-MM-dd' texts, and both ends of the range are included.
    spec.sql = "select FInterID,FEntryID,'',fcs,FDate,fbillno,fcontractno,fxinghao,fguige,fcolor,fpack,fqty,funit," +
               QString::fromLatin1(kLeft) + " as leftqty from " + source.table +
               " where FDate>=? and FDate<=? and " + QString::fromLatin1(kSomethingLeft);
    spec.binds = {from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd"))};
    // A line with an empty contract number is left out, and so is a NULL one, since NULL<>'' is
    // not true.
    if (source.contractsOnly) spec.sql += QStringLiteral(" and fcontractno<>''");
    // An empty customer lists lines of every customer; otherwise the name must match exactly.
    if (!customer.isEmpty()) {
        spec.sql += QStringLiteral(" and fcs=?");
        spec.binds << customer;
    }
    // This order keeps a document's lines together, which the per-document subtotals and the
    // upward bill-number search in CheckedLines depend on.
    spec.sql += QStringLiteral(" order by FInterID asc, FEntryID asc");

    spec.grouping = ListGrouping({ImportInterId}, ImportCustomer, QStringLiteral("本单小计"));
    spec.footerLabelColumn = ImportCustomer;
    spec.footerLabel = QStringLiteral("所有合计");
    spec.footerDecimals = FooterDecimals({paras.QtyPrecision, paras.PricePrecision});
    return spec;
}

void FillImportList(GridModel& grid, const ListSpec& spec, TfrmData& data) {
    FillList(grid, spec, data);
    grid.setEditable(false);
    for (int r = 1; r <= grid.lastDataRow(); ++r) {
        // Subtotal rows have an empty INTERID, get no check box and have their label centred.
        if (!grid.cell(ImportInterId, r).isEmpty()) grid.setCheckBox(ImportCheck, r, true, false);
        else grid.setAlignment(ImportCustomer, r, GridModel::Align::Center);  // 本单小计
    }
    // The footer alignment is set only when the grid has a totals row.
    if (grid.footerRow() > 0) grid.setAlignment(ImportCustomer, grid.footerRow(), GridModel::Align::Center);
}

QList<PickedLine> CheckedLines(const GridModel& grid) {
    QList<PickedLine> out;
    for (int r = 1; r <= grid.lastDataRow(); ++r) {
        // Rows without a box, such as subtotals, and unchecked rows are passed over.
        if (!grid.hasCheckBox(ImportCheck, r) || !grid.isChecked(ImportCheck, r)) continue;
        PickedLine line;
        bool okInter = false, okEntry = false;
        line.interId = grid.cell(ImportInterId, r).trimmed().toInt(&okInter);
        line.entryId = grid.cell(ImportEntryId, r).trimmed().toInt(&okEntry);
        // A row whose ids do not parse as integers is left out rather than picked with id 0.
        if (!okInter || !okEntry) continue;
        // The bill number shows on a document's first line only.
        for (int up = r; up >= 1 && line.billNo.isEmpty(); --up)
            if (grid.cell(ImportInterId, up) == grid.cell(ImportInterId, r)) line.billNo = grid.cell(ImportBillNo, up);
        line.model = grid.cell(ImportModel, r);
        line.spec = grid.cell(ImportSpec, r);
        out << line;
    }
    return out;
}
