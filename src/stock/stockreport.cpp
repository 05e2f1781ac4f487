/*
 * Builds the list specs of the four stock report pages: a per-product summary of opening,
 * receipts, issues and closing; the in-stock and out-stock moves of a period; and the stock
 * warning against catalogue limits. TextGroups keeps the shown columns and the grouping fields
 * together, so every page groups a product by its folded texts and shows its least spelling. Each
 * spec carries one grouped statement and its binds. The summary and warning specs also carry a row
 * rule, run on each fetched row, that fills or marks cells and keeps or drops the row.
 */
#include "stock/stockreport.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/sysparas.h"

namespace {
using A = GridModel::Align;

// Every date bind on these pages is written as yyyy-MM-dd text.
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The shown texts and the grouping of a page: a product (and colour, place) is one line whatever
// the case of its texts, shown in its least spelling; the lines in the order of the folded keys,
// model and spec first.
struct TextGroups {
    // select holds one output expression per grid column, while fields holds only the grouped
    // fields, so a blank column adds to select alone.
    QStringList select, fields;
    void add(const char* field) {
        select << QStringLiteral("min(trim(%1))").arg(QLatin1String(field));
        fields << QLatin1String(field);
    }
    // An empty column keeps later columns at their grid positions without grouping, so rows that
    // differ only in that field merge.
    void blank() { select << QStringLiteral("''"); }
    QString key() const { return FoldedKeySql(fields); }
    // Columns name, model, spec and unit; the key model, spec, name, unit.
    static TextGroups product() {
        TextGroups g;
        for (const char* f : {"fname", "fxinghao", "fguige", "funit"}) g.add(f);
        // Only the key is reordered: fields goes from name, model, spec, unit to model, spec,
        // name, unit, while select keeps the grid's column order.
        g.fields = {g.fields[1], g.fields[2], g.fields[0], g.fields[3]};
        return g;
    }
};

// A right-aligned column under an optional group heading, totalled in the footer.
ListColumn number(const QString& title, int width, const QString& mask, const QString& group = QString()) {
    ListColumn c{title, width, A::Right, mask};
    c.group = group;
    c.sum = true;
    return c;
}
} // namespace

QString StockReportPageCaption(int page) {
    static const QStringList captions = {QStringLiteral("收发存汇总报表"), QStringLiteral("产品进仓报表"),
                                         QStringLiteral("产品出仓报表"), QStringLiteral("库存存货警戒")};
    // value() gives an empty caption for a page outside 0 to 3.
    return captions.value(page);
}

ListSpec StockSummarySpec(const QDate& from, const QDate& to, bool hideIdle, const TSysParas& paras) {
    const QString qty = paras.QtyPrecision, money = QStringLiteral("0.00");
    ListSpec spec;
    spec.title = StockReportPageCaption(0);
    spec.columns = {
        {QStringLiteral("名称"), 100},
        {QStringLiteral("型号"), 100},
        {QStringLiteral("规格"), 100},
        {QStringLiteral("单位"), 35, A::Center},
        number(QStringLiteral("数量"), 70, qty, QStringLiteral("上期结存")),
        number(QStringLiteral("金额"), 70, money, QStringLiteral("上期结存")),
        number(QStringLiteral("数量"), 70, qty, QStringLiteral("本期收入")),
        number(QStringLiteral("金额"), 70, money, QStringLiteral("本期收入")),
        number(QStringLiteral("数量"), 70, qty, QStringLiteral("本期发出")),
        number(QStringLiteral("金额"), 70, money, QStringLiteral("本期发出")),
        number(QStringLiteral("数量"), 70, qty, QStringLiteral("本期结存")),
        number(QStringLiteral("金额"), 70, money, QStringLiteral("本期结存")),
    };
    spec.footerLabelColumn = 2;
    spec.footerLabel = QStringLiteral("合计");
    spec.footerDecimals = FooterDecimals({paras.QtyPrecision, paras.PricePrecision});
    // One pass over the lines: conditional sums give opening, receipts and issues at once. A sum
    // with no line behind it stays NULL, so its cell stays empty.
    const TextGroups g = TextGroups::product();
    const QString keys = g.key();
    // Four texts and six conditional sums make ten output columns; the closing columns are filled
    // by rowRule. The opening sums both kinds signed, so it is the net stock before from.
    spec.sql = QStringLiteral("select ") + g.select.join(QLatin1Char(',')) +
               QStringLiteral(
                   ", sum(case when fdate < ? then fqty end), sum(case when fdate < ? then famount end),"
                   " sum(case when fdate >= ? and fdate <= ? and ftype = 1 then fqty end),"
                   " sum(case when fdate >= ? and fdate <= ? and ftype = 1 then famount end),"
                   " sum(case when fdate >= ? and fdate <= ? and ftype = 2 then abs(fqty) end),"
                   " sum(case when fdate >= ? and fdate <= ? and ftype = 2 then abs(famount) end)"
                   " from cqstockbill group by ") +
               keys + QStringLiteral(" order by ") + keys;
    // One bind per placeholder, in order: from twice for the two opening sums, then from and to
    // for each of the four period sums.
    spec.binds = {day(from), day(from), day(from), day(to), day(from), day(to), day(from), day(to), day(from), day(to)};
    // The closing balance from the figures as shown, so that the columns add up on paper.
    spec.rowRule = [qty, money, hideIdle](ListRow& row) {
        // row.cells is indexed by 1-based grid column: 5 and 6 are opening, 7 and 8 receipts, 9
        // and 10 issues, 11 and 12 closing.
        const QStringList& c = row.cells;
        // The values are read back from the formatted texts, so the closing matches the printed
        // figures: an opening of 10, receipts of 5 and issues of 3 give 12.
        const double closingQty = ListCellValue(c[5]) + ListCellValue(c[7]) - ListCellValue(c[9]);
        const double closingAmount =
            ListCellValue(c[6]) + (c[7].isEmpty() ? 0 : ListCellValue(c[8])) - ListCellValue(c[10]);
        row.cells[11] = FormatMask(closingQty, qty);
        row.cells[12] = FormatMask(closingAmount, money);
        // With hideIdle, a row is dropped when both closing cells format to zero; for example,
        // 0.004 under a 0.00 mask reads back as 0.
        return !hideIdle || ListCellValue(row.cells[11]) != 0 || ListCellValue(row.cells[12]) != 0;
    };
    return spec;
}

ListSpec StockMovesSpec(StockMove move, const QDate& from, const QDate& to, bool ignoreColour, bool ignorePlace,
                        const TSysParas& paras) {
    ListSpec spec;
    spec.title = StockReportPageCaption(move == StockMove::In ? 1 : 2);
    spec.columns = {
        {QStringLiteral("名称"), 100},
        {QStringLiteral("型号"), 100},
        {QStringLiteral("规格"), 100},
        {QStringLiteral("单位"), 35, A::Center},
        {QStringLiteral("颜色"), ignoreColour ? 0 : 35},
        {QStringLiteral("仓库"), ignorePlace ? 0 : 70},
        {QStringLiteral("仓位"), ignorePlace ? 0 : 35},
        number(QStringLiteral("数量"), 80, paras.QtyPrecision),
        number(QStringLiteral("金额"), 80, QStringLiteral("0.00")),
    };
    spec.footerLabelColumn = 2;
    spec.footerLabel = QStringLiteral("合计");
    spec.footerDecimals = FooterDecimals({paras.QtyPrecision, paras.PricePrecision});
    TextGroups g = TextGroups::product();
    // Blank columns keep colour, warehouse and place at grid columns 5 to 7 whether grouped or
    // not, so the two sums always land in 8 and 9.
    if (ignoreColour) g.blank();
    else g.add("fcolor");
    if (ignorePlace) {
        g.blank();
        g.blank();
    } else {
        g.add("fstock");
        g.add("fstockplace");
    }
    const QString keys = g.key();
    // Out-stock lines are stored negative and read positive.
    const QString q = move == StockMove::Out ? QStringLiteral("abs(fqty)") : QStringLiteral("fqty");
    const QString a = move == StockMove::Out ? QStringLiteral("abs(famount)") : QStringLiteral("famount");
    spec.sql = QStringLiteral("select ") + g.select.join(QLatin1Char(',')) + QStringLiteral(", sum(") + q +
               QStringLiteral("), sum(") + a +
               QStringLiteral(") from cqstockbill where ftype = ? and fdate >= ? and fdate <= ? group by ") + keys +
               QStringLiteral(" order by ") + keys;
    // int(move) is bound against ftype, so StockMove's values must equal the stored codes, 1 for
    // in and 2 for out.
    spec.binds = {int(move), day(from), day(to)};
    return spec;
}

ListSpec StockWarningSpec(bool above, const TSysParas& paras, bool fromLedger) {
    const QString qty = paras.QtyPrecision;
    ListSpec spec;
    spec.title = StockReportPageCaption(3);
    spec.columns = {
        {QStringLiteral("型号"), 150},
        {QStringLiteral("规格"), 150},
        {QStringLiteral("单位"), 45, A::Center},
        {QStringLiteral("最低库存量"), 120, A::Right, qty},
        {QStringLiteral("最高库存量"), 120, A::Right, qty},
        {QStringLiteral("即时库存量"), 120, A::Right, qty},
    };
    spec.footer = false;
    // Stock on hand of all dates, matched to the catalogue on model and spec without regard to
    // case or surrounding spaces, as every stock page groups them. The balances of used-up reels
    // add nothing: only the rows not at zero are read.
    const QString m = FoldedSql(QStringLiteral("fxinghao")), gu = FoldedSql(QStringLiteral("fguige"));
    // The ledger branch sums every line per folded model and spec; the balance branch groups on
    // kxinghao and kguige, which the join compares with the folded catalogue texts.
    const QString stock = fromLedger ? QStringLiteral("select ") + m + QStringLiteral(" as m, ") + gu +
                                           QStringLiteral(" as g, sum(fqty) as qty from cqstockbill group by ") + m +
                                           QStringLiteral(", ") + gu
                                     : QStringLiteral("select kxinghao as m, kguige as g, sum(fqty) as qty from cqstockbal"
                                                      " where fqty <> 0 group by kxinghao, kguige");
    // The left join keeps catalogue products with no stock, and coalesce shows them at 0; only
    // products whose checked limit is 0 or more are listed.
    spec.sql = QStringLiteral("select p.FXinghao, p.FGuige, p.FUnit, p.FMinStock, p.FMaxStock, coalesce(s.qty, 0)"
                              " from cqproduct p left join (") +
               stock + QStringLiteral(") s on s.m = ") + FoldedSql(QStringLiteral("p.FXinghao")) + QStringLiteral(" and s.g = ") +
               FoldedSql(QStringLiteral("p.FGuige")) + QStringLiteral(" where ") +
               (above ? QStringLiteral("p.FMaxStock >= 0") : QStringLiteral("p.FMinStock >= 0")) +
               QStringLiteral(" order by p.FModelID");
    // Cells 4, 5 and 6 are minimum, maximum and stock on hand. Above: stock of 120 against a
    // maximum of 100 is marked. Below: stock of 3 against a minimum of 10 is marked.
    spec.rowRule = [above](ListRow& row) {
        const double stock = ListCellValue(row.cells[6]);
        const bool marked = above ? stock > ListCellValue(row.cells[5]) : stock < ListCellValue(row.cells[4]);
        if (marked) {
            row.color = Qt::white;
            row.gradientTo = QColor(0, 0, 255);
        }
        // Every row is kept; the rule only colours the marked ones white on a blue gradient.
        return true;
    };
    return spec;
}
