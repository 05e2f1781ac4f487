#include "stock/stockbillkind.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "documents/documentlists.h"
#include "documents/documentmodel.h"
#include "documents/documentprint.h"

#include <QSqlError>
#include <QSqlQuery>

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
    bool out;
};

// Quantities and prices of a stock bill are amounts of goods moved: the direction is the kind of
// bill, never the sign typed. A negative in-stock quantity would be an issue in disguise, and an
// out-stock one (stored negated) a receipt that the bill then shows as an issue.
CellOutcome stockCellRule(DocumentModel& m, int col, int row, const QString& text) {
    const DocumentColumn* dc = m.columns().at(col);
    if (dc && dc->number && dc->editor == Editor::Number) {
        double v = 0;
        QString message;
        if (!DocumentModel::parseCellNumber(text, &v, &message, m.columnTitle(col))) return {false, false, message};
        const bool typed = !TrimInput(text).isEmpty();
        if (FieldKey(dc->field) == FieldKey(m.kind().qtyField) && typed && v <= 0)
            return {false, false, QStringLiteral("【%1】必须大于0！").arg(m.columnTitle(col))};
        if (v < 0) return {false, false, QStringLiteral("【%1】不能为负数！").arg(m.columnTitle(col))};
    }
    return m.standardCellRule(col, row, text);
}

DocumentCheck stockChecks(DocumentModel& m) {
    // The warehouse box offers only the warehouses of the list; a name that is not there (deleted
    // meanwhile, or set from elsewhere) would put goods where no stock query finds them.
    const QString stock = TrimInput(m.header(QStringLiteral("fstock")));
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
    k.caption = QString::fromUtf8(d.caption);
    k.savedMessage = k.caption + QStringLiteral("保存成功。");
    k.exportTitle = QString::fromUtf8(d.exportTitle);
    k.settingsCaption = QStringLiteral("表格设置-") + k.exportTitle;
    k.templateFile = QString::fromUtf8(d.templateFile);

    const auto field = [](const char* f, OnNew onNew, std::function<QStringList(const DocumentModel&)> items = {}) {
        DocumentHeaderField h;
        h.field = QString::fromLatin1(f);
        h.onNew = onNew;
        h.items = std::move(items);
        return h;
    };
    const auto nonEmpty = [](const char* f) {
        const QString sql = QStringLiteral("select distinct %1 from cqstockbill where %1<>'' order by %1").arg(QString::fromLatin1(f));
        return [sql](const DocumentModel& m) { return ListOf(m.data(), sql); };
    };
    k.header = {field("fstock", OnNew::FirstItem,
                      [](const DocumentModel& m) { return ListOf(m.data(), QStringLiteral("select FName from cqstock order by FItemID")); }),
                field("fdepartment", OnNew::Clear, nonEmpty("fdepartment")),
                field("FDate", OnNew::Today),
                field("fmemo", OnNew::Clear),
                field("fzhidan", OnNew::Clear, nonEmpty("fzhidan")),
                field("fjingshou", OnNew::Clear, nonEmpty("fjingshou"))};
    k.header[2].date = true;
    k.required = {{QStringLiteral("fstock"), QStringLiteral("必须选择【仓库】！")}};

    const auto column = [](const char* f, Editor e, Align a = Align::Default, DocumentMask mask = DocumentMask::None,
                           std::function<QStringList(const DocumentModel&, int)> items = {}) {
        DocumentColumn c;
        c.field = QString::fromLatin1(f);
        c.editor = e;
        c.align = a;
        c.mask = mask;
        c.number = mask != DocumentMask::None;
        c.items = std::move(items);
        return c;
    };
    // The links are numbers (an empty one is written 0) that only 引入 sets.
    const auto link = [&](const char* f) {
        DocumentColumn c = column(f, Editor::None);
        c.number = true;
        return c;
    };
    k.columns = {
        column("FInterID", Editor::None),
        column("FEntryID", Editor::None),
        column("ftype", Editor::None),
        column("FBianma", Editor::Text),
        column("FName", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FName"))),
        column("FXinghao", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FXinghao"))),
        column("FGuige", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FGuige"))),
        column("FColor", Editor::ListFree, Align::Default, DocumentMask::None, AuxiliaryList(QStringLiteral("cqColor"))),
        column("FPack", Editor::ListFree, Align::Default, DocumentMask::None, AuxiliaryList(QStringLiteral("cqPack"))),
        column("FQty", Editor::Number, Align::Right, DocumentMask::Qty),
        column("FUnit", Editor::ListFree, Align::Center, DocumentMask::None, AuxiliaryList(QStringLiteral("cqUnit"))),
        column("FPrice", Editor::Number, Align::Right, DocumentMask::Price),
        column("FAmount", Editor::Number, Align::Right, DocumentMask::Amount),
        column("FBatchNo", Editor::Text),
        column("FStockPlace", Editor::ListFree, Align::Default, DocumentMask::None, DistinctLineList(QStringLiteral("fstockplace"))),
        column("FDescription", Editor::Text),
        link("FSaleInterID"),
        link("FSaleEntryID"),
    };
    k.insertOrder = QStringLiteral("FInterID,FEntryID,ftype,fbillno,FDate,fdepartment,fstock,fzhidan,fjingshou,fmemo,"
                                   "fbianma,Fname,fxinghao,fguige,fqty,funit,fprice,famount,fcolor,fpack,fdescription,"
                                   "fbatchno,fstockplace,FSaleInterID,FSaleEntryID")
                        .split(QLatin1Char(','));
    k.constants = {{QStringLiteral("ftype"), d.type}};
    if (d.out) {
        k.sign = -1;
        k.signedFields = {QStringLiteral("FQty"), QStringLiteral("FAmount")};
        k.refersTo = {&SaleStockLink()};
    }
    k.productFields = {{QStringLiteral("FBianma"), QStringLiteral("FBianma")}, {QStringLiteral("FName"), QStringLiteral("FName")},
                       {QStringLiteral("FXinghao"), QStringLiteral("FXinghao")}, {QStringLiteral("FGuige"), QStringLiteral("FGuige")},
                       {QStringLiteral("FUnit"), QStringLiteral("FUnit")}, {QStringLiteral("FPrice"), QStringLiteral("FFactoryPrice")}};
    k.enterColumns = {QStringLiteral("FBianma"), QStringLiteral("FName")};
    k.cellRule = stockCellRule;
    k.checks = stockChecks;
    const QString qty = d.out ? QStringLiteral("abs(FQty)") : QStringLiteral("FQty");
    const QString amount = d.out ? QStringLiteral("abs(FAmount)") : QStringLiteral("FAmount");
    k.printSql = "select FInterID as 内码,FEntryID as 行号,FBianma as 编码,FName as 产品名称,FXinghao as 型号,FGuige as 规格," + qty +
                 " as 数量,FPrice as 价格,FUnit as 单位," + amount +
                 " as 金额,FBatchNo as 盘号,FStockPlace as 仓位,FColor as 颜色,FPack as 包装,FDescription as 行备注 "
                 "from cqstockbill where FInterID=? order by FEntryID asc";
    const bool out = d.out;
    k.printVariables = [out](DocumentModel& m) { return stockVariables(m, out); };
    return k;
}
} // namespace

const DocumentKind& InStockBillKind() {
    static const DocumentKind kind = makeStockKind({"instock", 1, "产品进仓单", "单据编号(进仓)", "进仓单", "进仓单.ept", false});
    return kind;
}

const DocumentKind& OutStockBillKind() {
    static const DocumentKind kind = makeStockKind({"outstock", 2, "产品出仓单", "单据编号(出仓)", "出仓单", "出仓单.ept", true});
    return kind;
}

const DocumentKind* StockBillKindOf(TfrmData& data, int interId) {
    const QVariant type = data.scalar(QStringLiteral("select ftype from cqstockbill where FInterID=? order by FEntryID"), {interId});
    if (!type.isValid()) return nullptr;
    return type.toInt() == 2 ? &OutStockBillKind() : &InStockBillKind();
}

QString ImportSaleLines(DocumentModel& bill, const QList<QPair<int, int>>& saleLines) {
    TfrmData& data = bill.data();
    GridModel& lines = bill.lines();
    lines.setRowCountAll(1);
    QSqlQuery q(data.database());
    q.prepare(QStringLiteral("select fbianma,fname,fxinghao,fguige,fcolor,fpack,(fqty-foutqty) as leftqty,funit,fprice,"
                             "fdescription from cqsalebill where FInterID=? and FEntryID=?"));
    QStringList skipped;
    int row = 0;
    for (const auto& [inter, entry] : saleLines) {
        q.bindValue(0, inter);
        q.bindValue(1, entry);
        if (!q.exec()) throw DbError(q.lastError().databaseText(), q.lastQuery());
        const bool found = q.next();
        const double left = found ? q.value(6).toDouble() : 0;
        if (!found || left <= 0) {
            // Between picking and bringing in, another window deleted the line or took it out.
            const QString billNo = TrimInput(fieldText(
                data.scalar(QStringLiteral("select fbillno from cqsalebill where FInterID=? order by FEntryID"), {inter})));
            skipped << QStringLiteral("送货单【%1】第%2行：%3")
                           .arg(billNo.isEmpty() ? QStringLiteral("已删除") : billNo)
                           .arg(entry)
                           .arg(found ? QStringLiteral("已全部出仓") : QStringLiteral("已删除"));
            continue;
        }
        lines.appendRow();
        ++row;
        const auto set = [&](const char* field, const QString& text) { bill.setCell(QString::fromLatin1(field), row, text); };
        set("FBianma", fieldText(q.value(0)));
        set("FName", fieldText(q.value(1)));
        set("FXinghao", fieldText(q.value(2)));
        set("FGuige", fieldText(q.value(3)));
        set("FColor", fieldText(q.value(4)));
        set("FPack", fieldText(q.value(5)));
        set("FQty", bill.format(left, DocumentMask::Qty));
        set("FUnit", fieldText(q.value(7)));
        const double price = q.value(8).toDouble();
        set("FPrice", bill.format(price, DocumentMask::Price));
        set("FAmount", bill.format(left * price, DocumentMask::Amount));
        set("FDescription", fieldText(q.value(9)));
        set("FSaleInterID", QString::number(inter));
        set("FSaleEntryID", QString::number(entry));
    }
    // The grid always keeps one line, even when nothing could come in.
    if (row == 0) lines.appendRow();
    lines.renumberRows();
    Q_EMIT bill.totalsChanged();
    if (skipped.isEmpty()) return QString();
    return QStringLiteral("以下送货单内容已被删除或已全部出仓，未引入：\n") + skipped.join(QLatin1Char('\n'));
}
