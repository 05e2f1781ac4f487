/*
 * Builds the receipt's document kind on the first call, in a function-local static, and returns
 * that same instance on every later call. Only the table, counter, captions, template and print
 * statement are set; no header fields or line columns are given.
 */
#include "sales/receiptkind.h"

#include "documents/documentkind.h"

const DocumentKind& ReceiptKind() {
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.id = QStringLiteral("receipt");
        k.table = QStringLiteral("cqsaleshoukuan");
        k.counter = QStringLiteral("单据编号(收款)");
        k.counterWidth = 4;
        k.caption = QStringLiteral("销售回款单");
        k.savedMessage = QStringLiteral("销售回款单保存成功。");
        k.name = QStringLiteral("收款单");
        k.exportTitle = QStringLiteral("收款单");
        k.settingsCaption = QStringLiteral("表格设置-收款单");
        k.templateFile = QStringLiteral("收款单.ept");
        // The single placeholder takes the receipt's internal number, so the print dataset is at
        // most the one stored row.
        k.printSql = QStringLiteral(" select * from cqsaleshoukuan where FInterID=?");
        return k;
    }();
    return kind;
}
