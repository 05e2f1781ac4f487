/*
 * Supplies the column, field and print-variable lists that document kinds such as the sale bill
 * build on. Each function returns a new list, which the caller then extends with its own entries.
 * The product columns begin with the internal number, the entry number and the code, followed by
 * the common product columns.
 */
#include "sales/saleslines.h"

#include "documents/documentlists.h"

namespace {
using Editor = DocumentColumn::Editor;
using Align = GridModel::Align;
} // namespace

QList<DocumentColumn> SalesProductColumns() {
    // Both numbers have no editor, so the clerk cannot type them in the grid.
    QList<DocumentColumn> columns = {LineColumn("FInterID", Editor::None), LineColumn("FEntryID", Editor::None),
                                     LineColumn("FBianma", Editor::Text)};
    return columns << ProductLineColumns();
}

QList<DocumentColumn> SalesTrailingColumns() {
    // fcompany offers, as its drop-down, the distinct values already used in that line field.
    return {LineColumn("fcompany", Editor::ListFree, Align::Default, DocumentMask::None, DistinctLineList(QStringLiteral("fcompany"))),
            LineColumn("FDescription", Editor::Text)};
}

QList<QPair<QString, QString>> SalesProductFields() {
    // Every pair names the same field on both sides except the price, where FPrice is paired with
    // FFactoryPrice.
    return {{QStringLiteral("FBianma"), QStringLiteral("FBianma")}, {QStringLiteral("FName"), QStringLiteral("FName")},
            {QStringLiteral("FXinghao"), QStringLiteral("FXinghao")}, {QStringLiteral("FGuige"), QStringLiteral("FGuige")},
            {QStringLiteral("FUnit"), QStringLiteral("FUnit")},       {QStringLiteral("FPrice"), QStringLiteral("FFactoryPrice")}};
}

QList<DocumentHeaderField> SalesPeopleHeader() {
    using OnNew = DocumentHeaderField::OnNew;
    // The three people fields are cleared for a new document, and each offers the distinct values
    // used before in that header field.
    return {HeaderField("fzhidan", OnNew::Clear, DistinctHeaderList(QStringLiteral("fzhidan"))),
            HeaderField("fjingshou", OnNew::Clear, DistinctHeaderList(QStringLiteral("fjingshou"))),
            HeaderField("fyewuyuan", OnNew::Clear, DistinctHeaderList(QStringLiteral("fyewuyuan")))};
}

QString SalesLinePrintSql(const QString& table) {
    // The aliases are the field names the print template sees; one placeholder takes the internal
    // number, and lines come in entry order.
    return "select FInterID as 内码,FEntryID as 行号,FBianma as 编码,FName as 产品名称,FXinghao as 型号,"
           "FGuige as 规格,FQty as 数量,FPrice as 价格,FUnit as 单位,FAmount as 金额,FColor as 颜色,"
           "FPack as 包装,FDescription as 行备注 from " + table + " where FInterID=? order by FEntryID asc";
}

QList<QPair<QString, QString>> SalesHeaderVariables() {
    // Each pair is a print variable name and the header field it reads.
    return {{QStringLiteral("客户"), QStringLiteral("fcs")},        {QStringLiteral("合同号"), QStringLiteral("fcontractno")},
            {QStringLiteral("送货地址"), QStringLiteral("faddress")}, {QStringLiteral("车牌"), QStringLiteral("fchepai")},
            {QStringLiteral("备注"), QStringLiteral("fmemo")},       {QStringLiteral("单号"), QStringLiteral("fbillno")},
            {QStringLiteral("日期"), QStringLiteral("FDate")}};
}

QList<QPair<QString, QString>> SalesPeopleVariables() {
    // saleBillVariables appends these to the header variables.
    return {{QStringLiteral("制单"), QStringLiteral("fzhidan")},
            {QStringLiteral("经手"), QStringLiteral("fjingshou")},
            {QStringLiteral("业务员"), QStringLiteral("fyewuyuan")}};
}
