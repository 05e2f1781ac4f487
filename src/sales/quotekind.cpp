#include "sales/quotekind.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/documentmodel.h"
#include "documents/documentprint.h"
#include "products/productcost.h"

#include <QSqlQuery>

namespace {
using Editor = DocumentColumn::Editor;
using Align = GridModel::Align;

QString money(double v) { return FormatDecimals(v, 2); }

// One quote line, read and written by field.
struct Line {
    DocumentModel& m;
    int row;
    QString text(const char* f) const { return m.cellTrimmed(QString::fromLatin1(f), row); }
    bool has(const char* f) const { return !text(f).isEmpty(); }
    double num(const char* f) const { return ParseNumber(text(f)); }
    void set(const char* f, const QString& v) { m.setCell(QString::fromLatin1(f), row, v); }
};

// Structural cost, material prices and (by parameter) the personal cost last quoted: what a line
// gets once it names a model and spec.
void fillCosts(DocumentModel& m, int row) {
    Line l{m, row};
    if (!l.has("FXinghao") || !l.has("FGuige")) return;
    const StructureCostDetail d = CalcStructureCostDetail(m.data(), m.paras(), l.text("FXinghao"), l.text("FGuige"));
    l.set("FJGCB", d.cost);
    l.set("FMaterialPrice", d.priceList);
    if (TSysParas::isOn(m.paras().QuoteTakesPersonalCost))
        l.set("FGRCB", LastPersonalCost(m.data(), l.text("FXinghao"), l.text("FGuige"), TrimInput(m.header("fcs"))));
}

// A margin as typed: one trailing "%" is dropped, empty counts 0.
bool readMargin(DocumentModel& m, int col, const QString& text, double* value, QString* message) {
    QString t = TrimInput(text);
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    return DocumentModel::parseCellNumber(t, value, message, m.columnTitle(col));
}

CellOutcome quoteCellRule(DocumentModel& m, int col, int row, const QString& text) {
    const QString f = FieldKey(m.columns().field(col));
    Line l{m, row};
    const DocumentColumn* dc = m.columns().at(col);
    double v = 0;
    QString message;
    const bool margin = f == QLatin1String("fcbmll") || f == QLatin1String("fbjmll");
    if (margin ? !readMargin(m, col, text, &v, &message)
               : dc->number && !DocumentModel::parseCellNumber(text, &v, &message, m.columnTitle(col)))
        return {false, false, message};

    if (f == QLatin1String("fxinghao") || f == QLatin1String("fguige")) {
        m.standardCellRule(col, row, text);
        fillCosts(m, row);
    } else if (f == QLatin1String("fqty")) {
        m.lines().setCell(col, row, text);
        const bool typed = !TrimInput(text).isEmpty();
        l.set("FAmount", typed ? money(v * l.num("FPrice")) : QString());
        if (typed) l.set("FQty", m.format(v, DocumentMask::Qty));
        if (l.has("FPrice")) l.set("FRL", l.has("FGRCB") ? money((l.num("FPrice") - l.num("FGRCB")) * v) : QString());
    } else if (f == QLatin1String("fgrcb")) {
        if (v == 0) {
            // No personal cost: nothing derived from it may stay, the profit included.
            for (const char* c : {"FGRCB", "FCBMLL", "FBJMLL", "FRL"}) l.set(c, QString());
            return {};
        }
        m.lines().setCell(col, row, text);
        const double c = l.num("FJGCB"), p = l.num("FPrice"), q = l.num("FQty");
        l.set("FCBMLL", l.has("FJGCB") ? money((v - c) / v * 100) : QString());
        l.set("FBJMLL", l.has("FPrice") && p != 0 ? money((p - v) / p * 100) : QString());
        l.set("FRL", l.has("FPrice") && l.has("FQty") ? money(q * (p - v)) : QString());
    } else if (f == QLatin1String("fcbmll")) {
        if (v >= 100) {
            l.set("FCBMLL", QString());
            return {true, false, QString()};
        }
        l.set("FGRCB", l.has("FJGCB") ? money(l.num("FJGCB") / (1 - v / 100)) : QString());
        const double g = l.num("FGRCB"), p = l.num("FPrice"), q = l.num("FQty");
        l.set("FBJMLL", l.has("FPrice") && l.has("FGRCB") && p != 0 ? money((p - g) / p * 100) : QString());
        l.set("FRL", l.has("FQty") && l.has("FPrice") && l.has("FGRCB") ? money(q * (p - g)) : QString());
        l.set("FCBMLL", money(v));
    } else if (f == QLatin1String("fprice")) {
        if (v == 0) {
            // Without a price there is no amount, margin or profit; the totals follow at once.
            for (const char* c : {"FPrice", "FBJMLL", "FAmount", "FRL"}) l.set(c, QString());
            return {};
        }
        const QString shown = m.format(v, DocumentMask::Price);
        l.set("FPrice", shown);
        const double p = ParseNumber(shown), g = l.num("FGRCB"), q = l.num("FQty");
        l.set("FAmount", l.has("FQty") ? money(p * q) : QString());
        l.set("FBJMLL", l.has("FGRCB") && g != 0 ? money((p - g) / p * 100) : QString());
        l.set("FRL", l.has("FGRCB") && l.has("FQty") ? money((p - g) * q) : QString());
    } else if (f == QLatin1String("fbjmll")) {
        if (v >= 100) {
            l.set("FBJMLL", QString());
            return {true, false, QString()};
        }
        l.set("FPrice", l.has("FGRCB") ? money(l.num("FGRCB") / (1 - v / 100)) : QString());
        const double g = l.num("FGRCB"), p = l.num("FPrice"), q = l.num("FQty");
        l.set("FAmount", l.has("FPrice") && l.has("FQty") ? money(p * q) : QString());
        l.set("FRL", l.has("FGRCB") && l.has("FPrice") && l.has("FQty") ? money((p - g) * q) : QString());
        l.set("FBJMLL", money(v));
    } else {
        m.lines().setCell(col, row, text);
    }
    return {};
}

PrintVariables quoteVariables(DocumentModel& m) {
    PrintVariables out;
    AddHeaderVariables(out, m,
                       {{QStringLiteral("客户"), QStringLiteral("fcs")},
                        {QStringLiteral("合同号"), QStringLiteral("fcontractno")},
                        {QStringLiteral("送货地址"), QStringLiteral("faddress")},
                        {QStringLiteral("车牌"), QStringLiteral("fchepai")},
                        {QStringLiteral("备注"), QStringLiteral("fmemo")},
                        {QStringLiteral("单号"), QStringLiteral("fbillno")},
                        {QStringLiteral("日期"), QStringLiteral("FDate")},
                        {QStringLiteral("有效日期"), QStringLiteral("FValidDate")}});
    out.append({QStringLiteral("竞争对手"), m.header(QStringLiteral("FChallenge"))});
    AddHeaderVariables(out, m,
                       {{QStringLiteral("制单"), QStringLiteral("fzhidan")},
                        {QStringLiteral("经手"), QStringLiteral("fjingshou")},
                        {QStringLiteral("业务员"), QStringLiteral("fyewuyuan")}});
    AddCustomerVariables(out, m.data(), m.header(QStringLiteral("fcs")));
    AddFirmVariables(out, m.data());
    AddTotalVariables(out, m);
    QSqlQuery q = m.data().exec(QStringLiteral("select FMaterialPrice from cqsalequote where FInterID=? and length(FMaterialPrice)>0 "
                                               "order by length(FMaterialPrice) desc"),
                                {m.interId().toInt()});
    out.append({QStringLiteral("材料价格"), q.next() ? TrimInput(fieldText(q.value(0))) : QString()});
    return out;
}

DocumentKind makeQuoteKind() {
    DocumentKind k;
    k.id = QStringLiteral("quote");
    k.table = QStringLiteral("cqsalequote");
    k.counter = QStringLiteral("单据编号(报价)");
    k.caption = QStringLiteral("销售(报价)单");
    k.savedMessage = QStringLiteral("销售(报价)单保存成功。");
    k.exportTitle = QStringLiteral("报价单");
    k.settingsCaption = QStringLiteral("表格设置-报价单");
    k.templateFile = QStringLiteral("报价单.ept");

    using OnNew = DocumentHeaderField::OnNew;
    const auto field = [](const char* f, OnNew onNew, std::function<QStringList(const DocumentModel&)> items = {}) {
        DocumentHeaderField h;
        h.field = QString::fromLatin1(f);
        h.onNew = onNew;
        h.items = std::move(items);
        return h;
    };
    k.header = {field("fcs", OnNew::DefaultCustomer, CustomerList()), field("faddress", OnNew::Clear),
                field("fchepai", OnNew::Clear), field("fcontractno", OnNew::Clear), field("fmemo", OnNew::Clear),
                field("FDate", OnNew::Today), field("FChallenge", OnNew::Keep), field("FValidDate", OnNew::Today),
                field("fzhidan", OnNew::Clear, DistinctHeaderList(QStringLiteral("fzhidan"))),
                field("fjingshou", OnNew::Clear, DistinctHeaderList(QStringLiteral("fjingshou"))),
                field("fyewuyuan", OnNew::Clear, DistinctHeaderList(QStringLiteral("fyewuyuan")))};
    k.header[5].date = true;
    k.header[7].date = true;
    k.header[7].daysAhead = 7;
    k.required = {{QStringLiteral("fcs"), QStringLiteral("必须输入【客户名称】！")}};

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
    k.columns = {
        column("FInterID", Editor::None),
        column("FEntryID", Editor::None),
        column("FBianma", Editor::Text),
        column("FName", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FName"))),
        column("FXinghao", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FXinghao"))),
        column("FGuige", Editor::ListFree, Align::Default, DocumentMask::None, ProductColumnList(QStringLiteral("FGuige"))),
        column("FColor", Editor::ListFree, Align::Default, DocumentMask::None, AuxiliaryList(QStringLiteral("cqColor"))),
        column("FPack", Editor::ListFree, Align::Default, DocumentMask::None, AuxiliaryList(QStringLiteral("cqPack"))),
        column("FQty", Editor::Number, Align::Right, DocumentMask::Qty),
        column("FUnit", Editor::ListFree, Align::Center, DocumentMask::None, AuxiliaryList(QStringLiteral("cqUnit"))),
        column("FJGCB", Editor::Number, Align::Right, DocumentMask::Price),
        column("FGRCB", Editor::Number, Align::Right, DocumentMask::Price),
        // Margins are typed with or without "%": a text editor, checked by the rule.
        column("FCBMLL", Editor::Text, Align::Right, DocumentMask::Price),
        column("FPrice", Editor::Number, Align::Right, DocumentMask::Price),
        column("FBJMLL", Editor::Text, Align::Right, DocumentMask::Price),
        column("FAmount", Editor::Number, Align::Right, DocumentMask::Amount),
        column("FRL", Editor::Number, Align::Right, DocumentMask::Amount),
        column("fcompany", Editor::ListFree, Align::Default, DocumentMask::None, DistinctLineList(QStringLiteral("fcompany"))),
        column("FDescription", Editor::Text),
        column("FMaterialPrice", Editor::Text),
    };
    k.insertOrder = QStringLiteral("FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,faddress,fchepai,fzhidan,fjingshou,"
                                   "fyewuyuan,fmemo,fbianma,Fname,fxinghao,fguige,fqty,funit,fprice,famount,fcolor,fpack,"
                                   "fcompany,fdescription,FValidDate,FJGCB,FGRCB,FCBMLL,FBJMLL,FRL,FChallenge,FMaterialPrice")
                        .split(QLatin1Char(','));
    k.productFields = {{QStringLiteral("FBianma"), QStringLiteral("FBianma")}, {QStringLiteral("FName"), QStringLiteral("FName")},
                       {QStringLiteral("FXinghao"), QStringLiteral("FXinghao")}, {QStringLiteral("FGuige"), QStringLiteral("FGuige")},
                       {QStringLiteral("FUnit"), QStringLiteral("FUnit")}, {QStringLiteral("FPrice"), QStringLiteral("FFactoryPrice")}};
    k.profitField = QStringLiteral("FRL");
    k.enterColumns = {QStringLiteral("FName"), QStringLiteral("FXinghao")};
    k.zeroShowsEmpty = true;
    k.headerHints = true;
    k.referredBy = {&QuoteDeliveryLink()};
    k.cellRule = quoteCellRule;
    k.productAdded = fillCosts;
    k.printSql = QStringLiteral("select FInterID as 内码,FEntryID as 行号,FBianma as 编码,FName as 产品名称,FXinghao as 型号,"
                                "FGuige as 规格,FQty as 数量,FPrice as 价格,FUnit as 单位,FAmount as 金额,FColor as 颜色,"
                                "FPack as 包装,FDescription as 行备注 from cqsalequote where FInterID=? order by FEntryID asc");
    k.printVariables = quoteVariables;
    k.priceHistorySql = QStringLiteral("select distinct FDate,FPrice from cqsalequote where fxinghao=? and fguige=? "
                                       "order by FDate desc");
    return k;
}
} // namespace

const DocumentKind& QuoteKind() {
    static const DocumentKind kind = makeQuoteKind();
    return kind;
}

QString LastPersonalCost(TfrmData& data, const QString& model, const QString& spec, const QString& customer) {
    if (customer.isEmpty()) return QString();
    QSqlQuery q = data.exec(QStringLiteral("select distinct FDate,FGRCB from cqsalequote where fxinghao=? and fguige=? and fcs=? "
                                           "order by FDate desc"),
                            {model, spec, customer});
    return q.next() ? fieldText(q.value(1)) : QString();
}

void RecalcQuote(DocumentModel& m) {
    for (int row = 1; row <= m.lastRow(); ++row) {
        Line l{m, row};
        if (!l.has("FXinghao") || !l.has("FGuige")) continue;
        const StructureCostDetail d = CalcStructureCostDetail(m.data(), m.paras(), l.text("FXinghao"), l.text("FGuige"));
        l.set("FJGCB", d.cost);
        l.set("FMaterialPrice", d.priceList);
        const double c = l.num("FJGCB"), g = l.num("FGRCB"), p = l.num("FPrice"), q = l.num("FQty");
        l.set("FCBMLL", l.has("FGRCB") && l.has("FJGCB") && g != 0 ? money((g - c) / g * 100) : QString());
        l.set("FBJMLL", l.has("FGRCB") && l.has("FPrice") && p != 0 ? money((p - g) / p * 100) : QString());
        l.set("FRL", l.has("FGRCB") && l.has("FPrice") && l.has("FQty") ? money((p - g) * q) : QString());
    }
}
