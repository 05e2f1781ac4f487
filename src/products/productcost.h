#pragma once

#include <QString>

class TfrmData;
struct TSysParas;

// The structural cost of a product: the price of the materials one unit of length consumes, from
// its consumption quota and the current material prices, formatted with the price mask. Computed on
// request and never stored. The product is found by trimmed model and spec (hidden products
// included; where several share them, the lowest FModelID). Unknown model + spec gives "".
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
StructureCostDetail CalcStructureCostDetail(TfrmData& data, const TSysParas& paras, const QString& model, const QString& spec);

// The FModelID of model + spec (trimmed), 0 when there is none.
int FindProductId(TfrmData& data, const QString& model, const QString& spec);
