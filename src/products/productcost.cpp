#include "products/productcost.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/rowreader.h"
#include "data/sysparas.h"
#include "products/productlogic.h"

#include <QSet>
#include <QSqlQuery>

int FindProductId(TfrmData& data, const QString& model, const QString& spec) {
    // Letters a to z in either case are the same model and spec, as the product dialog compares
    // them (SQLite's upper() changes a to z only, like UpperLatin). min() makes the choice stable
    // where several products share model and spec.
    const QVariant id = data.scalar(
        QStringLiteral("select min(FModelID) from cqproduct where upper(FXinghao)=? and upper(FGuige)=?"),
        {UpperLatin(TrimInput(model)), UpperLatin(TrimInput(spec))});
    return id.isNull() ? 0 : id.toInt();
}

namespace {
// `what` names the value in the message; it is only made when the value is no number.
template <class What> double numberOrZero(const QString& value, What what) {
    double d = 0;
    if (ReadPlainNumber(value, false, &d)) return d;
    const QString text = TrimInput(value);
    if (text.isEmpty()) return 0;
    bool ok = false;
    d = ParseNumber(text, &ok);
    if (!ok) throw AppError(QStringLiteral("%1“%2”不是有效的数字，无法计算结构成本。").arg(what(), text));
    return d;
}

// One row of a quota with its material, as the database renders the values.
struct QuotaText {
    QString gb, consume, price, name;
    int materialId = 0;  // 0: the material is gone
};

// The one rule of the structural cost: price × consumption over the quota, per thousand units of
// length, with the price mask; and the price list of the materials that still exist.
StructureCostDetail costOfQuota(const QList<QuotaText>& rows, const TSysParas& paras, const MaterialPriceSet* prices) {
    const QString basis = paras.ConsumptionBasis;
    const bool national = basis == QLatin1String("1");
    const bool valid = national || basis == QLatin1String("2");
    double sum = 0;
    QStringList parts;
    for (const QuotaText& r : rows) {
        if (!valid)
            throw AppError(QStringLiteral("系统参数【国标还是实际消耗】的值“%1”无效，应为 1（国标）或 2（实际），"
                                          "请在系统设置中重新选择后再计算结构成本。")
                               .arg(basis));
        const bool priced = prices && r.materialId > 0 && prices->covers(r.materialId);
        const QString priceText = priced ? RealFieldText(prices->price(r.materialId)) : r.price;
        if (r.materialId > 0) parts << r.name + QLatin1Char(':') + priceText;
        const double price = priced ? prices->price(r.materialId)
                                    : numberOrZero(r.price, [&r] { return QStringLiteral("原材料【%1】的价格").arg(r.name); });
        const double consumption =
            numberOrZero(national ? r.gb : r.consume, [&r] { return QStringLiteral("消耗定额中原材料【%1】的消耗").arg(r.name); });
        sum = price * consumption + sum;
    }
    return {FormatMask(sum / 1000, paras.PricePrecision), parts.join(QLatin1Char(','))};
}

// A left join keeps the rows whose material was deleted (they count 0, and the price list leaves
// them out) instead of one price lookup per row.
const char* const kQuotaSelect = "select c1.FModelID, c1.FGB, c1.FConsume, c2.FPrice, c2.FName, c2.FItemID from cqconsume c1 "
                                 "left join cqmaterial c2 on c2.FItemID=c1.FMaterialID ";

QuotaText quotaRow(const RowReader& r) {
    return {r.text(1), r.text(2), r.text(3), r.text(4), r.isNull(5) ? 0 : int(r.integer(5))};
}

QuotaText quotaRow(const QSqlQuery& q) {
    return {fieldText(q.value(1)), fieldText(q.value(2)), fieldText(q.value(3)), fieldText(q.value(4)),
            q.value(5).isNull() ? 0 : q.value(5).toInt()};
}

// Values bound per statement when many products are read at once: far below every engine's limit.
constexpr int kChunk = 400;

QString marks(int n) {
    QString m;
    m.reserve(n * 2);
    for (int i = 0; i < n; ++i) m += i ? QStringLiteral(",?") : QStringLiteral("?");
    return m;
}
} // namespace

StructureCostDetail CalcStructureCostDetail(TfrmData& data, const TSysParas& paras, const QString& model,
                                            const QString& spec, const MaterialPriceSet* prices) {
    const int modelId = FindProductId(data, model, spec);
    if (modelId <= 0) return {};
    QSqlQuery q = data.exec(QString::fromLatin1(kQuotaSelect) + QStringLiteral("where c1.FModelID=? order by c1.FEntryID"), {modelId});
    QList<QuotaText> rows;
    while (q.next()) rows << quotaRow(q);
    return costOfQuota(rows, paras, prices);
}

StructureCostBook::StructureCostBook(TfrmData& data, const TSysParas& paras, const QList<MaterialPriceSet>& whatIf)
    : m_data(data), m_paras(paras), m_sets(whatIf) {}

QString StructureCostBook::key(const QString& model, const QString& spec) {
    return UpperLatin(TrimInput(model)) + QChar(0x1F) + UpperLatin(TrimInput(spec));
}

void StructureCostBook::load(const QList<QPair<QString, QString>>& products) {
    // Distinct models still unknown; each product is then picked from its model's rows in memory,
    // the lowest FModelID where several share model and spec, as FindProductId picks.
    QStringList models;
    QSet<QString> wanted, seenModels;
    for (const auto& [model, spec] : products) {
        const QString k = key(model, spec);
        if (m_ids.contains(k) || wanted.contains(k)) continue;
        wanted.insert(k);
        const QString m = UpperLatin(TrimInput(model));
        if (!seenModels.contains(m)) {
            seenModels.insert(m);
            models << m;
        }
    }
    if (wanted.isEmpty()) return;
    for (const QString& k : std::as_const(wanted)) m_ids.insert(k, 0);
    QList<int> ids;
    for (int at = 0; at < models.size(); at += kChunk) {
        const QStringList part = models.mid(at, kChunk);
        QVariantList binds;
        for (const QString& m : part) binds << m;
        RowReader q(m_data, "select FModelID, FXinghao, FGuige from cqproduct where upper(FXinghao) in (" + marks(int(part.size())) + ")",
                    binds);
        while (q.next()) {
            const QString k = UpperLatin(q.text(1)) + QChar(0x1F) + UpperLatin(q.text(2));
            if (!wanted.contains(k)) continue;
            const int id = int(q.integer(0));
            int& known = m_ids[k];
            if (known == 0 || id < known) known = id;
        }
    }
    QSet<int> fresh;
    for (const QString& k : std::as_const(wanted)) {
        const int id = m_ids.value(k);
        if (id > 0 && !m_costs.contains(id) && !fresh.contains(id)) {
            fresh.insert(id);
            ids << id;
        }
    }
    QHash<int, QList<QuotaText>> quotas;
    for (int at = 0; at < ids.size(); at += kChunk) {
        const QList<int> part = ids.mid(at, kChunk);
        QVariantList binds;
        for (int id : part) binds << id;
        RowReader q(m_data,
                    QString::fromLatin1(kQuotaSelect) + "where c1.FModelID in (" + marks(int(part.size())) +
                        ") order by c1.FModelID, c1.FEntryID",
                    binds);
        while (q.next()) quotas[int(q.integer(0))] << quotaRow(q);
    }
    // Costs per price set, each computed once here; a product without quota rows costs 0.
    for (int id : std::as_const(ids)) {
        const QList<QuotaText> rows = quotas.value(id);
        QList<StructureCostDetail> costs;
        costs << costOfQuota(rows, m_paras, nullptr);
        for (const MaterialPriceSet& set : std::as_const(m_sets)) costs << costOfQuota(rows, m_paras, &set);
        m_costs.insert(id, costs);
    }
}

StructureCostDetail StructureCostBook::cost(const QString& model, const QString& spec, int priceSet) {
    const QString k = key(model, spec);
    if (!m_ids.contains(k)) load({{model, spec}});
    const int id = m_ids.value(k);
    if (id <= 0) return {};
    return m_costs.value(id).value(priceSet);
}

QString CalcStructureCost(TfrmData& data, const TSysParas& paras, const QString& model, const QString& spec) {
    return CalcStructureCostDetail(data, paras, model, spec).cost;
}

QString CalcStructureCost(const QString& model, const QString& spec) {
    return CalcStructureCost(frmData(), SysParas(), model, spec);
}

QString GetMaterialPriceList(TfrmData& data, const QString& model, const QString& spec) {
    const int modelId = FindProductId(data, model, spec);
    if (modelId <= 0) return QString();
    QSqlQuery q = data.exec(QStringLiteral("select c2.FName, c2.FPrice from cqconsume c1, cqmaterial c2 "
                                           "where c1.FMaterialID=c2.FItemID and c1.FModelID=? order by c1.FModelID, c1.FEntryID"),
                            {modelId});
    QStringList parts;
    while (q.next()) parts << fieldText(q.value(0)) + QLatin1Char(':') + fieldText(q.value(1));
    return parts.join(QLatin1Char(','));
}

QString GetMaterialPriceList(const QString& model, const QString& spec) { return GetMaterialPriceList(frmData(), model, spec); }
