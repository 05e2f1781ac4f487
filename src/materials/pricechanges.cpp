#include "materials/pricechanges.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "products/productlogic.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <QSqlQuery>

namespace {
const QString kClassPrefix = QStringLiteral("分类:");

// Full-width signs, percent and colon as a Chinese input method types them.
QString halfWidth(QString t) {
    t.replace(QChar(0xFF0B), QLatin1Char('+'));
    t.replace(QChar(0xFF0D), QLatin1Char('-'));
    t.replace(QChar(0xFF05), QLatin1Char('%'));
    t.replace(QChar(0xFF1A), QLatin1Char(':'));
    t.replace(QChar(0xFF1D), QLatin1Char('='));
    t.replace(QChar(0x3000), QLatin1Char(' '));
    return t;
}

QString refused(const QString& entry, const QString& why) {
    return QStringLiteral("假设的材料价格【%1】%2").arg(entry, why);
}

struct Material {
    int id = 0;
    int parent = 0;
    QString key;  // trimmed, a to z upper
    double price = 0;
};
} // namespace

QStringList SplitPriceChanges(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,;\\n\\r\\x{FF0C}\\x{FF1B}\\x{3001}]"));
    QStringList out;
    for (const QString& part : text.split(separators)) {
        const QString t = TrimInput(part);
        if (!t.isEmpty()) out << t;
    }
    return out;
}

bool ParsePriceChanges(const QStringList& entries, QList<MaterialPriceChange>* changes, QString* message) {
    QList<MaterialPriceChange> out;
    for (const QString& typed : entries) {
        MaterialPriceChange c;
        c.entry = TrimInput(typed);
        QString t = halfWidth(c.entry);
        if (t.startsWith(kClassPrefix)) {
            c.forClass = true;
            t = TrimInput(t.mid(kClassPrefix.size()));
        }
        // The value is the last word: after "=" when there is one, else after the last space.
        int cut = int(t.lastIndexOf(QLatin1Char('=')));
        if (cut < 0) cut = int(t.lastIndexOf(QLatin1Char(' ')));
        if (cut < 0) {
            if (message) *message = refused(c.entry, QStringLiteral("要写成“材料 +10%”或“材料 18.5”：材料名称、空格，再写涨跌百分比或新价格。"));
            return false;
        }
        c.name = TrimInput(t.left(cut));
        QString value = TrimInput(t.mid(cut + 1));
        if (c.name.isEmpty()) {
            if (message) *message = refused(c.entry, QStringLiteral("缺少材料或分类的名称。"));
            return false;
        }
        if (value.endsWith(QLatin1Char('%'))) {
            c.percent = true;
            value.chop(1);
        }
        // The sign belongs to a percentage only; "+18.5" as a price is read as the price.
        bool ok = false;
        const QString digits = value.startsWith(QLatin1Char('+')) ? value.mid(1) : value;
        static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        if (!digits.isEmpty() && plain.match(digits).hasMatch()) c.value = ParseNumber(digits, &ok);
        if (!ok) {
            if (message)
                *message = refused(c.entry, c.percent ? QStringLiteral("的百分比“%1%”不是数字。").arg(value)
                                                      : QStringLiteral("的价格或百分比“%1”不是数字。").arg(value));
            return false;
        }
        if (c.percent && c.value <= -100) {
            if (message) *message = refused(c.entry, QStringLiteral("降价不能达到或超过 100%。"));
            return false;
        }
        if (!c.percent && c.value < 0) {
            if (message) *message = refused(c.entry, QStringLiteral("的新价格不能是负数。"));
            return false;
        }
        out << c;
    }
    if (changes) *changes = out;
    return true;
}

bool ResolvePriceChanges(TfrmData& data, const QList<MaterialPriceChange>& changes, MaterialPriceSet* prices,
                         QString* message) {
    MaterialPriceSet set;
    if (changes.isEmpty()) {
        if (prices) *prices = set;
        return true;
    }
    // The catalogue is small (hundreds of rows): one read, then every entry is matched in memory.
    QList<Material> all;
    QSqlQuery q = data.exec(QStringLiteral("select FItemID, FParentID, FName, FPrice from cqmaterial where FHide=0"));
    while (q.next()) {
        bool ok = false;
        const double price = ParseNumber(TrimInput(fieldText(q.value(3))), &ok);
        all.append({q.value(0).toInt(), q.value(1).toInt(), UpperLatin(TrimInput(fieldText(q.value(2)))), ok ? price : 0});
    }
    QHash<int, QList<int>> children;  // parent id -> indexes into `all`
    for (int i = 0; i < all.size(); ++i) children[all[i].parent].append(i);

    for (const MaterialPriceChange& c : changes) {
        const QString key = UpperLatin(c.name);
        QList<int> covered;  // indexes of the materials the entry prices
        if (!c.forClass)
            for (int i = 0; i < all.size(); ++i)
                if (all[i].parent != 0 && all[i].key == key) covered << i;
        if (covered.isEmpty()) {
            // A class: everything under it, at any depth (rows with children are classes).
            QList<int> todo;
            for (int i = 0; i < all.size(); ++i)
                if (all[i].key == key && (all[i].parent == 0 || children.contains(all[i].id))) todo << all[i].id;
            if (todo.isEmpty()) {
                if (message)
                    *message = refused(c.entry, c.forClass ? QStringLiteral("：没有名为“%1”的原材料分类。").arg(c.name)
                                                           : QStringLiteral("：没有名为“%1”的原材料或原材料分类。").arg(c.name));
                return false;
            }
            QSet<int> seen;
            while (!todo.isEmpty()) {
                const int parent = todo.takeFirst();
                if (seen.contains(parent)) continue;
                seen.insert(parent);
                for (int i : children.value(parent)) {
                    if (children.contains(all[i].id)) todo << all[i].id;
                    else covered << i;
                }
            }
        }
        for (int i : covered) {
            // A percentage of a price in cents must not come back as 66.00000000000001.
            const double price = c.percent ? std::round(all[i].price * (1 + c.value / 100) * 1e6) / 1e6 : c.value;
            if (price < 0) {
                if (message) *message = refused(c.entry, QStringLiteral("使价格成为负数。"));
                return false;
            }
            set.prices.insert(all[i].id, price);
        }
    }
    if (prices) *prices = set;
    return true;
}

QString DescribePriceChanges(const QList<MaterialPriceChange>& changes) {
    QStringList parts;
    for (const MaterialPriceChange& c : changes) {
        const QString name = c.forClass ? kClassPrefix + c.name : c.name;
        const QString value = c.percent ? (c.value >= 0 ? QStringLiteral("+") : QString()) + RealFieldText(c.value) + QLatin1Char('%')
                                        : RealFieldText(c.value);
        parts << name + QLatin1Char(' ') + value;
    }
    return parts.join(QStringLiteral("，"));
}
