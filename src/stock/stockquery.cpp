#include "stock/stockquery.h"
#include "data/likematch.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"

#include <cmath>

namespace {
// Grid columns 1..10 and the field each shows; 6 is the sum.
const char* const kFields[] = {"fname", "fxinghao", "fguige", "fcolor", "fpack", nullptr,
                               "funit", "fbatchno", "fstock", "fstockplace"};

// The grid columns an option leaves out.
QList<int> hiddenColumns(int option) {
    switch (option) {
    case 1: return {8};
    case 2: return {4, 5};
    case 3: return {9, 10};
    case 4: return {4, 5, 8, 9, 10};
    default: return {};
    }
}

// The smallest sum that can show as anything but zero with `mask`, a little under it so that a
// sum on the edge is left to the exact check on the formatted text.
double zeroThreshold(const QString& mask) {
    const int decimals = MaskDecimals(mask);
    if (decimals < 0) return 1e-300;
    return 0.5 * std::pow(10.0, -decimals) * (1 - 1e-9);
}
} // namespace

QStringList StockQueryOptionNames() {
    return {QString(), QStringLiteral("忽略: 盘号"), QStringLiteral("忽略: 包装与颜色"), QStringLiteral("忽略: 仓库与仓位"),
            QStringLiteral("仅统计仓库存货数量")};
}

ListSpec StockQuerySpec(const StockQueryOptions& options, const TSysParas& paras) {
    const int option = std::clamp(options.option, 0, 4);
    const QList<int> hidden = hiddenColumns(option);
    const QColor grey(205, 205, 205), yellow(255, 255, 155);
    using A = GridModel::Align;

    ListSpec spec;
    spec.title = QStringLiteral("仓库存货表");
    spec.columns = {
        {QStringLiteral("产品名称"), 100, A::Default, {}, grey},
        {QStringLiteral("型号"), 100, A::Default, {}, grey},
        {QStringLiteral("规格"), 100, A::Default, {}, grey},
        {QStringLiteral("颜色"), 50},
        {QStringLiteral("包装"), 60},
        {QStringLiteral("存货量"), 100, A::Right, paras.QtyPrecision, yellow},
        {QStringLiteral("单位"), 50, A::Center},
        {QStringLiteral("盘号"), 80},
        {QStringLiteral("仓库"), 60},
        {QStringLiteral("仓位"), 50},
    };
    spec.columns[5].sum = true;
    for (int c : hidden) spec.columns[c - 1].width = 0;
    spec.footerDecimals = FooterDecimals({paras.QtyPrecision});

    // One line per product and place whatever the case of the texts and the spaces around them
    // (one folded key, model and spec first, so that one sort serves the grouping and the order).
    // A line shows the least spelling its texts have among its stock lines ("YJV" before "yjv").
    QStringList select, groups;
    for (int c = 1; c <= 10; ++c) {
        if (c == 6) {
            select << QStringLiteral("sum(fqty)");
            continue;
        }
        if (hidden.contains(c)) {
            select << QStringLiteral("''");
            continue;
        }
        select << QStringLiteral("min(trim(%1))").arg(QLatin1String(kFields[c - 1]));
    }
    for (int c : {2, 3, 1, 4, 5, 7, 8, 9, 10})
        if (!hidden.contains(c)) groups << QLatin1String(kFields[c - 1]);
    const QString key = FoldedKeySql(groups);
    QStringList where;
    const QString model = TrimInput(options.model), specText = TrimInput(options.spec);
    if (!model.isEmpty()) {
        where << LikeNoCase(QStringLiteral("fxinghao"));
        spec.binds << LikeWord(model);
    }
    if (!specText.isEmpty()) {
        where << LikeNoCase(QStringLiteral("fguige"));
        spec.binds << LikeWord(specText);
    }
    const auto clause = [](const QStringList& conditions) -> QString {
        return conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    };
    QString sql = QStringLiteral("select ") + select.join(QLatin1Char(','));
    if (options.asOf.isValid() || options.fromLedger) {
        if (options.asOf.isValid()) {
            where << QStringLiteral("fdate <= ?");
            spec.binds << options.asOf.toString(QStringLiteral("yyyy-MM-dd"));
        }
        sql += QStringLiteral(" from cqstockbill") + clause(where);
    } else if (!options.hideZero) {
        // The balances are the lines summed per spelling of their texts: the same statement over
        // them gives the same sums and the same least spellings, from a row per reel and place
        // instead of a row per reel moved.
        sql += QStringLiteral(" from cqstockbal") + clause(where);
    } else {
        // Stock on hand: the folded texts of the lines of the list that hold stock, from the
        // index of the rows not at zero, then every row of those texts, used-up ones too, for
        // their spellings. A line whose rows all stand at zero sums to zero and is not shown
        // anyway. The filters hold for all rows of one folded text alike. Read in this order (a
        // cross join keeps SQLite to it): the rows in stock are few beside the used-up ones.
        QStringList held, joins;
        for (const QString& field : groups) {
            const QString k = QLatin1Char('k') + field.mid(1);
            held << k;
            joins << QStringLiteral("b.") + k + QStringLiteral("=g.") + k;
        }
        sql += QStringLiteral(" from (select distinct ") + held.join(QLatin1Char(',')) +
               QStringLiteral(" from cqstockbal where fqty <> 0") + (where.isEmpty() ? QString() : QStringLiteral(" and ") + where.join(QStringLiteral(" and "))) +
               QStringLiteral(") g cross join cqstockbal b") + clause(joins);
    }
    sql += QStringLiteral(" group by ") + key;
    if (options.hideZero) {
        // Most groups of a busy store are used-up reels: leave them in the engine.
        sql += QStringLiteral(" having abs(sum(fqty)) >= ?");
        spec.binds << zeroThreshold(paras.QtyPrecision);
    }
    sql += QStringLiteral(" order by ") + key;
    spec.sql = sql;
    if (options.hideZero)
        spec.rowRule = [](ListRow& row) { return !row.cells[6].isEmpty() && ListCellValue(row.cells[6]) != 0; };
    return spec;
}

// Every spelling on a line is on a balance row while the line is there.
QStringList StockModels(TfrmData& data) { return DistinctValues(data, QStringLiteral("cqstockbal"), QStringLiteral("fxinghao")); }

QStringList StockSpecs(TfrmData& data, const QString& model) {
    return DistinctValues(data, QStringLiteral("cqstockbal"), QStringLiteral("fguige"), QStringLiteral("fxinghao"), model);
}
