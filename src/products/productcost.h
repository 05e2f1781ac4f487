#pragma once

#include "materials/pricechanges.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class TfrmData;
struct TSysParas;

// The structural cost of a product: the price of the materials one unit of length consumes, from
// its consumption quota and the current material prices, formatted with the price mask. Computed on
// request and never stored. The product is found by trimmed model and spec, letters a to z in
// either case counting as the same (hidden products included; where several share them, the
// lowest FModelID). Unknown model + spec gives "".
// A quota row whose material is gone, or whose material has no price, counts 0.
// Throws AppError when the consumption basis parameter is neither "1" (national standard) nor "2"
// (actual) and the product has quota rows, or when a stored price or consumption is not a number.
QString CalcStructureCost(TfrmData& data, const TSysParas& paras, const QString& model, const QString& spec);
QString CalcStructureCost(const QString& model, const QString& spec);

// "name:price,name:price" over the product's quota in line order; rows whose material is gone are
// left out. "" for an unknown product or an empty quota.
QString GetMaterialPriceList(TfrmData& data, const QString& model, const QString& spec);
QString GetMaterialPriceList(const QString& model, const QString& spec);

// Both of the above with two statements (the product, then its quota joined with the prices), for
// documents that refresh many lines at once.
struct StructureCostDetail {
    QString cost;       // as CalcStructureCost
    QString priceList;  // as GetMaterialPriceList
};
// `prices`, when given, stand in for the stored prices of the materials they cover (a what-if);
// the price list then names those prices.
StructureCostDetail CalcStructureCostDetail(TfrmData& data, const TSysParas& paras, const QString& model, const QString& spec,
                                            const MaterialPriceSet* prices = nullptr);

// The costs of many products under several price sets, for comparisons over thousands of lines:
// each product's cost is computed once per price set, by the same rule as CalcStructureCostDetail,
// and the products and their quotas are read for all of them at once (a few statements per few
// hundred products) instead of two statements per product.
class StructureCostBook {
public:
    // Price set 0 is always the stored prices; `whatIf` sets follow as 1, 2, ...
    StructureCostBook(TfrmData& data, const TSysParas& paras, const QList<MaterialPriceSet>& whatIf = {});

    // Reads the products named (model, spec) and their quotas. Names already read are skipped.
    void load(const QList<QPair<QString, QString>>& products);
    // The cost of model + spec under a price set; a product not loaded is read first. Throws
    // AppError as CalcStructureCost does.
    StructureCostDetail cost(const QString& model, const QString& spec, int priceSet = 0);
    int priceSetCount() const { return int(m_sets.size()) + 1; }

private:
    static QString key(const QString& model, const QString& spec);
    TfrmData& m_data;
    const TSysParas& m_paras;
    QList<MaterialPriceSet> m_sets;
    QHash<QString, int> m_ids;  // key -> FModelID (0: no such product)
    QHash<int, QList<StructureCostDetail>> m_costs;  // FModelID -> cost per price set
};

// The FModelID of model + spec (trimmed, a to z in either case alike), 0 when there is none.
int FindProductId(TfrmData& data, const QString& model, const QString& spec);
