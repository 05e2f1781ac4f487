/*
 * Registers the stock lists for the command line. Each ReportDef pairs a command name, its usage
 * line and a help text with a lambda. The lambda reads its options from ReportArgs and returns the
 * ListSpec built by the stock query or stock report functions. The period lists share period(),
 * which throws AppError with PeriodProblem's message before any spec is built. stock-in and
 * stock-out share moves(), which passes on only a different StockMove.
 */
#include "stock/stockreportdefs.h"

#include "common/quickdaterange.h"
#include "data/dberror.h"
#include "stock/stockquery.h"
#include "stock/stockreport.h"

namespace {
struct Period {
    QDate from, to;
};

Period period(ReportArgs& args) {
    // Both dates are read with true. The usage lines show them without brackets, unlike --as-of,
    // which is read with false.
    Period p{args.date(QStringLiteral("--from"), true), args.date(QStringLiteral("--to"), true)};
    const QString problem = PeriodProblem(p.from, p.to);
    if (!problem.isEmpty()) throw AppError(problem);
    return p;
}

ListSpec moves(StockMove move, ReportArgs& args, const TSysParas& paras) {
    const Period p = period(args);
    // The flags go straight through, so a set flag leaves colour, or warehouse and place, out of
    // the grouping.
    const bool colour = args.flag(QStringLiteral("--ignore-colour"));
    const bool place = args.flag(QStringLiteral("--ignore-place"));
    return StockMovesSpec(move, p.from, p.to, colour, place, paras);
}
} // namespace

QList<ReportDef> StockReportDefs() {
    return {
        {QStringLiteral("stock-query"),
         QStringLiteral("[--option 0-4] [--model 文字] [--spec 文字] [--as-of 日期] [--all]"),
         QStringLiteral("仓库存货表；--option 同“存货展示选项”，--as-of 为截至日期，--all 也列出存货为零的产品"),
         [](ReportArgs& args, const TSysParas& paras) {
             StockQueryOptions o;
             // The option must be an integer from 0 to 4, the range in the usage line; it defaults
             // to 0.
             o.option = args.integer(QStringLiteral("--option"), 0, 4, 0);
             o.model = args.value(QStringLiteral("--model"));
             o.spec = args.value(QStringLiteral("--spec"));
             o.asOf = args.date(QStringLiteral("--as-of"), false);
             // --all is inverted into hideZero, so the plain command leaves out products with no
             // stock. The window's matching checkbox also starts ticked.
             o.hideZero = !args.flag(QStringLiteral("--all"));
             return StockQuerySpec(o, paras);
         }},
        {QStringLiteral("stock-summary"), QStringLiteral("--from 日期 --to 日期 [--all]"),
         QStringLiteral("收发存汇总报表；--all 也列出期末数量和金额都为零的产品"),
         [](ReportArgs& args, const TSysParas& paras) {
             const Period p = period(args);
             // The same inversion applies here: without --all, hideIdle is true and the lines with
             // zero closing quantity and amount are dropped.
             return StockSummarySpec(p.from, p.to, !args.flag(QStringLiteral("--all")), paras);
         }},
        {QStringLiteral("stock-in"), QStringLiteral("--from 日期 --to 日期 [--ignore-colour] [--ignore-place]"),
         QStringLiteral("产品进仓报表；可忽略颜色、仓库与仓位"),
         [](ReportArgs& args, const TSysParas& paras) { return moves(StockMove::In, args, paras); }},
        {QStringLiteral("stock-out"), QStringLiteral("--from 日期 --to 日期 [--ignore-colour] [--ignore-place]"),
         QStringLiteral("产品出仓报表（数量和金额为正数）"),
         [](ReportArgs& args, const TSysParas& paras) { return moves(StockMove::Out, args, paras); }},
        {QStringLiteral("stock-warning"), QStringLiteral("[--above]"),
         QStringLiteral("库存存货警戒：低于最低库存的产品；--above 为高于最高库存"),
         [](ReportArgs& args, const TSysParas& paras) {
             // fromLedger keeps its default of false, so the command takes stock on hand from the
             // balances.
             return StockWarningSpec(args.flag(QStringLiteral("--above")), paras);
         }},
    };
}
