/*
 * Turns command-line options into list specs for five sales reports and lists them with their
 * usage and help texts. Each handler reads its options through ReportArgs and checks them,
 * throwing AppError with the message to show when they do not fit. It then hands the checked
 * values to the spec builder of its report. SaleReportDefs pairs each command name with its usage
 * line, its description and its handler.
 */
#include "reports/salereportdefs.h"

#include "common/quickdaterange.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "reports/ageing.h"
#include "reports/salereport.h"
#include "reports/statement.h"
#include "sales/quoterecost.h"
#include "sales/receivableslists.h"

namespace {
// PeriodProblem reports a bad period as a message; an empty message means the period passes.
void checkPeriod(const QDate& from, const QDate& to) {
    const QString problem = PeriodProblem(from, to);
    if (!problem.isEmpty()) throw AppError(problem);
}

// The page is read first because the range of --mode depends on it. The page is capped at
// Receivables, so the ageing page is reached only through the ageing command.
ListSpec sales(ReportArgs& args, const TSysParas& paras) {
    SaleReportQuery q;
    q.page = args.integer(QStringLiteral("--page"), DeliveryRecords, Receivables, DeliveryRecords);
    // The mode range comes from the page's caption count: SaleTotals has seven captions, so --mode
    // runs 0-6; a page without modes has one caption and allows only 0.
    const int modes = int(SaleReportModeCaptions(q.page).size());
    q.mode = args.integer(QStringLiteral("--mode"), 0, modes - 1, 0);
    q.from = args.date(QStringLiteral("--from"), true);
    q.to = args.date(QStringLiteral("--to"), true);
    checkPeriod(q.from, q.to);
    q.customer = args.value(QStringLiteral("--customer")).trimmed();
    return SaleReportSpec(q, frmData(), paras);
}

// Exactly one of --customer and --contract must be non-blank. The equality test rejects both blank
// and both given; for example, "--customer A --contract B" gives false == false and throws. The
// key is passed on untrimmed; StatementSpec trims it.
ListSpec statement(ReportArgs& args, const TSysParas& paras) {
    StatementQuery q;
    const QString customer = args.value(QStringLiteral("--customer"));
    const QString contract = args.value(QStringLiteral("--contract"));
    if (customer.trimmed().isEmpty() == contract.trimmed().isEmpty())
        throw AppError(QStringLiteral("statement 要写 --customer 客户名称 或 --contract 合同号（只写其中一个）。"));
    q.by = contract.trimmed().isEmpty() ? StatementKey::Customer : StatementKey::Contract;
    q.key = q.by == StatementKey::Customer ? customer : contract;
    q.from = args.date(QStringLiteral("--from"), true);
    q.to = args.date(QStringLiteral("--to"), true);
    q.byDate = args.flag(QStringLiteral("--by-date"));
    return StatementSpec(q, paras);
}

// Typed bands take the place of the stored AgeingBands parameter.
ListSpec ageing(ReportArgs& args, const TSysParas& paras) {
    const QDate asOf = args.date(QStringLiteral("--as-of"), true);
    const QString typed = args.value(QStringLiteral("--bands"));
    QString problem;
    QList<int> limits = ParseAgeBands(typed.isEmpty() ? paras.AgeingBands : typed, &problem);
    // Only typed bands that fail to parse are reported. A stored parameter that fails, or one that
    // is empty, falls back to DefaultAgeBands without a message.
    if (limits.isEmpty() && !typed.isEmpty()) throw AppError(problem);
    if (limits.isEmpty()) limits = DefaultAgeBands();
    return AgeingSpec(asOf, limits, paras, args.value(QStringLiteral("--customer")).trimmed());
}

// At most one of the three flags may be given; none of them means Unpaid. The sum of the bools
// counts how many were set.
ListSpec bills(ReportArgs& args, const TSysParas&) {
    const QString customer = args.value(QStringLiteral("--customer")).trimmed();
    const bool unpaid = args.flag(QStringLiteral("--unpaid"));
    const bool paid = args.flag(QStringLiteral("--paid"));
    const bool all = args.flag(QStringLiteral("--all"));
    if (int(unpaid) + int(paid) + int(all) > 1)
        throw AppError(QStringLiteral("--unpaid、--paid 和 --all 只能写一个。"));
    return BillReceiptsSpec(customer, paid ? BillFilter::Paid : all ? BillFilter::All : BillFilter::Unpaid);
}
// The threshold and the --change values are passed as raw text. CheckQuoteRecost validates them
// and fills `input`; a non-empty message stops the report before the comparison is built.
ListSpec recost(ReportArgs& args, const TSysParas& paras) {
    QuoteRecostQuery q;
    q.from = args.date(QStringLiteral("--from"), true);
    q.to = args.date(QStringLiteral("--to"), true);
    q.customer = args.value(QStringLiteral("--customer"));
    q.byQuoteDate = args.flag(QStringLiteral("--quote-date"));
    q.threshold = args.value(QStringLiteral("--threshold"));
    q.changes = args.values(QStringLiteral("--change"));
    QuoteRecostInput input;
    const QString problem = CheckQuoteRecost(frmData(), q, &input);
    if (!problem.isEmpty()) throw AppError(problem);
    return QuoteRecostSpec(std::make_shared<QuoteRecostComparison>(frmData(), paras, input), paras);
}
} // namespace

// Each entry is the command name, its usage line, its help text and the handler that builds the
// spec.
QList<ReportDef> SaleReportDefs() {
    return {
        {QStringLiteral("sales"), QStringLiteral("--page 0-4 [--mode N] --from 日期 --to 日期 [--customer 文字]"),
         QStringLiteral("销售统计报表：0 送货-记录表，1 送货-汇总表（--mode 0-6：按客户、按产品、按客户-产品、按产品-客户、"
                        "按客户-合同、按客户-开票情况、按客户-发票号），2 报价-记录表（--mode 0-2：统计合同项、统计非合同项、"
                        "全部统计），3 回款-记录表，4 客户(合同)应收款统计（--mode 0 按客户，1 按合同，--customer 为合同号）"),
         sales},
        {QStringLiteral("statement"), QStringLiteral("(--customer 客户 | --contract 合同号) --from 日期 --to 日期 [--by-date]"),
         QStringLiteral("应收款收款明细表：期初余额、期间的送货单和收款单、滚动余额；--by-date 按日期排列"), statement},
        {QStringLiteral("ageing"), QStringLiteral("--as-of 日期 [--bands 30,60,90,180] [--customer 文字]"),
         QStringLiteral("应收账龄分析：截至该日各客户的应收款按送货日期分段"), ageing},
        {QStringLiteral("bills"), QStringLiteral("[--customer 客户] [--unpaid|--paid|--all]"),
         QStringLiteral("销售收款的送货单列表：每张送货单的金额、已收款、未收款（默认只列未收清的）"), bills},
        {QStringLiteral("recost"),
         QStringLiteral("--from 日期 --to 日期 [--customer 文字] [--quote-date] [--threshold 百分数] [--change 材料=+10%]..."),
         QStringLiteral("报价成本复核：有效日期（--quote-date 为报价日期）在期间内的报价单，每行报价时与今日材料价格下的结构成本、"
                        "毛利率和利润；--change 假设材料或分类（分类:名称）的价格涨跌百分比或新价格，只用于复核"),
         recost},
    };
}
