#include "sales/quoteimport.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "documents/documentmodel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Header fields a delivery takes over from its quote.
const char* const kHeaderFields[] = {"fcs", "fcontractno", "faddress", "fchepai", "fmemo", "fzhidan", "fjingshou", "fyewuyuan"};

// Line fields copied as stored (sale bill field <- quote field).
const char* const kTextFields[][2] = {{"FBianma", "fbianma"}, {"FName", "fname"},   {"FXinghao", "fxinghao"},
                                      {"FGuige", "fguige"},   {"FColor", "fcolor"}, {"FPack", "fpack"},
                                      {"FUnit", "funit"},     {"fcompany", "fcompany"}, {"FDescription", "fdescription"},
                                      {"FGRCB", "FGRCB"}};
} // namespace

QString BringInQuoteLines(DocumentModel& bill, const QList<PickedLine>& picked) {
    TfrmData& data = bill.data();
    const QString sql = QStringLiteral("select *,(fqty-coalesce(FOutQty,0)) as leftqty from cqsalequote where FInterID=? and FEntryID=?");
    QSqlQuery q(data.database());
    if (!q.prepare(sql)) throw DbError(q.lastError().text(), sql);

    struct Found {
        QSqlRecord rec;
        int interId, entryId;
    };
    QList<Found> found;
    QStringList skipped;
    for (const PickedLine& p : picked) {
        q.bindValue(0, p.interId);
        q.bindValue(1, p.entryId);
        if (!q.exec()) throw DbError(q.lastError().databaseText(), sql);
        const QString name = PickedLineName(p);
        if (!q.next()) {
            skipped << QStringLiteral("报价单行【%1】已被删除，未引入。").arg(name);
            continue;
        }
        const QSqlRecord rec = q.record();
        // The quote was saved again since the list was read and this position now holds another
        // product: bringing it in would deliver something the clerk did not pick.
        if (TrimInput(fieldText(rec.value(QStringLiteral("fxinghao")))) != TrimInput(p.model) ||
            TrimInput(fieldText(rec.value(QStringLiteral("fguige")))) != TrimInput(p.spec)) {
            skipped << QStringLiteral("报价单行【%1】已被修改为其他产品，未引入。").arg(name);
            continue;
        }
        if (rec.value(QStringLiteral("leftqty")).toDouble() <= 0.000000001) {
            skipped << QStringLiteral("报价单行【%1】已全部送货，未引入。").arg(name);
            continue;
        }
        found.append({rec, p.interId, p.entryId});
    }
    if (found.isEmpty()) return skipped.join(QLatin1Char('\n'));

    const QSqlRecord& first = found.first().rec;
    for (const char* f : kHeaderFields) bill.setHeader(QString::fromLatin1(f), fieldText(first.value(QString::fromLatin1(f))));

    bill.layOut();
    for (int i = 0; i < found.size(); ++i) {
        const int row = i + 1;
        if (row > bill.lastRow()) bill.lines().appendRow();
        const QSqlRecord& rec = found.at(i).rec;
        for (const auto& [to, from] : kTextFields) bill.setCell(QString::fromLatin1(to), row, fieldText(rec.value(QString::fromLatin1(from))));
        const double left = rec.value(QStringLiteral("leftqty")).toDouble();
        const double price = rec.value(QStringLiteral("fprice")).toDouble();
        bill.setCell(QStringLiteral("FQty"), row, bill.format(left, DocumentMask::Qty));
        bill.setCell(QStringLiteral("FPrice"), row, bill.format(price, DocumentMask::Price));
        bill.setCell(QStringLiteral("FAmount"), row, bill.format(left * price, DocumentMask::Amount));
        bill.setCell(QStringLiteral("FQuoteInterID"), row, QString::number(found.at(i).interId));
        bill.setCell(QStringLiteral("FQuoteEntryID"), row, QString::number(found.at(i).entryId));
    }
    bill.lines().renumberRows();
    Q_EMIT bill.headerChanged();
    Q_EMIT bill.totalsChanged();
    return skipped.join(QLatin1Char('\n'));
}
