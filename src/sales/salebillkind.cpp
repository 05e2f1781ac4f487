/*
 * Defines the sale bill kind: header fields, line columns, insert order, links and the hooks the
 * shared document model calls. The hooks deal with the personal cost. cellRule proposes a cost
 * when a price is typed on a line without one. writeValue writes the price for an empty or "0"
 * cost when the setting is on, and afterSave puts the same text into the grid, so the grid matches
 * the row. The kind is built once in a function-local static; the file also supplies the drop-down
 * lists and the latest-cost lookup.
 */
#include "sales/salebillkind.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/documentmodel.h"
#include "documents/documentprint.h"
#include "sales/saleslines.h"

#include <QSqlQuery>

namespace {
using Editor = DocumentColumn::Editor;
using Align = GridModel::Align;

// With "送货单自动填写个人成本" on, a line saved without a personal cost (empty, or typed exactly
// "0") takes its price: the sale reports then show no invented profit for it. A zero typed in
// another form ("0.00") is the clerk's own figure and stays.
bool takesPriceAsCost(const DocumentModel& m, int row) {
    // With the setting off, the cost is written exactly as typed, even when empty.
    if (!TSysParas::isOn(m.paras().SaleBillFillsPersonalCost)) return false;
    const QString cost = m.cellTrimmed(QStringLiteral("FGRCB"), row);
    // Example with the setting on: a cost of "" or "0" takes the price, while "0.00" or "0.0" is
    // kept.
    return cost.isEmpty() || cost == QLatin1String("0");
}

QString priceText(const DocumentModel& m, int row) {
    const QString price = m.cellTrimmed(QStringLiteral("FPrice"), row);
    // An empty price counts as "0", so a line with neither a price nor a cost is written with cost
    // 0.
    return price.isEmpty() ? QStringLiteral("0") : price;
}

CellOutcome saleBillCellRule(DocumentModel& m, int col, int row, const QString& text) {
    // The standard rule runs first; the cost is only filled after it accepts an edit of the price
    // column, matched by its FieldKey in lowercase.
    const CellOutcome out = m.standardCellRule(col, row, text);
    if (!out.accepted || FieldKey(m.columns().field(col)) != QLatin1String("fprice")) return out;
    // A cost already present, typed or filled earlier, is never replaced by a later price change.
    if (!m.cellTrimmed(QStringLiteral("FGRCB"), row).isEmpty()) return out;
    // A price without a personal cost: the cost this model and spec last went out with, so the
    // profit of the line means something; the price itself when there is none.
    const QString model = m.cellTrimmed(QStringLiteral("FXinghao"), row), spec = m.cellTrimmed(QStringLiteral("FGuige"), row);
    // Both model and spec are needed for the lookup. A stored cost of 0 counts as none. Example: a
    // latest cost of 12.5 fills the cell as 12.5 under the price mask; no earlier line fills it
    // with the price cell's text as it stands.
    const double last = model.isEmpty() || spec.isEmpty() ? 0 : LatestSalePersonalCost(m.data(), model, spec);
    m.setCell(QStringLiteral("FGRCB"), row, last != 0 ? m.format(last, DocumentMask::Price) : m.cell(QStringLiteral("FPrice"), row));
    return out;
}

QVariant saleBillWriteValue(const DocumentModel& m, int row, const QString& field, const QVariant& value) {
    // Only FGRCB is replaced, using the same condition as afterSave; the price text is parsed, so
    // an empty price writes 0.
    if (FieldKey(field) == QLatin1String("fgrcb") && takesPriceAsCost(m, row)) return ParseNumber(priceText(m, row));
    return value;
}

// The grid shows what was written.
void saleBillAfterSave(DocumentModel& m, TfrmData&) {
    // Rows run from 1 to lastRow; only filled lines are touched, the same lines whose cost
    // writeValue replaced.
    for (int row = 1; row <= m.lastRow(); ++row)
        if (m.isLineFilled(row) && takesPriceAsCost(m, row)) m.setCell(QStringLiteral("FGRCB"), row, priceText(m, row));
}

PrintVariables saleBillVariables(DocumentModel& m) {
    PrintVariables out;
    // The people variables are appended to the header variables, so one call adds both; the
    // customer variables are looked up by the fcs header.
    AddHeaderVariables(out, m, SalesHeaderVariables() << SalesPeopleVariables());
    AddCustomerVariables(out, m.data(), m.header(QStringLiteral("fcs")));
    AddFirmVariables(out, m.data());
    AddTotalVariables(out, m);
    return out;
}

DocumentKind makeSaleBillKind() {
    DocumentKind k;
    k.id = QStringLiteral("salebill");
    k.table = QStringLiteral("cqsalebill");
    k.counter = QStringLiteral("单据编号");
    k.caption = QStringLiteral("销售(送货)单");
    k.savedMessage = QStringLiteral("销售(送货)单保存成功。");
    k.name = QStringLiteral("送货单");
    k.exportTitle = QStringLiteral("送货单");
    k.settingsCaption = QStringLiteral("表格设置-销售单");
    k.templateFile = QStringLiteral("销售单.ept");

    using OnNew = DocumentHeaderField::OnNew;
    // A new bill is dated today, and the field is marked as a date.
    DocumentHeaderField date = HeaderField("FDate", OnNew::Today);
    date.date = true;
    // The invoice state stays as chosen for the next bill: a clerk enters a run of bills alike.
    k.header = QList<DocumentHeaderField>{
                   HeaderField("fcs", OnNew::DefaultCustomer, CustomerList()),
                   HeaderField("fcontractno", OnNew::Clear, [](const DocumentModel& m) { return QuoteContractNumbers(m.data()); }),
                   HeaderField("finvoice", OnNew::Keep, [](const DocumentModel&) { return InvoiceStates(); }),
                   HeaderField("faddress", OnNew::Clear,
                               [](const DocumentModel& m) {
                                   // The list is built from the customer in the header at the time
                                   // it is asked for, so it follows a changed customer.
                                   return CustomerAddresses(m.data(), TrimInput(m.header(QStringLiteral("fcs"))));
                               }),
                   HeaderField("fchepai", OnNew::Clear), HeaderField("fmemo", OnNew::Clear), date}
               << SalesPeopleHeader();
    // Only the customer is required before saving.
    k.required = {{QStringLiteral("fcs"), QStringLiteral("必须输入【客户名称】！")}};

    // The quote link is stored as numbers (0 for a typed line) but shown as stored.
    DocumentColumn quoteInter = LineColumn("FQuoteInterID", Editor::None), quoteEntry = LineColumn("FQuoteEntryID", Editor::None);
    // Both quote-link columns are flagged as numbers but have no editor, so the clerk cannot type
    // them.
    quoteInter.number = quoteEntry.number = true;
    // Column order: the shared product columns, then price, amount, the trailing columns, the two
    // quote-link columns and the cost last.
    k.columns = SalesProductColumns();
    k.columns << LineColumn("FPrice", Editor::Number, Align::Right, DocumentMask::Price)
              << LineColumn("FAmount", Editor::Number, Align::Right, DocumentMask::Amount) << SalesTrailingColumns() << quoteInter
              << quoteEntry << LineColumn("FGRCB", Editor::Number, Align::Right, DocumentMask::Price);
    // The stored fields in the order the row is inserted, header fields included, split into a
    // list.
    k.insertOrder = QStringLiteral("FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,faddress,fchepai,fzhidan,fjingshou,"
                                   "fyewuyuan,fmemo,fbianma,Fname,fxinghao,fguige,fqty,funit,fprice,FGRCB,famount,fcolor,"
                                   "fpack,fcompany,fdescription,FQuoteInterID,FQuoteEntryID,finvoice")
                        .split(QLatin1Char(','));
    k.productFields = SalesProductFields();
    k.enterColumns = {QStringLiteral("FName"), QStringLiteral("FXinghao")};
    // The lines refer to quote lines, and out-stock lines refer to these lines through the two
    // links.
    k.refersTo = {&QuoteDeliveryLink()};
    k.referredBy = {&SaleStockLink()};
    // A receipt pays a bill by naming its number.
    k.namedBy = {{QStringLiteral("收款单"), QStringLiteral("cqsaleshoukuan"), QStringLiteral("foutstockno")}};
    k.cellRule = saleBillCellRule;
    k.writeValue = saleBillWriteValue;
    k.afterSave = saleBillAfterSave;
    k.printSql = SalesLinePrintSql(k.table);
    k.printVariables = saleBillVariables;
    // Price history: distinct date and price pairs for the same model and spec, newest first, with
    // both conditions built by FoldedMatch.
    k.priceHistorySql = "select distinct FDate,FPrice from cqsalebill where " + FoldedMatch("fxinghao") + " and " +
                        FoldedMatch("fguige") + " order by FDate desc";
    return k;
}
} // namespace

const DocumentKind& SaleBillKind() {
    static const DocumentKind kind = makeSaleBillKind();
    return kind;
}

// The two fixed states offered in the drop-down.
QStringList InvoiceStates() { return {QStringLiteral("出货已开票"), QStringLiteral("已出货没开票")}; }

QStringList CustomerAddresses(TfrmData& data, const QString& customer) {
    // An empty customer returns an empty list without running a query.
    if (customer.isEmpty()) return {};
    return ListOf(data, QStringLiteral("select distinct faddress from cqsalebill where fcs=? and faddress<>'' order by faddress"),
                  {customer});
}

QStringList QuoteContractNumbers(TfrmData& data) {
    return ListOf(data, QStringLiteral("select distinct fcontractno from cqsalequote where fcontractno<>'' order by fcontractno"));
}

double LatestSalePersonalCost(TfrmData& data, const QString& model, const QString& spec) {
    // The latest line is the one with the highest internal number, then the highest entry number,
    // for any customer.
    QSqlQuery q = data.exec("select FGRCB from cqsalebill where " + FoldedMatch("fxinghao") + " and " + FoldedMatch("fguige") +
                                " order by FInterID desc, FEntryID desc limit 1",
                            {model, spec});
    // With no matching line the result is 0, which saleBillCellRule reads as no cost.
    return q.next() ? q.value(0).toDouble() : 0;
}
