#include "products/productcost.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"

#include <QSqlQuery>

int FindProductId(TfrmData& data, const QString& model, const QString& spec) {
    // min() makes the choice stable where several products share model and spec.
    const QVariant id = data.scalar(QStringLiteral("select min(FModelID) from cqproduct where FXinghao=? and FGuige=?"),
                                    {TrimInput(model), TrimInput(spec)});
    return id.isNull() ? 0 : id.toInt();
}

namespace {
double numberOrZero(const QVariant& v, const QString& what) {
    const QString text = TrimInput(fieldText(v));
    if (text.isEmpty()) return 0;
    bool ok = false;
    const double d = ParseNumber(text, &ok);
    if (!ok) throw AppError(QStringLiteral("%1“%2”不是有效的数字，无法计算结构成本。").arg(what, text));
    return d;
}
} // namespace

StructureCostDetail CalcStructureCostDetail(TfrmData& data, const TSysParas& paras, const QString& model,
                                            const QString& spec) {
    const QString basis = paras.ConsumptionBasis;
    const bool national = basis == QLatin1String("1");
    const bool valid = national || basis == QLatin1String("2");
    const int modelId = FindProductId(data, model, spec);
    if (modelId <= 0) return {};
    // One joined query for the whole quota; a left join keeps the rows whose material was deleted
    // (they count 0, and the price list leaves them out) instead of one price lookup per row.
    QSqlQuery q = data.exec(QStringLiteral("select c1.FGB, c1.FConsume, c2.FPrice, c2.FName, c2.FItemID from cqconsume c1 "
                                           "left join cqmaterial c2 on c2.FItemID=c1.FMaterialID "
                                           "where c1.FModelID=? order by c1.FEntryID"),
                            {modelId});
    double sum = 0;
    QStringList parts;
    while (q.next()) {
        if (!valid)
            throw AppError(QStringLiteral("系统参数【国标还是实际消耗】的值“%1”无效，应为 1（国标）或 2（实际），"
                                          "请在系统设置中重新选择后再计算结构成本。")
                               .arg(basis));
        const QString matName = fieldText(q.value(3));
        if (!q.value(4).isNull()) parts << matName + QLatin1Char(':') + fieldText(q.value(2));
        const double price = numberOrZero(q.value(2), QStringLiteral("原材料【%1】的价格").arg(matName));
        const double consumption = numberOrZero(q.value(national ? 0 : 1), QStringLiteral("消耗定额中原材料【%1】的消耗").arg(matName));
        sum = price * consumption + sum;
    }
    return {FormatMask(sum / 1000, paras.PricePrecision), parts.join(QLatin1Char(','))};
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
