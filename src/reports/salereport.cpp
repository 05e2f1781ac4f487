/*
 * Builds the list spec for each page of the sales statistics: its columns, SQL, binds, grouping
 * and footer. SaleReportSpec checks the page and mode numbers and hands off to the builder for
 * that page. The condition helpers both append their bind values and return the SQL text, so the
 * order in which they are called must match the order of the placeholders in the statement. Money
 * totals that feed a difference are summed in whole cents with CentsSum and divided by 100.0 at
 * the end. In a grouped page, a hidden first column of width 0 carries the grouping key and a
 * repeated column shows it.
 */
#include "reports/salereport.h"
#include "data/likematch.h"

#include "common/textutil.h"
#include "data/dberror.h"
#include "data/sysparas.h"
#include "sales/salesdocumentlist.h"

namespace {
using A = GridModel::Align;
const QString kMoney = QStringLiteral("0.00");
// Profit of a line; a line without a personal cost earns its whole price.
const QString kProfit = QStringLiteral("fqty*(fprice-coalesce(FGRCB,0))");

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

ListColumn text(const QString& title, int width, A align = A::Left) { return ListColumn(title, width, align); }

// A summed column is right-aligned and totalled in the footer. subtotalMask is the format used for
// its group subtotal rows.
ListColumn summed(const QString& title, int width, const QString& mask, const QString& subtotalMask = QString()) {
    ListColumn c(title, width, A::Right, mask);
    c.sum = true;
    c.subtotalMask = subtotalMask;
    return c;
}

ListColumn repeated(ListColumn c) {
    c.repeated = true;
    return c;
}

// " and fcs like ?" with its value, when there is a filter text.
QString customerCondition(const QString& customer, QVariantList& binds, const QString& column = QStringLiteral("fcs")) {
    // An empty filter adds neither a condition nor a bind.
    if (customer.isEmpty()) return QString();
    binds << LikeWord(customer);
    return " and " + LikeNoCase(column);
}

QString periodCondition(const SaleReportQuery& q, QVariantList& binds) {
    // Both ends of the period are inclusive, and the days are bound as yyyy-MM-dd text.
    binds << day(q.from) << day(q.to);
    return QStringLiteral(" where FDate>=? and FDate<=?");
}

// Period and customer; in two statements, as the order of the binds must follow the text.
QString periodAndCustomer(const SaleReportQuery& q, QVariantList& binds) {
    QString where = periodCondition(q, binds);
    where += customerCondition(q.customer, binds);
    return where;
}

ListSpec base(int page, const TSysParas& paras) {
    ListSpec s;
    s.title = SaleReportPageCaption(page);
    s.footerDecimals = FooterDecimals({paras.QtyPrecision, paras.PricePrecision});
    return s;
}

// 送货-记录表 and 报价-记录表: one row per document line, grouped per document.
ListSpec recordSpec(const SaleReportQuery& q, const TSysParas& paras) {
    // Quote records read cqsalequote; delivery records read cqsalebill with the same columns.
    const bool quotes = q.page == QuoteRecords;
    ListSpec s = base(q.page, paras);
    const QString qty = paras.QtyPrecision, price = paras.PricePrecision;
    s.columns = {text(QStringLiteral("ID"), 0),
                 repeated(text(QStringLiteral("单号"), 80)),
                 repeated(text(QStringLiteral("日期"), 75, A::Center)),
                 repeated(text(QStringLiteral("合同号"), 70)),
                 repeated(text(QStringLiteral("发票号"), 70)),
                 repeated(text(QStringLiteral("客户名称"), 150)),
                 text(QStringLiteral("产品名称"), 90),
                 text(QStringLiteral("型号"), 80),
                 text(QStringLiteral("规格"), 80),
                 text(QStringLiteral("颜色"), 40),
                 text(QStringLiteral("包装"), 40),
                 summed(QStringLiteral("数量"), 70, qty, qty),
                 ListColumn(QStringLiteral("单价"), 70, A::Right, price),
                 text(QStringLiteral("单位"), 40, A::Center),
                 summed(QStringLiteral("金额"), 80, kMoney, price),
                 summed(QStringLiteral("利润"), 80, kMoney, price),
                 text(QStringLiteral("备注"), 100),
                 repeated(text(QStringLiteral("制单人"), 55)),
                 repeated(text(QStringLiteral("经手人"), 55)),
                 repeated(text(QStringLiteral("业务员"), 55)),
                 repeated(text(QStringLiteral("送货地址"), 120)),
                 repeated(text(QStringLiteral("单据备注"), 120))};
    s.grouping = ListGrouping({SaleRecordIdColumn}, 5, QStringLiteral("本单小计"));
    s.footerLabelColumn = 5;
    s.footerLabel = QStringLiteral("所有合计");
    QString where = periodAndCustomer(q, s.binds);
    // In contract mode only lines with a contract number are kept, and in non-contract mode only
    // lines with an empty one. The third mode adds no condition.
    if (quotes && q.mode == int(QuoteRecordsMode::Contract)) where += QStringLiteral(" and fcontractno<>''");
    if (quotes && q.mode == int(QuoteRecordsMode::NonContract)) where += QStringLiteral(" and fcontractno=''");
    // The selected fields follow s.columns one for one; fchepai fills 发票号. Ordering by document
    // and then line keeps each document's lines together, which the per-document grouping needs.
    s.sql = "select FInterID,fbillno,FDate,fcontractno,fchepai,fcs,fname,fxinghao,fguige,fcolor,fpack,fqty,fprice,funit,"
            "famount," + kProfit + ",fdescription,fzhidan,fjingshou,fyewuyuan,faddress,fmemo from " +
            (quotes ? QStringLiteral("cqsalequote") : QStringLiteral("cqsalebill")) + where +
            " order by FInterID asc, FEntryID asc";
    return s;
}

// Receipts or sales per contract or invoice number over every customer and date, in cents, for
// joining to the grouped rows: `key` is the column on this table.
QString centsBy(const QString& table, const QString& key) {
    // NULL and empty keys are both folded to '', so they join as one key.
    return "(select coalesce(" + key + ",'') as k," + CentsSum(QStringLiteral("FAmount")) + " as c from " + table +
           " group by coalesce(" + key + ",''))";
}

// A product is one whatever the case of its name, model, spec (and unit) and the spaces around
// them; a line shows the least spelling among its sale lines.
const QString kProductTexts = QStringLiteral("min(trim(fname)),min(trim(fxinghao)),min(trim(fguige))");
// The same key is used in group by and order by, so equal products sort next to each other.
// Including funit keeps one unit per row where a unit column is shown.
QString productKey(bool withUnit) {
    QStringList fields{QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige")};
    if (withUnit) fields << QStringLiteral("funit");
    return FoldedKeySql(fields);
}

// 送货-汇总表 in its seven modes.
ListSpec totalsSpec(const SaleReportQuery& q, const TSysParas& paras) {
    ListSpec s = base(q.page, paras);
    const QString qty = paras.QtyPrecision, price = paras.PricePrecision;
    const QString sums = ",sum(fqty),sum(famount),sum(" + kProfit + ")";
    const auto mode = SaleTotalsMode(q.mode);
    switch (mode) {
    case SaleTotalsMode::Customer:
        s.columns = {text(QStringLiteral("客户名称"), 200), summed(QStringLiteral("数量"), 90, qty),
                     summed(QStringLiteral("金额"), 90, kMoney), summed(QStringLiteral("利润"), 90, kMoney)};
        // A flat list with no grouping: one row per customer, with the footer label in column 1.
        s.sql = "select fcs" + sums + " from cqsalebill" + periodAndCustomer(q, s.binds) + " group by fcs order by fcs asc";
        s.footerLabelColumn = 1;
        s.footerLabel = QStringLiteral("合计");
        return s;
    case SaleTotalsMode::Product:
        s.columns = {text(QStringLiteral("产品名称"), 120), text(QStringLiteral("型号"), 100),
                     text(QStringLiteral("规格"), 100), summed(QStringLiteral("数量"), 90, qty),
                     summed(QStringLiteral("金额"), 90, kMoney), summed(QStringLiteral("利润"), 90, kMoney)};
        s.sql = "select " + kProductTexts + sums + " from cqsalebill" + periodAndCustomer(q, s.binds) + " group by " +
                productKey(false) + " order by " + productKey(false);
        s.footerLabelColumn = 1;
        s.footerLabel = QStringLiteral("合计");
        return s;
    case SaleTotalsMode::CustomerProduct:
        s.columns = {text(QStringLiteral("客户名称"), 0),
                     repeated(text(QStringLiteral("客户名称"), 150)),
                     text(QStringLiteral("产品名称"), 100),
                     text(QStringLiteral("型号"), 90),
                     text(QStringLiteral("规格"), 90),
                     summed(QStringLiteral("数量"), 80, qty, qty),
                     text(QStringLiteral("单位"), 40, A::Center),
                     summed(QStringLiteral("金额"), 90, kMoney, price),
                     summed(QStringLiteral("利润"), 90, kMoney, price)};
        // fcs is selected twice: first into the hidden key column that grouping column 1 compares,
        // then into the shown, repeated 客户名称.
        s.sql = "select fcs,fcs," + kProductTexts + ",sum(fqty),min(trim(funit)),sum(famount),sum(" + kProfit +
                ") from cqsalebill" + periodAndCustomer(q, s.binds) + " group by fcs," + productKey(true) +
                " order by fcs asc," + productKey(true);
        s.grouping = ListGrouping({1}, 2, QStringLiteral("客户小计"));
        break;
    case SaleTotalsMode::ProductCustomer:
        s.columns = {text(QStringLiteral("产品名称"), 0),
                     repeated(text(QStringLiteral("产品名称"), 100)),
                     repeated(text(QStringLiteral("型号"), 90)),
                     repeated(text(QStringLiteral("规格"), 90)),
                     text(QStringLiteral("客户名称"), 150),
                     summed(QStringLiteral("数量"), 80, qty, qty),
                     text(QStringLiteral("单位"), 40, A::Center),
                     summed(QStringLiteral("金额"), 90, kMoney, price),
                     summed(QStringLiteral("利润"), 90, kMoney, price)};
        // Name, model and spec together make the key; the hidden column carries the name, and the
        // grouping compares all three.
        s.sql = "select min(trim(fname))," + kProductTexts + ",fcs,sum(fqty),min(trim(funit)),sum(famount),sum(" + kProfit +
                ") from cqsalebill" + periodAndCustomer(q, s.binds) + " group by " + productKey(true) + ",fcs order by " +
                productKey(true) + ",fcs";
        s.grouping = ListGrouping({2, 3, 4}, 2, QStringLiteral("产品小计"));
        break;
    case SaleTotalsMode::CustomerContract:
    case SaleTotalsMode::CustomerInvoiceNo:
    case SaleTotalsMode::CustomerInvoiceState: {
        const bool contract = mode == SaleTotalsMode::CustomerContract;
        const bool invoiceNo = mode == SaleTotalsMode::CustomerInvoiceNo;
        // The invoice number lives in fchepai on sale bills. Invoice state is finvoice.
        const QString key = contract ? QStringLiteral("fcontractno")
                            : invoiceNo ? QStringLiteral("fchepai")
                                        : QStringLiteral("finvoice");
        s.columns = {text(QStringLiteral("客户名称"), 0), repeated(text(QStringLiteral("客户名称"), 150)),
                     text(contract    ? QStringLiteral("合同号")
                          : invoiceNo ? QStringLiteral("发票号")
                                      : QStringLiteral("开票情况"),
                          100),
                     summed(QStringLiteral("出货金额"), 90, kMoney, kMoney), summed(QStringLiteral("利润"), 90, kMoney, kMoney)};
        // No period: these are the standing figures of every contract or invoice.
        const QString grouped = "(select fcs,coalesce(" + key + ",'') as k,sum(famount) as amount,sum(" + kProfit +
                                ") as profit from cqsalebill where 1=1" + customerCondition(q.customer, s.binds) +
                                " group by fcs,coalesce(" + key + ",''))";
        if (contract || invoiceNo) {
            s.columns << summed(QStringLiteral("已付款"), 90, kMoney, kMoney) << summed(QStringLiteral("应收款"), 90, kMoney, kMoney);
            // Paid and owed per contract (invoice number) over every customer and date, from two
            // grouped statements joined in, not one question per row; an empty key owes nothing.
            const QString receiptKey = contract ? QStringLiteral("fcontractno") : QStringLiteral("finvoiceno");
            // Amount and profit are per customer and key, but paid and owed are per key over every
            // customer. For a contract with 1000.00 of bills (t.c 100000) and 300.00 received (r.c
            // 30000), owed is (100000-30000)/100.0 = 700.00. A key shared by two customers shows
            // the same paid and owed on both of their rows.
            s.sql = "select g.fcs,g.fcs,g.k,g.amount,g.profit,"
                    "case when g.k='' then 0 else coalesce(r.c,0) end/100.0,"
                    "case when g.k='' then 0 else coalesce(t.c,0)-coalesce(r.c,0) end/100.0 from " +
                    grouped + " g left join " + centsBy(QStringLiteral("cqsaleshoukuan"), receiptKey) +
                    " r on r.k=g.k left join " + centsBy(QStringLiteral("cqsalebill"), key) +
                    " t on t.k=g.k order by g.fcs asc,g.k asc";
        } else {
            s.sql = "select fcs,fcs,k,amount,profit from " + grouped + " g order by fcs asc,k asc";
        }
        s.grouping = ListGrouping({1}, 2, QStringLiteral("客户小计"));
        break;
    }
    default: throw AppError(QStringLiteral("送货-汇总表没有第 %1 种统计方式。").arg(q.mode));
    }
    // The grouped modes all put the footer label in column 2, after the hidden key column.
    s.footerLabelColumn = 2;
    s.footerLabel = QStringLiteral("所有合计");
    return s;
}

// 回款-记录表: the receipts in the columns of the receipt grid settings, with the internal number
// in front (hidden) for opening a receipt from its row.
ListSpec receiptSpec(const SaleReportQuery& q, TfrmData& data, const TSysParas& paras) {
    ListSpec s = SalesDocumentListSpec(SalesDocumentType::Receipt, data, paras, q.from, q.to, q.customer);
    s.title = SaleReportPageCaption(q.page);
    s.columns.prepend(text(QStringLiteral("ID"), 0));
    // This expects the receipt list's SQL to begin with "select ". It puts FInterID first so the
    // column prepended above lines up.
    s.sql = "select FInterID," + s.sql.mid(int(qstrlen("select "))) ;
    // Everything from the last " order by " on is dropped, and rows are put in internal-number
    // order instead.
    s.sql = s.sql.left(s.sql.lastIndexOf(QStringLiteral(" order by "))) + QStringLiteral(" order by FInterID asc");
    return s;
}

// 客户(合同)应收款统计: every customer (contract) with what it still owes over all dates.
ListSpec receivablesSpec(const SaleReportQuery& q, const TSysParas& paras) {
    ListSpec s = base(q.page, paras);
    const bool contract = q.mode == int(ReceivablesMode::Contract);
    s.columns = {text(contract ? QStringLiteral("合同号") : QStringLiteral("客户名称"), 220),
                 summed(QStringLiteral("应收款总额"), 110, kMoney), text(QStringLiteral("明细报表"), 80, A::Center)};
    s.footerLabelColumn = 1;
    s.footerLabel = QStringLiteral("所有合计");
    const QString cents = CentsSum(QStringLiteral("FAmount"));
    if (contract) {
        // In contract mode the customer box is matched against the contract number. The empty
        // contract key always shows 0.
        s.sql = "select s.k,case when s.k='' then 0 else s.c-coalesce(r.c,0) end/100.0 from"
                " (select coalesce(fcontractno,'') as k," + cents + " as c from cqsalebill where 1=1" +
                customerCondition(q.customer, s.binds, QStringLiteral("fcontractno")) +
                " group by coalesce(fcontractno,'')) s left join " +
                centsBy(QStringLiteral("cqsaleshoukuan"), QStringLiteral("fcontractno")) + " r on r.k=s.k order by s.k";
        return s;
    }
    // Names from the customer list and from the documents, so that a name no longer in the list
    // still shows what it owes. A document without a customer name is no customer.
    QVariantList names, sums;
    // The names union uses three conditions and the two sums subqueries use two more. saleCond and
    // receiptCond each appear twice in the SQL, so their binds are added again at 819-820 with the
    // text discarded. Binds from names come before binds from sums, matching the order of the
    // placeholders.
    const QString cond = customerCondition(q.customer, names, QStringLiteral("fname"));
    const QString saleCond = customerCondition(q.customer, names);
    const QString receiptCond = customerCondition(q.customer, names);
    customerCondition(q.customer, sums);
    customerCondition(q.customer, sums);
    s.binds = names + sums;
    // union drops duplicate names, so a name appearing in the list and in both tables gives one
    // row. Names with no bills or receipts show 0.
    s.sql = "select n.fname,(coalesce(b.c,0)-coalesce(r.c,0))/100.0 from"
            " (select fname from picuslink where fparentid<>0" + cond +
            " union select fcs as fname from cqsalebill where 1=1" + saleCond +
            " union select fcs as fname from cqsaleshoukuan where 1=1" + receiptCond + ") n"
            " left join (select fcs," + cents + " as c from cqsalebill where 1=1" + saleCond + " group by fcs) b"
            " on b.fcs=n.fname left join (select fcs," + cents + " as c from cqsaleshoukuan where 1=1" + receiptCond +
            " group by fcs) r on r.fcs=n.fname where n.fname<>'' order by n.fname";
    return s;
}
} // namespace


QString SaleReportPageCaption(int page) {
    static const QStringList captions = {QStringLiteral("送货-记录表"),   QStringLiteral("送货-汇总表"),
                                         QStringLiteral("报价-记录表"),   QStringLiteral("回款-记录表"),
                                         QStringLiteral("客户(合同)应收款统计"), QStringLiteral("应收账龄分析")};
    // A page number outside the list gives an empty caption.
    return captions.value(page);
}

QStringList SaleReportModeCaptions(int page) {
    switch (page) {
    case SaleTotals:
        return {QStringLiteral("按客户"),       QStringLiteral("按产品"),         QStringLiteral("按客户-产品"),
                QStringLiteral("按产品-客户"), QStringLiteral("按客户-合同"),   QStringLiteral("按客户-开票情况"),
                QStringLiteral("按客户-发票号")};
    case QuoteRecords: return {QStringLiteral("统计合同项"), QStringLiteral("统计非合同项"), QStringLiteral("全部统计")};
    case Receivables: return {QStringLiteral("按客户"), QStringLiteral("按合同")};
    // A page without modes gets one empty caption, so only mode 0 is valid for it.
    default: return {QString()};
    }
}

ListSpec SaleReportSpec(const SaleReportQuery& query, TfrmData& data, const TSysParas& paras) {
    // The only pages accepted here are DeliveryRecords through Receivables. The ageing page's spec
    // is built by AgeingSpec instead.
    if (query.page < DeliveryRecords || query.page > Receivables)
        throw AppError(QStringLiteral("销售统计报表没有第 %1 页（0 到 4）。").arg(query.page));
    // The number of mode captions sets the valid range. 送货-汇总表 has seven captions, so modes 0 to 6
    // are valid; a page without modes accepts only 0.
    if (query.mode < 0 || query.mode >= SaleReportModeCaptions(query.page).size())
        throw AppError(QStringLiteral("“%1”没有第 %2 种统计方式（0 到 %3）。")
                           .arg(SaleReportPageCaption(query.page))
                           .arg(query.mode)
                           .arg(SaleReportModeCaptions(query.page).size() - 1));
    switch (query.page) {
    case DeliveryRecords:
    case QuoteRecords: return recordSpec(query, paras);
    case SaleTotals: return totalsSpec(query, paras);
    case ReceiptRecords: return receiptSpec(query, data, paras);
    // Only Receivables is left once the range check has passed.
    default: return receivablesSpec(query, paras);
    }
}
