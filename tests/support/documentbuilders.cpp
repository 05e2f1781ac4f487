/*
 * Builds linked test documents. A quote is saved through its document model, the way a user fills
 * it in. Sale bills and out-stock bills are written straight into their tables from a source
 * document's lines. buildBroughtIn does the copying inside one transaction: it allocates the
 * numbers, reads the chosen source lines with their open quantity, inserts one row per line in the
 * kind's insert-column order, recounts the source lines' delivered quantity and then commits. The
 * two column-list functions return the same insert orders the kinds use, for tests that write rows
 * by hand.
 */
#include "support/documentbuilders.h"

#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/crosstotals.h"
#include "documents/documentkind.h"
#include "documents/documentmodel.h"
#include "documents/documentstore.h"
#include "sales/quotekind.h"
#include "sales/salebillkind.h"
#include "stock/stockbillkind.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

QStringList SaleBillInsertColumns() { return SaleBillKind().insertOrder; }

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
        // Rows are 1-based. A line is appended only when the model holds fewer rows than the spec
        // needs, so any rows the new document already has are reused.
        if (row > m.lastRow()) m.appendLine();
        const QuoteLineSpec& l = spec.lines.at(i);
        // Only the name is set directly. The other cells go through cellEdited, the path of a
        // typed edit, with the price set last.
        m.setCell(QStringLiteral("FName"), row, l.name);
        m.cellEdited(m.col(QStringLiteral("FXinghao")), row, l.model);
        m.cellEdited(m.col(QStringLiteral("FGuige")), row, l.spec);
        m.cellEdited(m.col(QStringLiteral("FQty")), row, l.qty);
        if (!l.personalCost.isEmpty()) m.cellEdited(m.col(QStringLiteral("FGRCB")), row, l.personalCost);
        m.cellEdited(m.col(QStringLiteral("FPrice")), row, l.price);
    }
    const DocumentModel::SaveResult r = m.save();
    // A failed save reports the check's message but does not stop the helper, which still returns
    // whatever interId the model holds.
    EXPECT_TRUE(r.saved) << r.check.message.toStdString();
    return m.interId().toInt();
}

namespace {
// One "?" per column, so table t with columns a,b gives "insert into t(a,b)values(?,?)".
QString insertSql(const QString& table, const QStringList& cols) {
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    return "insert into " + table + "(" + cols.join(',') + ")values(" + marks.join(',') + ")";
}

// The source rows chosen (all when `lines` is empty), each with the quantity brought in.
QList<QPair<QSqlRecord, double>> sourceLines(const QString& table, int interId, const QList<BroughtIn>& lines) {
    QList<QPair<QSqlRecord, double>> out;
    // leftqty is fqty - FOutQty, the quantity still open on each source line, read in entry order.
    QSqlQuery q = frmData().exec("select *,(fqty-FOutQty) as leftqty from " + table + " where FInterID=? order by FEntryID",
                                 {interId});
    while (q.next()) {
        const int entry = q.value("FEntryID").toInt();
        double qty = q.value("leftqty").toDouble();
        // An empty list selects every line. A matching BroughtIn with qty 0 or more replaces the
        // open quantity, and a negative qty keeps it. If an entry is listed twice, the later match
        // wins because the loop does not stop at the first.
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

namespace {
// The chosen lines of a delivered document brought into a new document of `kind` over `link`, as
// the import does: every column of the kind's insert order is the source line's unless the kind
// fixes it (constants, `own`); quantities take the kind's sign; the delivered lines are recounted.
int buildBroughtIn(const DocumentKind& kind, const DocumentLink& link, int sourceId, const QList<BroughtIn>& lines,
                   const QString& date, const QHash<QString, QVariant>& own) {
    TfrmData& d = frmData();
    Transaction tx(d);
    // The numbers are taken inside the same transaction that writes the lines.
    const DocumentNumbers n = AllocateNumber(d, SysParas(), kind);
    const auto rows = sourceLines(link.toTable, sourceId, lines);
    const QStringList cols = kind.insertOrder;
    QList<QPair<int, int>> touched;
    // The new document's entries are numbered 1, 2, … in source order, whatever the source entry
    // numbers were.
    int entry = 0;
    for (const auto& [r, qty] : rows) {
        ++entry;
        const int sourceEntry = r.value("FEntryID").toInt();
        QVariantList v;
        for (const QString& c : cols) {
            // Columns are matched by FieldKey, and the order of the checks decides precedence.
            // Computed fields come first, then the link fields, then the kind's constants, then
            // `own`, and only then the source value, so `own` can never override a constant or a
            // computed field. With a sign of -1 and 30 open at price 10, fqty is -30 and famount
            // is -300.
            const QString k = FieldKey(c);
            if (k == "finterid") v << n.interId;
            else if (k == "fentryid") v << entry;
            else if (k == "fbillno") v << n.billNo;
            else if (k == "fdate") v << date;
            else if (k == "fqty") v << kind.sign * qty;
            else if (k == "famount") v << kind.sign * qty * r.value("fprice").toDouble();
            else if (k == FieldKey(link.interField)) v << sourceId;
            else if (k == FieldKey(link.entryField)) v << sourceEntry;
            else if (kind.constants.contains(k)) v << kind.constants.value(k);
            else if (own.contains(k)) v << own.value(k);
            else v << r.value(c);
        }
        d.exec(insertSql(kind.table, cols), v);
        // Each written line records its source document and entry, so the recount touches exactly
        // the lines brought in.
        touched.append({sourceId, sourceEntry});
    }
    // The recount runs after every insert and before the commit, so it sees the new rows.
    RecountOutQty(d, link, touched);
    tx.commit();
    return n.interId;
}
} // namespace

int BuildSaleBillFromQuote(int quoteId, const QList<BroughtIn>& lines, const QString& date) {
    // finvoice is forced empty instead of being copied from the quote line.
    return buildBroughtIn(SaleBillKind(), QuoteDeliveryLink(), quoteId, lines, date, {{"finvoice", QString()}});
}

int BuildOutStockFromSaleBill(int saleId, const QList<BroughtIn>& lines, const QString& date) {
    // Department, stock, batch and place are fixed here instead of being taken from the sale bill
    // line.
    return buildBroughtIn(OutStockBillKind(), SaleStockLink(), saleId, lines, date,
                          {{"fdepartment", QStringLiteral("销售部")},
                           {"fstock", QStringLiteral("成品仓")},
                           {"fbatchno", QString()},
                           {"fstockplace", QString()}});
}
