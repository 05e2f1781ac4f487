/*
 * Defines the quote document kind and the arithmetic that ties a quote line's costs, margins,
 * price, amount and profit together. quoteCellRule, the kind's cell rule, parses the typed text,
 * stores it and recomputes the fields that depend on it. fillCosts fills structural cost and
 * material prices once model and spec are both set. QuoteKind() builds the kind once and always
 * hands out that instance. LastPersonalCost looks up the latest personal cost quoted for a
 * customer, and RecalcQuote recomputes costs, margins and profit for every line.
 */
#include "sales/quotekind.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/documentmodel.h"
#include "documents/documentprint.h"
#include "sales/saleslines.h"
#include "products/productcost.h"

#include <QSqlQuery>

namespace {
using Editor = DocumentColumn::Editor;
using Align = GridModel::Align;

// Every derived money and margin value is formatted with 2 decimals.
QString money(double v) { return FormatDecimals(v, 2); }

// One quote line, read and written by field.
struct Line {
    // A Line only views row `row` of the model it references and must not outlive that model.
    // num() parses the trimmed cell text, so it reads the value as shown, after any formatting.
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
    // Costs need both model and spec; with either missing, the line keeps the costs it had.
    if (!l.has("FXinghao") || !l.has("FGuige")) return;
    const StructureCostDetail d = CalcStructureCostDetail(m.data(), m.paras(), l.text("FXinghao"), l.text("FGuige"));
    l.set("FJGCB", d.cost);
    l.set("FMaterialPrice", d.priceList);
    // The lookup uses the header customer, so with no customer set FGRCB becomes empty, because
    // LastPersonalCost returns empty for an empty customer.
    if (TSysParas::isOn(m.paras().QuoteTakesPersonalCost))
        l.set("FGRCB", LastPersonalCost(m.data(), l.text("FXinghao"), l.text("FGuige"), TrimInput(m.header("fcs"))));
}

// A margin as typed: one trailing "%" is dropped, empty counts 0.
bool readMargin(DocumentModel& m, int col, const QString& text, double* value, QString* message) {
    QString t = TrimInput(text);
    // Only one trailing "%" is dropped, so "20%" reads as 20, while "20%%" passes "20%" on to the
    // parser.
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    return DocumentModel::parseCellNumber(t, value, message, m.columnTitle(col));
}

CellOutcome quoteCellRule(DocumentModel& m, int col, int row, const QString& text) {
    const QString f = FieldKey(m.columns().field(col));
    Line l{m, row};
    const DocumentColumn* dc = m.columns().at(col);
    double v = 0;
    QString message;
    // Margins come from a text editor, so they are parsed here. Other columns are parsed only when
    // marked as number columns. A parse failure returns the message before anything is written.
    const bool margin = f == QLatin1String("fcbmll") || f == QLatin1String("fbjmll");
    if (margin ? !readMargin(m, col, text, &v, &message)
               : dc->number && !DocumentModel::parseCellNumber(text, &v, &message, m.columnTitle(col)))
        return {false, false, message};

    if (f == QLatin1String("fxinghao") || f == QLatin1String("fguige")) {
        // The standard rule stores model or spec first, so fillCosts sees the new value.
        m.standardCellRule(col, row, text);
        fillCosts(m, row);
    } else if (f == QLatin1String("fqty")) {
        m.lines().setCell(col, row, text);
        // Erasing the quantity clears the amount; a typed quantity is rewritten in the Qty format.
        // Example: qty 10 at price 12.5 gives amount 125.00. Profit is recomputed only when there
        // is a price, and is cleared when there is no personal cost.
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
        // v is non-zero here, so the cost margin never divides by zero. Example: FJGCB 80,
        // personal cost 100, price 125, qty 10 give cost margin 20.00, quote margin 20.00 and
        // profit 250.00.
        const double c = l.num("FJGCB"), p = l.num("FPrice"), q = l.num("FQty");
        l.set("FCBMLL", l.has("FJGCB") ? money((v - c) / v * 100) : QString());
        l.set("FBJMLL", l.has("FPrice") && p != 0 ? money((p - v) / p * 100) : QString());
        l.set("FRL", l.has("FPrice") && l.has("FQty") ? money(q * (p - v)) : QString());
    } else if (f == QLatin1String("fcbmll")) {
        // At 100 or more, 1 - v/100 is zero or negative and no personal cost can be derived, so
        // only the margin cell is cleared.
        if (v >= 100) {
            l.set("FCBMLL", QString());
            return {true, false, QString()};
        }
        // Working back from the margin: FJGCB 80 at a margin of 20 gives 80 / 0.8 = 100.00.
        // Without FJGCB, the personal cost is cleared, and the quote margin and profit with it.
        l.set("FGRCB", l.has("FJGCB") ? money(l.num("FJGCB") / (1 - v / 100)) : QString());
        const double g = l.num("FGRCB"), p = l.num("FPrice"), q = l.num("FQty");
        l.set("FBJMLL", l.has("FPrice") && l.has("FGRCB") && p != 0 ? money((p - g) / p * 100) : QString());
        l.set("FRL", l.has("FQty") && l.has("FPrice") && l.has("FGRCB") ? money(q * (p - g)) : QString());
        // The typed margin is written last, formatted, after the values derived from it.
        l.set("FCBMLL", money(v));
    } else if (f == QLatin1String("fprice")) {
        if (v == 0) {
            // Without a price there is no amount, margin or profit; the totals follow at once.
            for (const char* c : {"FPrice", "FBJMLL", "FAmount", "FRL"}) l.set(c, QString());
            return {};
        }
        // The price is formatted to its mask first, and the formatted value feeds amount and
        // profit, so they agree with what the cell shows.
        const QString shown = m.format(v, DocumentMask::Price);
        l.set("FPrice", shown);
        const double p = ParseNumber(shown), g = l.num("FGRCB"), q = l.num("FQty");
        l.set("FAmount", l.has("FQty") ? money(p * q) : QString());
        l.set("FBJMLL", l.has("FGRCB") && g != 0 ? money((p - g) / p * 100) : QString());
        l.set("FRL", l.has("FGRCB") && l.has("FQty") ? money((p - g) * q) : QString());
    } else if (f == QLatin1String("fbjmll")) {
        // A quote margin of 100 or more cannot give a price, so the cell is only cleared.
        if (v >= 100) {
            l.set("FBJMLL", QString());
            return {true, false, QString()};
        }
        // Personal cost 100 at a quote margin of 20 gives price 100 / 0.8 = 125.00; amount and
        // profit then follow from that price.
        l.set("FPrice", l.has("FGRCB") ? money(l.num("FGRCB") / (1 - v / 100)) : QString());
        const double g = l.num("FGRCB"), p = l.num("FPrice"), q = l.num("FQty");
        l.set("FAmount", l.has("FPrice") && l.has("FQty") ? money(p * q) : QString());
        l.set("FRL", l.has("FGRCB") && l.has("FPrice") && l.has("FQty") ? money((p - g) * q) : QString());
        l.set("FBJMLL", money(v));
    } else {
        // Any other column is stored as typed, with nothing derived from it.
        m.lines().setCell(col, row, text);
    }
    return {};
}

PrintVariables quoteVariables(DocumentModel& m) {
    PrintVariables out;
    AddHeaderVariables(out, m, SalesHeaderVariables() << qMakePair(QStringLiteral("有效日期"), QStringLiteral("FValidDate")));
    out.append({QStringLiteral("竞争对手"), m.header(QStringLiteral("FChallenge"))});
    AddHeaderVariables(out, m, SalesPeopleVariables());
    AddCustomerVariables(out, m.data(), m.header(QStringLiteral("fcs")));
    AddFirmVariables(out, m.data());
    AddTotalVariables(out, m);
    // The query reads the saved lines of this quote by interId, not the lines being edited. The
    // longest non-empty material price text sorts first, and only that row is used.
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
    k.name = QStringLiteral("报价单");
    k.exportTitle = QStringLiteral("报价单");
    k.settingsCaption = QStringLiteral("表格设置-报价单");
    k.templateFile = QStringLiteral("报价单.ept");

    using OnNew = DocumentHeaderField::OnNew;
    k.header = QList<DocumentHeaderField>{HeaderField("fcs", OnNew::DefaultCustomer, CustomerList()),
                                          HeaderField("faddress", OnNew::Clear),
                                          HeaderField("fchepai", OnNew::Clear),
                                          HeaderField("fcontractno", OnNew::Clear),
                                          HeaderField("fmemo", OnNew::Clear),
                                          HeaderField("FDate", OnNew::Today),
                                          HeaderField("FChallenge", OnNew::Keep),
                                          HeaderField("FValidDate", OnNew::Today)}
               << SalesPeopleHeader();
    // Indexes 5 and 7 are FDate and FValidDate in the list above, so reordering that list means
    // changing these. FValidDate also gets daysAhead 7.
    k.header[5].date = true;
    k.header[7].date = true;
    k.header[7].daysAhead = 7;
    k.required = {{QStringLiteral("fcs"), QStringLiteral("必须输入【客户名称】！")}};

    k.columns = SalesProductColumns();
    k.columns << LineColumn("FJGCB", Editor::Number, Align::Right, DocumentMask::Price)
              << LineColumn("FGRCB", Editor::Number, Align::Right, DocumentMask::Price)
              // Margins are typed with or without "%": a text editor, checked by the rule.
              << LineColumn("FCBMLL", Editor::Text, Align::Right, DocumentMask::Price)
              << LineColumn("FPrice", Editor::Number, Align::Right, DocumentMask::Price)
              << LineColumn("FBJMLL", Editor::Text, Align::Right, DocumentMask::Price)
              << LineColumn("FAmount", Editor::Number, Align::Right, DocumentMask::Amount)
              << LineColumn("FRL", Editor::Number, Align::Right, DocumentMask::Amount) << SalesTrailingColumns()
              << LineColumn("FMaterialPrice", Editor::Text);
    k.insertOrder = QStringLiteral("FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,faddress,fchepai,fzhidan,fjingshou,"
                                   "fyewuyuan,fmemo,fbianma,Fname,fxinghao,fguige,fqty,funit,fprice,famount,fcolor,fpack,"
                                   "fcompany,fdescription,FValidDate,FJGCB,FGRCB,FCBMLL,FBJMLL,FRL,FChallenge,FMaterialPrice")
                        .split(QLatin1Char(','));
    k.productFields = SalesProductFields();
    k.profitField = QStringLiteral("FRL");
    k.enterColumns = {QStringLiteral("FName"), QStringLiteral("FXinghao")};
    k.zeroShowsEmpty = true;
    k.headerHints = true;
    k.referredBy = {&QuoteDeliveryLink()};
    k.cellRule = quoteCellRule;
    k.productAdded = fillCosts;
    k.printSql = SalesLinePrintSql(k.table);
    k.printVariables = quoteVariables;
    // Price history matches on model and spec only, across every customer, newest first.
    k.priceHistorySql = "select distinct FDate,FPrice from cqsalequote where " + FoldedMatch("fxinghao") + " and " +
                        FoldedMatch("fguige") + " order by FDate desc";
    return k;
}
} // namespace

const DocumentKind& QuoteKind() {
    // Built on the first call and kept from then on; a function-local static is initialised only
    // once, even with concurrent first calls.
    static const DocumentKind kind = makeQuoteKind();
    return kind;
}

QString LastPersonalCost(TfrmData& data, const QString& model, const QString& spec, const QString& customer) {
    // Without a customer nothing is looked up and the result is empty.
    if (customer.isEmpty()) return QString();
    // Model, spec and customer as every list groups them: "yjv" finds the cost quoted for "YJV".
    QSqlQuery q = data.exec("select distinct FDate,FGRCB from cqsalequote where " + FoldedMatch("fxinghao") + " and " +
                                FoldedMatch("fguige") + " and " + FoldedMatch("fcs") + " order by FDate desc",
                            {model, spec, customer});
    // Only the first row is read, which has the newest date; when several costs share that date,
    // the row the query returns first wins.
    return q.next() ? fieldText(q.value(1)) : QString();
}

void RecalcQuote(DocumentModel& m, const StructureCostSource& cost) {
    // Rows run from 1 to lastRow(); rows without both model and spec are left untouched.
    for (int row = 1; row <= m.lastRow(); ++row) {
        Line l{m, row};
        if (!l.has("FXinghao") || !l.has("FGuige")) continue;
        // When cost is set, it supplies the costs in place of CalcStructureCostDetail.
        const StructureCostDetail d = cost ? cost(l.text("FXinghao"), l.text("FGuige"))
                                           : CalcStructureCostDetail(m.data(), m.paras(), l.text("FXinghao"), l.text("FGuige"));
        l.set("FJGCB", d.cost);
        l.set("FMaterialPrice", d.priceList);
        const double c = l.num("FJGCB"), g = l.num("FGRCB"), p = l.num("FPrice"), q = l.num("FQty");
        // Unlike the cell rule, this keeps the personal cost and rebuilds margins and profit from
        // it. Each is cleared when a field it needs is empty or its divisor is zero.
        l.set("FCBMLL", l.has("FGRCB") && l.has("FJGCB") && g != 0 ? money((g - c) / g * 100) : QString());
        l.set("FBJMLL", l.has("FGRCB") && l.has("FPrice") && p != 0 ? money((p - g) / p * 100) : QString());
        l.set("FRL", l.has("FGRCB") && l.has("FPrice") && l.has("FQty") ? money((p - g) * q) : QString());
    }
}
