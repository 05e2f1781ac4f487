#pragma once

// What-if material prices: changes a clerk types ("铜 +10%", "铝 18.5") to see what costs would be,
// applied to a computation only and never written to the price list.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TfrmData;

// Prices that stand in for the stored ones, by material FItemID. Empty: the stored prices.
struct MaterialPriceSet {
    QHash<int, double> prices;
    bool isEmpty() const { return prices.isEmpty(); }
    bool covers(int itemId) const { return prices.contains(itemId); }
    double price(int itemId) const { return prices.value(itemId); }
};

// One typed change: a material or a class, and a percentage of the stored price or a new price.
struct MaterialPriceChange {
    QString entry;        // as typed, trimmed: named in messages and in what a comparison shows
    QString name;         // the material or class named, trimmed
    bool forClass = false; // written "分类:名称": the class even where a material has the name
    bool percent = false;
    double value = 0;     // percent: the change in % (+10 = 10 % dearer); else the new price
};

// Splits what the clerk typed into entries: commas, semicolons (half or full width) and line
// breaks separate them; empty entries are dropped.
QStringList SplitPriceChanges(const QString& text);

// Reads entries "名称 +10%", "名称 -5%", "名称 10%", "名称 18.5", "名称=+10%" (the command line's
// form) and "分类:名称 ..." (a class, also where a material has the same name). A wrong entry
// gives false and a message naming it; nothing is returned then.
bool ParsePriceChanges(const QStringList& entries, QList<MaterialPriceChange>* changes, QString* message);

// The prices the changes give, from the stored prices of the live materials (FHide=0). A name is
// matched trimmed, letters a to z in either case alike; a material's name wins over a class of the
// same name (write "分类:名称" for the class). A class change covers every material under it at
// any depth. Entries apply in the order typed, each from the stored price, so a later entry wins
// for a material two entries cover. A name that is neither, or a result below 0, gives false and
// a message naming the entry.
bool ResolvePriceChanges(TfrmData& data, const QList<MaterialPriceChange>& changes, MaterialPriceSet* prices,
                         QString* message);

// "铜 +10%，铝 18.5": what a comparison says it shows; "" for none.
QString DescribePriceChanges(const QList<MaterialPriceChange>& changes);
