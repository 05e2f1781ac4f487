#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class GridModel;
class TfrmData;

// Letters a to z made capitals, nothing else: how model + spec and barcodes are compared.
QString UpperLatin(const QString& text);

// ---- Product classes: two levels in cqproductclass (top level FParentID 0). ----

// Saves a top-level class (classId 0: add). Returns the message to show, empty when saved.
QString SaveProductClass(TfrmData& data, int classId, const QString& name, int* newId = nullptr);
// Saves a second-level class under `parentId` (0: none chosen). A class being edited may move to
// another parent. Returns the message, empty when saved; `focusTree` tells where the focus goes.
QString SaveProductSubClass(TfrmData& data, int classId, int parentId, const QString& name, bool* focusTree = nullptr,
                            int* newId = nullptr);
// Why a class cannot be deleted ("" = it can); children are looked at first, then products
// (hidden ones included).
QString ProductClassDeleteRefusal(TfrmData& data, int classId, const QString& name);
void DeleteProductClass(TfrmData& data, int classId);

// ---- Products. ----

// A product as its dialog edits it (texts as typed).
struct ProductRecord {
    QString name, xinghao, guige, bianma, unit;
    QString factoryPrice, hongbenPrice, weight, tiaoma;
    QString salePrice[5];
    QString minStock, maxStock;
};

enum class ProductField {
    None, Name, Xinghao, Guige, Unit, Weight, FactoryPrice, HongbenPrice,
    SalePrice1, SalePrice2, SalePrice3, SalePrice4, SalePrice5, MinStock, MaxStock, Tiaoma
};

struct ProductSaveResult {
    QString message;                 // shown with the information icon; empty when saved or stopped by No
    ProductField focus = ProductField::None;
    bool saved = false;
    int modelId = 0;
};

// Checks and saves a product: add under `classId` when `modelId` is 0, else update that product
// (class and order unchanged). `duplicateMode` is the "产品重复处理方式" parameter; `ask` answers
// the question of mode "2". Nothing is written after a failed check.
ProductSaveResult SaveProduct(TfrmData& data, const QString& duplicateMode, int modelId, int classId,
                              const ProductRecord& input, const std::function<bool(const QString&)>& ask);
ProductRecord LoadProduct(TfrmData& data, int modelId);

// The next product number. Numbers are never handed out twice: a number once used (the table's
// sequence remembers it), or named by quota rows an older version left behind, would otherwise
// let a new product inherit the quota of a deleted one.
int NextModelId(TfrmData& data);
int NextProductIndex(TfrmData& data, int classId);

// Deletes a product together with its consumption quota.
void DeleteProduct(TfrmData& data, int modelId);

// Declares the number columns of a product list (prices, weight, stock limits), so that an
// export writes them as numbers.
void MarkProductNumberColumns(GridModel& grid, TfrmData& data);

// The list of a class's products and the search over all classes, over the configured columns.
// Every search word must occur in the model or the spec; `binds` receives the values.
QString ProductListSql(TfrmData& data);
QString ProductSearchSql(TfrmData& data, const QStringList& words, QVariantList& binds);
