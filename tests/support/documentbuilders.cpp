#include "support/documentbuilders.h"

#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/crosstotals.h"
#include "documents/documentkind.h"
#include "documents/documentmodel.h"
#include "documents/documentstore.h"
#include "sales/quotekind.h"
#include "stock/stockbillkind.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

QStringList SaleBillInsertColumns() {
    return QStringLiteral("FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,faddress,fchepai,fzhidan,fjingshou,fyewuyuan,"
                          "fmemo,fbianma,Fname,fxinghao,fguige,fqty,funit,fprice,FGRCB,famount,fcolor,fpack,fcompany,"
                          "fdescription,FQuoteInterID,FQuoteEntryID,finvoice")
        .split(QLatin1Char(','));
}

QStringList StockBillInsertColumns() { return OutStockBillKind().insertOrder; }

int BuildQuote(const QuoteSpec& spec) {
    DocumentModel m(QuoteKind(), frmData(), SysParas());
    m.layOut();
    m.newDocument();
    m.setHeader(QStringLiteral("fcs"), spec.customer);
    m.setHeader(QStringLiteral("fcontractno"), spec.contract);
    m.setHeader(QStringLiteral("FDate"), spec.date);
    for (int i = 0; i < spec.lines.size(); ++i) {
        const int row = i + 1;
        if (row > m.lastRow()) m.appendLine();
        const QuoteLineSpec& l = spec.lines.at(i);
        m.setCell(QStringLiteral("FName"), row, l.name);
        m.cellEdited(m.col(QStringLiteral("FXinghao")), row, l.model);
        m.cellEdited(m.col(QStringLiteral("FGuige")), row, l.spec);
        m.cellEdited(m.col(QStringLiteral("FQty")), row, l.qty);
        if (!l.personalCost.isEmpty()) m.cellEdited(m.col(QStringLiteral("FGRCB")), row, l.personalCost);
        m.cellEdited(m.col(QStringLiteral("FPrice")), row, l.price);
    }
    const DocumentModel::SaveResult r = m.save();
    EXPECT_TRUE(r.saved) << r.check.message.toStdString();
    return m.interId().toInt();
}

namespace {
DocumentKind numberKind(const char* table, const char* counter) {
    DocumentKind k;
    k.table = QString::fromLatin1(table);
    k.counter = QString::fromUtf8(counter);
    return k;
}

QString insertSql(const QString& table, const QStringList& cols) {
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    return "insert into " + table + "(" + cols.join(',') + ")values(" + marks.join(',') + ")";
}

// The source rows chosen (all when `lines` is empty), each with the quantity brought in.
QList<QPair<QSqlRecord, double>> sourceLines(const QString& table, int interId, const QList<BroughtIn>& lines) {
    QList<QPair<QSqlRecord, double>> out;
    QSqlQuery q = frmData().exec("select *,(fqty-FOutQty) as leftqty from " + table + " where FInterID=? order by FEntryID",
                                 {interId});
    while (q.next()) {
        const int entry = q.value("FEntryID").toInt();
        double qty = q.value("leftqty").toDouble();
        bool wanted = lines.isEmpty();
        for (const BroughtIn& b : lines)
            if (b.entry == entry) {
                wanted = true;
                if (b.qty >= 0) qty = b.qty;
            }
        if (wanted) out.append({q.record(), qty});
    }
    return out;
}
} // namespace

int BuildSaleBillFromQuote(int quoteId, const QList<BroughtIn>& lines, const QString& date) {
    TfrmData& d = frmData();
    Transaction tx(d);
    const DocumentNumbers n = AllocateNumber(d, SysParas(), numberKind("cqsalebill", "单据编号"));
    const auto rows = sourceLines(QStringLiteral("cqsalequote"), quoteId, lines);
    const QStringList cols = SaleBillInsertColumns();
    QList<QPair<int, int>> touched;
    int entry = 0;
    for (const auto& [r, qty] : rows) {
        ++entry;
        QVariantList v;
        for (const QString& c : cols) {
            const QString k = c.toLower();
            if (k == "finterid") v << n.interId;
            else if (k == "fentryid") v << entry;
            else if (k == "fbillno") v << n.billNo;
            else if (k == "fdate") v << date;
            else if (k == "fqty") v << qty;
            else if (k == "famount") v << qty * r.value("fprice").toDouble();
            else if (k == "fquoteinterid") v << quoteId;
            else if (k == "fquoteentryid") v << r.value("FEntryID").toInt();
            else if (k == "finvoice") v << QString();
            else v << r.value(c);
        }
        d.exec(insertSql(QStringLiteral("cqsalebill"), cols), v);
        touched.append({quoteId, r.value("FEntryID").toInt()});
    }
    RecountOutQty(d, QuoteDeliveryLink(), touched);
    tx.commit();
    return n.interId;
}

int BuildOutStockFromSaleBill(int saleId, const QList<BroughtIn>& lines, const QString& date) {
    TfrmData& d = frmData();
    Transaction tx(d);
    const DocumentNumbers n = AllocateNumber(d, SysParas(), OutStockBillKind());
    const auto rows = sourceLines(QStringLiteral("cqsalebill"), saleId, lines);
    const QStringList cols = StockBillInsertColumns();
    QList<QPair<int, int>> touched;
    int entry = 0;
    for (const auto& [r, qty] : rows) {
        ++entry;
        QVariantList v;
        for (const QString& c : cols) {
            const QString k = c.toLower();
            if (k == "finterid") v << n.interId;
            else if (k == "fentryid") v << entry;
            else if (k == "ftype") v << 2;
            else if (k == "fbillno") v << n.billNo;
            else if (k == "fdate") v << date;
            else if (k == "fdepartment") v << QStringLiteral("销售部");
            else if (k == "fstock") v << QStringLiteral("成品仓");
            else if (k == "fqty") v << -qty;  // out-stock quantities are stored negative
            else if (k == "famount") v << -qty * r.value("fprice").toDouble();
            else if (k == "fbatchno" || k == "fstockplace") v << QString();
            else if (k == "fsaleinterid") v << saleId;
            else if (k == "fsaleentryid") v << r.value("FEntryID").toInt();
            else v << r.value(c);
        }
        d.exec(insertSql(QStringLiteral("cqstockbill"), cols), v);
        touched.append({saleId, r.value("FEntryID").toInt()});
    }
    RecountOutQty(d, SaleStockLink(), touched);
    tx.commit();
    return n.interId;
}
