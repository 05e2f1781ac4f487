/*
 * Plans and writes automatic collection. PlanAutoCollection checks the customer and amount against
 * the customer's freshly read unpaid bills and spreads the amount over them with spread(), writing
 * nothing. WriteAutoCollection locks the customer's bills inside one transaction, re-plans from
 * the bills as they are now and compares the result with sameLines(). Only when the lines match
 * does it allocate receipt numbers and insert one receipt per plan line. Money stays in qint64
 * cents throughout and is converted only when the amount is bound.
 */
#include "sales/autocollect.h"

#include "common/moneytext.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/documentkind.h"
#include "documents/docversion.h"
#include "documents/documentstore.h"
#include "sales/receiptkind.h"
#include "sales/unpaidbills.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

// When the amount is not above what is owed, spread() leaves nothing over, so this sum equals
// plan.amount.
qint64 AutoCollectPlan::total() const {
    qint64 t = 0;
    for (const AutoCollectLine& l : lines) t += l.pay;
    return t;
}

namespace {
// The amount over the bills in the order they were first saved, each taking what it owes.
QList<AutoCollectLine> spread(const QList<BillBalance>& bills, qint64 amount) {
    QList<AutoCollectLine> lines;
    qint64 remaining = amount;
    for (const BillBalance& b : bills) {
        // The loop stops once the amount is used up, so later bills get no line at all rather than
        // a zero line.
        if (remaining <= 0) break;
        if (b.outstanding <= 0) continue;
        // Example: balances of 300, -50 and 500 cents and an amount of 600. The first bill takes
        // 300, the overpaid one is skipped, and the third takes 300, still owing 200.
        const qint64 pay = qMin(b.outstanding, remaining);
        lines.append({b.interId, b.billNo, b.date, b.customer, b.outstanding, pay, {}, {}});
        remaining -= pay;
    }
    return lines;
}

// Only id, bill number, outstanding and pay are compared. A plan's lines carry contract and
// invoice text, while a fresh spread() leaves them empty, yet the two still compare equal.
bool sameLines(const QList<AutoCollectLine>& a, const QList<AutoCollectLine>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).interId != b.at(i).interId || a.at(i).billNo != b.at(i).billNo ||
            a.at(i).outstanding != b.at(i).outstanding || a.at(i).pay != b.at(i).pay)
            return false;
    return true;
}
} // namespace

AutoCollectPlan PlanAutoCollection(TfrmData& data, const QString& customerText, const QString& amountText) {
    AutoCollectPlan plan;
    plan.customer = TrimInput(customerText);
    if (plan.customer.isEmpty()) {
        plan.message = QStringLiteral("必须输入客户名称并搜索出该客户的未收款项后才能使用此功能！");
        return plan;
    }
    const QList<BillBalance> bills = BillBalances(data, plan.customer, BillFilter::Unpaid);
    // This is set once the bills are read, so even a plan refused below tells the window its list
    // was rebuilt; an empty customer returns before this with the flag false.
    plan.listRebuilt = true;

    // Each refusal records the message and whether it concerns the amount field, drops any lines,
    // and returns a copy of the plan.
    const auto refuse = [&](const char* message, bool amountField) {
        plan.message = QString::fromUtf8(message);
        plan.focusAmount = amountField;
        plan.lines.clear();
        return plan;
    };
    qint64 amount = 0;
    const AmountText read = ReadCents(amountText, &amount);
    // "0", "-0", "0.00" ask for nothing, as an empty amount does.
    if (read == AmountText::Empty || (read == AmountText::Number && amount == 0))
        return refuse("必须输入本次收款总金额！", true);
    if (read == AmountText::Invalid) return refuse("收款金额输入有误，请检查并重新输入！", true);
    if (amount < 0) return refuse("收款金额不能小于零，如需收取负数款项，请使用手工收款功能！", true);
    // Amount problems are reported before the lack of bills, even when there are no bills at all.
    if (bills.isEmpty()) return refuse("没有未收款的销售单，请按客户搜索出未收款的销售单后再进行此操作！", false);

    // Only positive balances count, as in spread(): balances of 300, -50 and 500 allow at most
    // 800, not 750.
    qint64 owing = 0;
    for (const BillBalance& b : bills)
        if (b.outstanding > 0) owing += b.outstanding;
    if (amount > owing) return refuse("您所录入的收款金额大于所有销售单未收款额的总和，不允许进行自动收款！", false);

    plan.amount = amount;
    plan.lines = spread(bills, amount);
    // The header is written on every line of a bill, so any line gives it.
    QSqlQuery q = data.exec(QStringLiteral("select FInterID,max(fcontractno),max(fchepai) from cqsalebill where fcs=? "
                                           "group by FInterID"),
                            {plan.customer});
    QHash<int, QPair<QString, QString>> header;
    while (q.next()) header.insert(q.value(0).toInt(), {TrimInput(fieldText(q.value(1))), TrimInput(fieldText(q.value(2)))});
    for (AutoCollectLine& l : plan.lines) {
        // A bill missing from the hash gets empty contract and invoice text from value()'s
        // default.
        const auto h = header.value(l.interId);
        l.contract = h.first;
        l.invoiceNo = h.second;
    }
    return plan;
}

QStringList WriteAutoCollection(TfrmData& data, const TSysParas& paras, const AutoCollectPlan& plan, const QDate& today,
                                QString* changed) {
    QStringList numbers;
    // changed is cleared first, so an empty string afterwards means no conflict was found.
    if (changed) changed->clear();
    // A refused or empty plan returns no numbers without opening a transaction.
    if (!plan.ok() || plan.lines.isEmpty()) return numbers;
    Transaction tx(data);
    // The customer's bills stay as they are until the receipts are in: a receipt for one of them,
    // or another 自动收款, waits. What they owe is then read again; when it is no longer what the
    // clerk was shown, nothing is written and the window shows the bills anew.
    LockDocumentsWhere(data, QStringLiteral("cqsalebill"), QStringLiteral("select FInterID from cqsalebill where fcs=?"),
                       {plan.customer});
    // Replaying spread() with the same amount over the bills as they are now must yield the very
    // same lines. A changed balance, an added or removed bill, or a new order all show up as a
    // mismatch.
    if (!sameLines(spread(BillBalances(data, plan.customer, BillFilter::Unpaid), plan.amount), plan.lines)) {
        if (changed)
            *changed = QStringLiteral("客户【%1】的未收款刚被其他操作改变（收款或单据修改），没有生成收款单。"
                                      "未收款已重新计算，请核对后再收款。")
                           .arg(plan.customer);
        return numbers;
    }
    // One number is allocated per line inside the same transaction; index i pairs line i with the
    // number taken at i.
    const QList<DocumentNumbers> taken = AllocateNumbers(data, paras, ReceiptKind(), int(plan.lines.size()));
    QSqlQuery q = data.prepare(QStringLiteral(
        "insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,FInvoiceNo,fcontractno,fzhidan,fjingshou,"
        "fyewuyuan,fmemo,famount)values(?,?,?,?,?,?,?,?,?,'',?,?)"));
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString memo = QStringLiteral("自动收款生成");
    for (int i = 0; i < plan.lines.size(); ++i) {
        const AutoCollectLine& l = plan.lines.at(i);
        // foutstockno carries the paid bill's number. Both LoginUserName values fill fzhidan and
        // fjingshou, fyewuyuan is an empty literal in the SQL, and pay is turned from cents into
        // the stored value here.
        const QVariantList binds{taken.at(i).interId, date, taken.at(i).billNo, l.billNo, l.customer, l.invoiceNo,
                                 l.contract, paras.LoginUserName, paras.LoginUserName, memo, CentsValue(l.pay)};
        data.execPrepared(q, binds);
        numbers << taken.at(i).billNo;
    }
    data.announceChange(ReceiptKind().table);
    tx.commit();
    return numbers;
}
