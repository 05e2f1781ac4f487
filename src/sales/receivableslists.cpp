/*
 * Builds the list specs of the receivables window and of the auto-collect preview. The bill list
 * and the preview get a fill callback that appends rows from balances or plan lines computed in
 * C++. The customer receipt list gets an SQL statement and binds instead. Every money column comes
 * from one helper that right-aligns it at width 84, formats it as "0.00" and marks it for the
 * footer sum.
 */
#include "sales/receivableslists.h"

#include "common/textutil.h"
#include "data/frmdata.h"
#include "documents/crosstotals.h"
#include "sales/autocollect.h"


namespace {
using Align = GridModel::Align;
const QString kMoney = QStringLiteral("0.00");

ListColumn money(const QString& title) {
    ListColumn c(title, 84, Align::Right, kMoney);
    c.sum = true;
    return c;
}
} // namespace

ListSpec BillReceiptsSpec(const QString& customer, BillFilter filter) {
    ListSpec s;
    s.title = QStringLiteral("收款情况");
    // The list order must match BillListColumn: FInterID with width 0 is column 1 and the unnamed
    // button column is 8, so reordering here means changing the enum too.
    s.columns = {ListColumn(QStringLiteral("FInterID"), 0),
                 ListColumn(QStringLiteral("日期"), 80, Align::Center),
                 ListColumn(QStringLiteral("单号"), 96, Align::Left),
                 ListColumn(QStringLiteral("客户名称"), 150, Align::Left),
                 money(QStringLiteral("合计金额")),
                 money(QStringLiteral("已收款")),
                 money(QStringLiteral("未收款")),
                 ListColumn(QString(), 48, Align::Center)};
    // s is copied into the callback at this point, with its columns already set, so newRow shapes
    // each row by them.
    s.fill = [customer, filter, s](TfrmData& data, ListRows& rows) {
        const QList<BillBalance> bills = BillBalances(data, customer, filter);
        // The reserve adds to the rows already present, because the callback appends rather than
        // replacing.
        rows.reserve(rows.size() + bills.size());
        for (const BillBalance& b : bills) {
            ListRow r = s.newRow();
            r.cells[BillInterCol] = QString::number(b.interId);
            r.cells[BillDateCol] = TrimInput(b.date);
            r.cells[BillNoCol] = TrimInput(b.billNo);
            r.cells[BillCustomerCol] = TrimInput(b.customer);
            r.cells[BillAmountCol] = CentsText(b.amount);
            r.cells[BillReceivedCol] = CentsText(b.received);
            r.cells[BillOutstandingCol] = CentsText(b.outstanding);
            rows.push_back(std::move(r));
        }
    };
    return s;
}

ListSpec CustomerReceiptsSpec(const QString& customer) {
    ListSpec s;
    s.title = QStringLiteral("收款记录");
    ListColumn amount = money(QStringLiteral("收款金额"));
    s.columns = {ListColumn(QStringLiteral("FInterID"), 0),
                 ListColumn(QStringLiteral("客户名称"), 150, Align::Left),
                 ListColumn(QStringLiteral("单号"), 90, Align::Left),
                 ListColumn(QStringLiteral("日期"), 80, Align::Center),
                 ListColumn(QStringLiteral("销售单号"), 96, Align::Left),
                 amount,
                 ListColumn(QStringLiteral("备注"), 140, Align::Left),
                 ListColumn(QString(), 48, Align::Center)};
    // The selected fields follow grid columns 1 to 7 in order; column 8, the button, has no field.
    s.sql = QStringLiteral("select FInterID,fcs,FBillNo,FDate,foutstockno,FAmount,fmemo from cqsaleshoukuan");
    // An empty customer leaves out both the condition and the bind, listing every customer's
    // receipts.
    if (!customer.isEmpty()) {
        s.sql += QStringLiteral(" where fcs=?");
        s.binds = {customer};
    }
    // Ordered by internal number, the order in which receipts got their numbers.
    s.sql += QStringLiteral(" order by FInterID");
    return s;
}

ListSpec AutoCollectPreviewSpec(const AutoCollectPlan& plan) {
    ListSpec s;
    s.title = QStringLiteral("自动收款分配明细");
    s.columns = {ListColumn(QStringLiteral("销售单号"), 100, Align::Left),
                 ListColumn(QStringLiteral("日期"), 84, Align::Center),
                 money(QStringLiteral("未收款")),
                 money(QStringLiteral("本次收款")),
                 money(QStringLiteral("收后未收"))};
    // The footer label goes in column 1, the bill number column, since that column has no sum.
    s.footerLabelColumn = 1;
    s.footerLabel = QStringLiteral("合计");
    // The lines are copied so the callback holds its own data and does not refer to the plan when
    // it runs.
    const QList<AutoCollectLine> lines = plan.lines;
    s.fill = [lines, s](TfrmData&, ListRows& rows) {
        for (const AutoCollectLine& l : lines) {
            ListRow r = s.newRow();
            r.cells[1] = l.billNo;
            r.cells[2] = l.date;
            r.cells[3] = CentsText(l.outstanding);
            r.cells[4] = CentsText(l.pay);
            // remaining() comes from AutoCollectLine; only this column, not a stored field, shows
            // the balance after the payment.
            r.cells[5] = CentsText(l.remaining());
            rows.push_back(std::move(r));
        }
    };
    return s;
}
