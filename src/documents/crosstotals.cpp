#include "documents/crosstotals.h"

#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/likematch.h"
#include "data/sysparas.h"
#include "documents/documentkind.h"

#include <QDate>
#include <QSqlError>
#include <QMap>
#include <QSqlQuery>

namespace {
// Sums in whole cents: each stored amount carries cents, so adding cents never drifts the way
// adding binary fractions does.

qint64 cents(TfrmData& data, const QString& table, const QString& where, const QVariantList& binds) {
    return data.scalar("select " + CentsSum(QStringLiteral("FAmount")) + " from " + table + " " + where, binds).toLongLong();
}

// The key column of each side for a key kind; empty for an unknown kind.
QPair<QString, QString> keyColumns(int kind) {
    switch (kind) {
    case ByCustomer: return {QStringLiteral("fcs"), QStringLiteral("fcs")};
    case ByContract: return {QStringLiteral("fcontractno"), QStringLiteral("fcontractno")};
    case ByInvoice: return {QStringLiteral("fchepai"), QStringLiteral("finvoiceno")};
    default: return {};
    }
}

QString balanceBefore(TfrmData& data, const TSysParas& paras, const QString& column, const QString& key,
                      const QString& dateText) {
    const QString format = paras.DateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : paras.DateFormat;
    const QDate d = QDate::fromString(dateText.trimmed(), format);
    if (!d.isValid()) throw AppError(QStringLiteral("“%1”不是有效的日期。").arg(dateText));
    const QString where = " where " + column + "=? and fdate<?";
    const QVariantList binds{key, d.toString(QStringLiteral("yyyy-MM-dd"))};
    return CentsText(cents(data, QStringLiteral("cqsalebill"), where, binds) -
                     cents(data, QStringLiteral("cqsaleshoukuan"), where, binds));
}
} // namespace

QString CentsText(qint64 c) {
    const bool negative = c < 0;
    const quint64 a = negative ? quint64(-(c + 1)) + 1 : quint64(c);
    // Built by hand in bytes: lists format every amount of 100,000 rows through here.
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    *--p = char('0' + a % 10);
    *--p = char('0' + a % 100 / 10);
    *--p = '.';
    quint64 whole = a / 100;
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative) *--p = '-';
    return QString::fromLatin1(p, qsizetype(end - p));
}

QString GetReceivable(TfrmData& data, const QString& key, int kind) {
    const auto [saleCol, receiptCol] = keyColumns(kind);
    if (saleCol.isEmpty()) return QStringLiteral("0");
    if (kind != ByCustomer && key.isEmpty()) return QStringLiteral("0");
    if (key.isEmpty())  // every customer
        return CentsText(cents(data, QStringLiteral("cqsalebill"), QString(), {}) -
                         cents(data, QStringLiteral("cqsaleshoukuan"), QString(), {}));
    return CentsText(cents(data, QStringLiteral("cqsalebill"), " where " + saleCol + "=?", {key}) -
                     cents(data, QStringLiteral("cqsaleshoukuan"), " where " + receiptCol + "=?", {key}));
}

QString GetReceived(TfrmData& data, const QString& key, int kind) {
    const QString receiptCol = keyColumns(kind).second;
    if (key.isEmpty() || receiptCol.isEmpty()) return QStringLiteral("0");
    return CentsText(cents(data, QStringLiteral("cqsaleshoukuan"), " where " + receiptCol + "=?", {key}));
}

QString GetCustomerBalanceBefore(TfrmData& data, const TSysParas& paras, const QString& customer, const QString& dateText) {
    return balanceBefore(data, paras, QStringLiteral("fcs"), customer, dateText);
}

QString GetContractBalanceBefore(TfrmData& data, const TSysParas& paras, const QString& contract, const QString& dateText) {
    return balanceBefore(data, paras, QStringLiteral("fcontractno"), contract, dateText);
}

namespace {
// The sum of the lines referring to the line of toTable being updated (0 when none does).
QString deliveredExpr(const DocumentLink& l) {
    return "coalesce((select sum(" + l.qty + ") from " + l.fromTable + " d where d." + l.interField + "=" + l.toTable +
           ".FInterID and d." + l.entryField + "=" + l.toTable + ".FEntryID),0)";
}
} // namespace

QString DeliveredQtySql(const DocumentLink& link) { return deliveredExpr(link); }

void RecountAllOutQty(TfrmData& data, const DocumentLink& link) {
    data.exec("update " + link.toTable + " set FOutQty=" + deliveredExpr(link));
}

void RecountOutQty(TfrmData& data, const DocumentLink& link, const QList<QPair<int, int>>& lines) {
    if (lines.isEmpty()) return;
    // One statement per referred document and up to kPerStatement of its lines, not one per line:
    // on a database server every statement is a round trip, and a bill of 200 lines brought in
    // from one quote would otherwise pay 200 of them.
    constexpr int kPerStatement = 500;
    QMap<int, QList<int>> byDocument;
    for (const auto& [inter, entry] : lines) {
        QList<int>& entries = byDocument[inter];
        if (!entries.contains(entry)) entries.append(entry);
    }
    for (auto it = byDocument.constBegin(); it != byDocument.constEnd(); ++it)
        for (qsizetype from = 0; from < it->size(); from += kPerStatement) {
            const QList<int> part = it->mid(from, kPerStatement);
            QStringList marks;
            QVariantList binds{it.key()};
            for (int entry : part) {
                marks << QStringLiteral("?");
                binds << entry;
            }
            data.exec("update " + link.toTable + " set FOutQty=" + deliveredExpr(link) + " where FInterID=? and FEntryID in (" +
                          marks.join(QLatin1Char(',')) + ")",
                      binds);
        }
}

void RecountDocumentOutQty(TfrmData& data, const DocumentLink& link, int interId) {
    data.exec("update " + link.toTable + " set FOutQty=" + deliveredExpr(link) + " where FInterID=?", {interId});
}

void SyncQuoteOutQty(TfrmData& data) { RecountAllOutQty(data, QuoteDeliveryLink()); }
void SyncSaleOutQty(TfrmData& data) { RecountAllOutQty(data, SaleStockLink()); }
