/*
 * Builds the two stock bill kinds from one template: makeStockKind turns the few values that
 * differ (StockDifferences) into a DocumentKind with shared header, columns, insert order and
 * print statement. Each accessor builds its kind once. While a cell is edited, stockCellRule keeps
 * quantities and prices from going negative; before a save, stockChecks requires a listed
 * warehouse and a positive quantity on every filled line. StockBillKindOf picks the kind of a
 * stored bill from its ftype. ImportSaleLines fills a bill from picked sale lines through the
 * shared picked-line readers.
 */
#include "stock/stockbillkind.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "documents/documentlists.h"
#include "documents/documentmodel.h"
#include "documents/documentprint.h"
#include "documents/pickedlines.h"
#include "sales/saleslines.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
using Editor = DocumentColumn::Editor;
using Align = GridModel::Align;
using OnNew = DocumentHeaderField::OnNew;

// What the two bills do not share.
struct StockDifferences {
    const char* id;
    int type;  // ftype written
    const char* caption;
    const char* counter;
    const char* exportTitle;
    const char* templateFile;
    // Set only for the out-stock bill, where it turns on the negated storage, the sale link and
    // the abs() print columns.
    bool out;
};

// Quantities and prices of a stock bill are amounts of goods moved: the direction is the kind of
// bill, never the sign typed. A negative in-stock quantity would be an issue in disguise, and an
// out-stock one (stored negated) a receipt that the bill then shows as an issue.
CellOutcome stockCellRule(DocumentModel& m, int col, int row, const QString& text) {
    const DocumentColumn* dc = m.columns().at(col);
    // Only columns that are numeric and edited as numbers get the sign rules; every other cell
    // goes straight to the standard rule.
    if (dc && dc->number && dc->editor == Editor::Number) {
        double v = 0;
        QString message;
        if (!DocumentModel::parseCellNumber(text, &v, &message, m.columnTitle(col))) return {false, false, message};
        // An empty quantity cell fails the typed test, so it is left for stockChecks at save; a
        // typed 0 or -3 is refused at once.
        const bool typed = !TrimInput(text).isEmpty();
        if (FieldKey(dc->field) == FieldKey(m.kind().qtyField) && typed && v <= 0)
            return {false, false, QStringLiteral("【%1】必须大于0！").arg(m.columnTitle(col))};
        // Other number-edited columns, such as price and amount, may be 0 but not negative; a text
        // that does not parse has already returned with the parser's message.
        if (v < 0) return {false, false, QStringLiteral("【%1】不能为负数！").arg(m.columnTitle(col))};
    }
    return m.standardCellRule(col, row, text);
}

DocumentCheck stockChecks(DocumentModel& m) {
    // The warehouse box offers only the warehouses of the list; a name that is not there (deleted
    // meanwhile, or set from elsewhere) would put goods where no stock query finds them.
    const QString stock = TrimInput(m.header(QStringLiteral("fstock")));
    // The trimmed header text is matched against trimmed warehouse names, so spaces at either end
    // do not matter.
    if (m.data().GetCount(QStringLiteral("cqstock"), QStringLiteral("FName"), QStringLiteral("where trim(FName)=?"), {stock}) == 0)
        return {QStringLiteral("必须选择【仓库】！"), QStringLiteral("fstock")};
    const int qtyCol = m.col(m.kind().qtyField);
    for (int r = 1; r <= m.lastRow(); ++r) {
        if (!m.isLineFilled(r)) continue;
        const QString typed = m.cellTrimmed(m.kind().qtyField, r);
        bool ok = typed.isEmpty();
        const double q = ok ? 0 : ParseNumber(typed, &ok);
        // A text that is no number is the shared check's to report.
        if (ok && q <= 0) return {QStringLiteral("第%1行【%2】必须大于0！").arg(r).arg(m.columnTitle(qtyCol)), QString()};
    }
    return {};
}

PrintVariables stockVariables(DocumentModel& m, bool out) {
    PrintVariables v;
    AddHeaderVariables(v, m,
                       {{QStringLiteral("仓库"), QStringLiteral("fstock")},
                        {QStringLiteral("部门"), QStringLiteral("fdepartment")},
                        {QStringLiteral("备注"), QStringLiteral("fmemo")},
                        {QStringLiteral("单号"), QStringLiteral("fbillno")},
                        {QStringLiteral("日期"), QStringLiteral("FDate")},
                        {QStringLiteral("制单"), QStringLiteral("fzhidan")},
                        {QStringLiteral("经手"), QStringLiteral("fjingshou")}});
    AddFirmVariables(v, m.data());
    AddTotalVariables(v, m, out);
    return v;
}

DocumentKind makeStockKind(const StockDifferences& d) {
    DocumentKind k;
    k.id = QString::fromLatin1(d.id);
    k.table = QStringLiteral("cqstockbill");
    k.counter = QString::fromUtf8(d.counter);
    k.numbersGuard = QStringLiteral("单据编号(进仓)");
    k.caption = QString::fromUtf8(d.caption);
    k.savedMessage = k.caption + QStringLiteral("保存成功。");
    k.exportTitle = QString::fromUtf8(d.exportTitle);
    k.name = k.exportTitle;
    k.settingsCaption = QStringLiteral("表格设置-") + k.exportTitle;
    k.templateFile = QString::fromUtf8(d.templateFile);

    // The warehouse box lists the cqstock names in FItemID order, and a new bill takes the first
    // of them.
    const auto warehouses = [](const DocumentModel& m) {
        return ListOf(m.data(), QStringLiteral("select FName from cqstock order by FItemID"));
    };
    k.header = {HeaderField("fstock", OnNew::FirstItem, warehouses),
                HeaderField("fdepartment", OnNew::Clear, DistinctHeaderList(QStringLiteral("fdepartment"))),
                HeaderField("FDate", OnNew::Today),
                HeaderField("fmemo", OnNew::Clear),
                HeaderField("fzhidan", OnNew::Clear, DistinctHeaderList(QStringLiteral("fzhidan"))),
                HeaderField("fjingshou", OnNew::Clear, DistinctHeaderList(QStringLiteral("fjingshou")))};
    // Index 2 is FDate in the list above, so reordering the header list must move this index with
    // it.
    k.header[2].date = true;
    k.required = {{QStringLiteral("fstock"), QStringLiteral("必须选择【仓库】！")}};

    // The links are numbers (an empty one is written 0) that only 引入 sets.
    const auto link = [](const char* f) {
        // Editor::None also keeps the links out of stockCellRule's sign checks, which only look at
        // Number-edited columns.
        DocumentColumn c = LineColumn(f, Editor::None);
        c.number = true;
        return c;
    };
    k.columns = {
        LineColumn("FInterID", Editor::None),
        LineColumn("FEntryID", Editor::None),
        LineColumn("ftype", Editor::None),
        LineColumn("FBianma", Editor::Text),
    };
    k.columns += ProductLineColumns();
    k.columns += {
        LineColumn("FPrice", Editor::Number, Align::Right, DocumentMask::Price),
        LineColumn("FAmount", Editor::Number, Align::Right, DocumentMask::Amount),
        LineColumn("FBatchNo", Editor::Text),
        LineColumn("FStockPlace", Editor::ListFree, Align::Default, DocumentMask::None, DistinctLineList(QStringLiteral("fstockplace"))),
        LineColumn("FDescription", Editor::Text),
        link("FSaleInterID"),
        link("FSaleEntryID"),
    };
    // Header and line fields are listed together because each stored row is one bill line carrying
    // the header fields as well.
    k.insertOrder = QStringLiteral("FInterID,FEntryID,ftype,fbillno,FDate,fdepartment,fstock,fzhidan,fjingshou,fmemo,"
                                   "fbianma,Fname,fxinghao,fguige,fqty,funit,fprice,famount,fcolor,fpack,fdescription,"
                                   "fbatchno,fstockplace,FSaleInterID,FSaleEntryID")
                        .split(QLatin1Char(','));
    // Every line written gets this ftype, 1 or 2, which StockBillKindOf and the bill list read
    // back.
    k.constants = {{QStringLiteral("ftype"), d.type}};
    if (d.out) {
        // The sign applies only to signedFields, so the price stays positive: 5 at 2.00 on an
        // out-stock bill is stored as FQty -5, FPrice 2.00, FAmount -10.
        k.sign = -1;
        k.signedFields = {QStringLiteral("FQty"), QStringLiteral("FAmount")};
        k.refersTo = {&SaleStockLink()};
    }
    k.productFields = SalesProductFields();
    k.enterColumns = {QStringLiteral("FBianma"), QStringLiteral("FName")};
    k.cellRule = stockCellRule;
    k.checks = stockChecks;
    // A stored -5 prints as 5, while in-stock lines are printed as stored.
    const QString qty = d.out ? QStringLiteral("abs(FQty)") : QStringLiteral("FQty");
    const QString amount = d.out ? QStringLiteral("abs(FAmount)") : QStringLiteral("FAmount");
    k.printSql = "select FInterID as 内码,FEntryID as 行号,FBianma as 编码,FName as 产品名称,FXinghao as 型号,FGuige as 规格," + qty +
                 " as 数量,FPrice as 价格,FUnit as 单位," + amount +
                 " as 金额,FBatchNo as 盘号,FStockPlace as 仓位,FColor as 颜色,FPack as 包装,FDescription as 行备注 "
                 "from cqstockbill where FInterID=? order by FEntryID asc";
    const bool out = d.out;
    // out is copied because d refers to a temporary built in the accessor's call, and the stored
    // lambda outlives it.
    k.printVariables = [out](DocumentModel& m) { return stockVariables(m, out); };
    return k;
}
} // namespace

const DocumentKind& InStockBillKind() {
    // Built on the first call and kept from then on; the values follow StockDifferences in order:
    // id, ftype, caption, counter, export title, template, out.
    static const DocumentKind kind = makeStockKind({"instock", 1, "产品进仓单", "单据编号(进仓)", "进仓单", "进仓单.ept", false});
    return kind;
}

const DocumentKind& OutStockBillKind() {
    static const DocumentKind kind = makeStockKind({"outstock", 2, "产品出仓单", "单据编号(出仓)", "出仓单", "出仓单.ept", true});
    return kind;
}

const DocumentKind* StockBillKindOf(TfrmData& data, int interId) {
    // Ordered by FEntryID so the first line gives the ftype; each line carries the kind's
    // constant.
    const QVariant type = data.scalar(QStringLiteral("select ftype from cqstockbill where FInterID=? order by FEntryID"), {interId});
    if (!type.isValid()) return nullptr;
    // Any ftype other than 2 is read as in-stock.
    return type.toInt() == 2 ? &OutStockBillKind() : &InStockBillKind();
}

QString ImportSaleLines(DocumentModel& bill, const QList<PickedLine>& saleLines) {
    QStringList skipped;
    const QList<PickedSourceLine> found = ReadPickedLines(bill.data(), QStringLiteral("cqsalebill"), QStringLiteral("送货单"),
                                                          QStringLiteral("已全部出仓"), saleLines, &skipped);
    // With nothing found, FillPickedLines is never called and the lines stay as they were; the
    // skipped text is returned either way.
    if (found.isEmpty()) return skipped.join(QLatin1Char('\n'));
    // Each pair is a bill column and the cqsalebill field copied into it.
    static const QList<QPair<const char*, const char*>> fields = {
        {"FBianma", "fbianma"}, {"FName", "fname"}, {"FXinghao", "fxinghao"}, {"FGuige", "fguige"},
        {"FColor", "fcolor"},   {"FPack", "fpack"}, {"FUnit", "funit"},       {"FDescription", "fdescription"}};
    // Each new line gets its source line's internal number and line number in the two link
    // columns.
    FillPickedLines(bill, found, fields, QStringLiteral("FSaleInterID"), QStringLiteral("FSaleEntryID"));
    return skipped.join(QLatin1Char('\n'));
}
