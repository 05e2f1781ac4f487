/*
 * Describes the two places lines can be imported from, refuses a pick that is empty or spans more
 * than one customer, and names a picked line for messages. Each source is a function-local static,
 * built on first use, so the returned references stay valid for the whole run.
 */
#include "documents/importpick.h"

#include "data/frmdata.h"

#include <QSet>
#include <QStringList>

const ImportSource& QuoteImportSource() {
    static const ImportSource s{QStringLiteral("quote"), QStringLiteral("cqsalequote"), true,
                                QStringLiteral("从报价单引入 - (只能引入在报价单中录入了合同号的)"),
                                QStringLiteral(" 从报价单引入"), QStringLiteral("引入选中的报价单")};
    return s;
}

const ImportSource& SaleImportSource() {
    static const ImportSource s{QStringLiteral("sale"), QStringLiteral("cqsalebill"), false,
                                QStringLiteral("将送货单内容引入到出仓单，快捷生成出仓单"), QStringLiteral(" 从送货单引入"),
                                QStringLiteral("引入选中的送货单")};
    return s;
}

QString ImportProblem(TfrmData& data, const ImportSource& source, const QList<PickedLine>& picked) {
    if (picked.isEmpty()) return QStringLiteral("选择一个或几个产品，才可以进行引入！");
    // Each document is bound once, with one placeholder per distinct internal number.
    QSet<int> seen;
    QVariantList ids;
    QStringList marks;
    for (const PickedLine& p : picked)
        if (!seen.contains(p.interId)) {
            seen.insert(p.interId);
            ids << p.interId;
            marks << QStringLiteral("?");
        }
    // Customers are counted over all lines of the picked documents, not only the picked lines.
    QSqlQuery q = data.exec("select count(distinct fcs) from " + source.table + " where FInterID in(" +
                                marks.join(QLatin1Char(',')) + ")",
                            ids);
    if (q.next() && q.value(0).toInt() >= 2)
        return QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！");
    return QString();
}

// The trimmed non-empty parts are joined by spaces, so a line with a blank spec gives "CC0001 A1".
QString PickedLineName(const PickedLine& line) {
    QStringList parts;
    for (const QString& p : {line.billNo, line.model, line.spec})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    return parts.join(QLatin1Char(' '));
}
