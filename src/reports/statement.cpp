/*
 * Builds the 应收款收款明细表 for one customer or contract. It shows an opening-balance row, then one row
 * per sale bill and receipt in the period, each with a running balance kept in cents.
 * StatementSpec validates the query, lays out the columns and installs a fill function. When run,
 * the fill reads the opening balance and collects movements from the sale-bill and receipt tables
 * through readMovements. It optionally re-sorts them by date, then adds them into the balance. The
 * footer rule copies the last running balance into the footer. The fill captures copies of the
 * query, the parameters and the layout, so it does not depend on StatementSpec's locals.
 */
#include "reports/statement.h"

#include "common/quickdaterange.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/crosstotals.h"
#include "documents/documentlists.h"
#include "reports/salereport.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
using A = GridModel::Align;

// Uses the configured date format, or yyyy-MM-dd when none is set. The same text feeds the title
// and the opening-balance lookup.
QString shortDate(const QDate& d, const TSysParas& paras) {
    return d.toString(paras.DateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : paras.DateFormat);
}

// Rounds to the nearest cent; for example, "12.34" gives 1234. Text that is not a number converts
// to 0.0, so it gives 0 cents.
qint64 textCents(const QString& text) { return qRound64(text.toDouble() * 100); }

// The date and cents are kept beside the row, so sorting and the running balance need not parse
// the cell texts again.
struct Movement {
    ListRow row;
    QString date;
    qint64 cents = 0;
    bool receipt = false;
};

// One row per document of the key in the period, its lines added up in cents.
void readMovements(TfrmData& data, const ListSpec& spec, const StatementQuery& q, bool receipts, QList<Movement>& out) {
    // Receipts come from cqsaleshoukuan with their invoice number. Sale bills come from
    // cqsalebill, whose fchepai field fills the invoice column.
    const QString key = q.by == StatementKey::Customer ? QStringLiteral("fcs") : QStringLiteral("fcontractno");
    const QString invoice = receipts ? QStringLiteral("finvoiceno") : QStringLiteral("fchepai");
    const QString table = receipts ? QStringLiteral("cqsaleshoukuan") : QStringLiteral("cqsalebill");
    // Grouping on the document's fields gives one row per document with its lines summed by
    // CentsSum. The ordering by date, then FInterID, leaves each side already in date order. The
    // dates are bound as yyyy-MM-dd and the key is bound exactly as passed.
    QSqlQuery r = data.exec("select FInterID,fbillno," + invoice + ",FDate," + CentsSum(QStringLiteral("FAmount")) +
                                " from " + table + " where FDate>=? and FDate<=? and " + key + "=? group by FInterID,fbillno," +
                                invoice + ",FDate order by FDate asc,FInterID asc",
                            {q.from.toString(QStringLiteral("yyyy-MM-dd")), q.to.toString(QStringLiteral("yyyy-MM-dd")), q.key});
    while (r.next()) {
        Movement m;
        m.row = spec.newRow();
        m.receipt = receipts;
        m.date = fieldText(r.value(3));
        // Column 4 is the CentsSum total, already in whole cents.
        m.cents = r.value(4).toLongLong();
        m.row.cells[StatementTypeCol] = receipts ? QStringLiteral("2") : QStringLiteral("1");
        m.row.cells[StatementIdCol] = fieldText(r.value(0));
        m.row.cells[StatementDateCol] = m.date;
        m.row.cells[StatementBillCol] = fieldText(r.value(1)).trimmed();
        m.row.cells[StatementInvoiceCol] = fieldText(r.value(2)).trimmed();
        // The amount goes only into its own side's column, so the footer sums of the sale and
        // receipt columns stay separate.
        m.row.cells[receipts ? StatementReceiptCol : StatementSaleCol] = CentsText(m.cents);
        if (receipts) m.row.color = QColor(216, 216, 216);
        out << std::move(m);
    }
}
} // namespace

// Contract numbers are the distinct ones found on sale bills.
QStringList StatementKeys(TfrmData& data, StatementKey by) {
    return by == StatementKey::Customer ? CustomerNames(data)
                                        : ListOf(data, QStringLiteral("select distinct fcontractno from cqsalebill"));
}

QString StatementCaption(StatementKey by) {
    return by == StatementKey::Customer ? QStringLiteral("应收款收款明细表(按客户)") : QStringLiteral("应收款收款明细表(按合同)");
}

// A key of only whitespace counts as empty.
QString StatementKeyProblem(StatementKey by, const QString& key) {
    if (!key.trimmed().isEmpty()) return QString();
    return by == StatementKey::Customer ? QStringLiteral("必须选择【客户名称】！") : QStringLiteral("必须选择【合同号】！");
}

QString StatementTitle(const StatementQuery& q, const TSysParas& paras) {
    return q.key.trimmed() + "(" + shortDate(q.from, paras) + "至" + shortDate(q.to, paras) + ")";
}

// The key is checked before the period, and only the first problem found is thrown.
ListSpec StatementSpec(const StatementQuery& query, const TSysParas& paras) {
    QString problem = StatementKeyProblem(query.by, query.key);
    if (problem.isEmpty()) problem = PeriodProblem(query.from, query.to);
    if (!problem.isEmpty()) throw AppError(problem);
    StatementQuery q = query;
    q.key = q.key.trimmed();

    ListSpec s;
    s.title = StatementTitle(q, paras);
    // Both money columns are summed in the footer. The opening row puts its balance in the sale
    // column, so the sale sum includes it.
    ListColumn sale(QStringLiteral("出库(送货)金额"), 110, A::Right), receipt(QStringLiteral("收款金额"), 100, A::Right);
    sale.sum = receipt.sum = true;
    // TYPE and ID have width 0, so they are hidden.
    s.columns = {ListColumn(QStringLiteral("TYPE"), 0),      ListColumn(QStringLiteral("ID"), 0),
                 ListColumn(QStringLiteral("日期"), 80, A::Center), ListColumn(QStringLiteral("单号"), 100),
                 ListColumn(QStringLiteral("发票号"), 90),    sale,
                 receipt,                                    ListColumn(QStringLiteral("余额(滚动)"), 110, A::Right)};
    s.footerLabelColumn = StatementDateCol;
    s.footerLabel = QStringLiteral("合计");
    s.footerDecimals = FooterDecimals({paras.QtyPrecision, paras.PricePrecision});
    // A copy taken before `fill` is set is what the lambda captures, so the fill does not refer to
    // the local `s`.
    const ListSpec layout = s;
    s.fill = [q, paras, layout](TfrmData& data, ListRows& rows) {
        const QString from = shortDate(q.from, paras);
        const QString openingText = q.by == StatementKey::Customer
                                        ? GetCustomerBalanceBefore(data, paras, q.key, from)
                                        : GetContractBalanceBefore(data, paras, q.key, from);
        // Worked example: opening "1500.50" gives 150050; a sale of 20000 brings it to 170050; a
        // receipt of 50000 brings it to 120050.
        qint64 balance = textCents(openingText);
        ListRow opening = layout.newRow();
        opening.cells[StatementTypeCol] = QStringLiteral("1");
        opening.cells[StatementDateCol] = " 期初(截至" + from + ")";
        opening.cells[StatementSaleCol] = CentsText(balance);
        opening.cells[StatementBalanceCol] = CentsText(balance);
        opening.color = QColor(153, 249, 170);
        rows.push_back(std::move(opening));

        QList<Movement> moves;
        // Sale bills are appended before receipts. Without byDate, this is the final order.
        readMovements(data, layout, q, false, moves);
        readMovements(data, layout, q, true, moves);
        // Dates are yyyy-mm-dd texts, so text order is date order; stable, so a day keeps its
        // sale bills first and each side its own order.
        if (q.byDate)
            std::stable_sort(moves.begin(), moves.end(), [](const Movement& a, const Movement& b) { return a.date < b.date; });
        for (Movement& m : moves) {
            // Sales raise the balance and receipts lower it.
            balance += m.receipt ? -m.cents : m.cents;
            m.row.cells[StatementBalanceCol] = CentsText(balance);
            rows.push_back(std::move(m.row));
        }
    };
    s.footerRule = [](QStringList& footer, const ListRows& rows) {
        // The closing balance is the last row's balance. When there are no movements, that is the
        // opening row's.
        footer[StatementBalanceCol] = rows.empty() ? QString() : rows.back().cells[StatementBalanceCol];
    };
    return s;
}
