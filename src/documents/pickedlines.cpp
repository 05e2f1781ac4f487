#include "documents/pickedlines.h"

#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "documents/documentmodel.h"

#include <QSqlError>
#include <QSqlQuery>

QList<PickedSourceLine> ReadPickedLines(TfrmData& data, const QString& table, const QString& document, const QString& done,
                                        const QList<PickedLine>& picked, QStringList* skipped) {
    const QString sql = "select *,(fqty-coalesce(FOutQty,0)) as leftqty from " + table + " where FInterID=? and FEntryID=?";
    QSqlQuery q = data.prepare(sql);
    QList<PickedSourceLine> found;
    for (const PickedLine& p : picked) {
        data.execPrepared(q, {p.interId, p.entryId});
        const QString name = document + QStringLiteral("行【") + PickedLineName(p) + QStringLiteral("】");
        if (!q.next()) {
            skipped->append(name + QStringLiteral("已被删除，未引入。"));
            continue;
        }
        const QSqlRecord rec = q.record();
        // The document was saved again since the list was read and this position now holds
        // another product: bringing it in would deliver something the clerk did not pick.
        if (FoldedText(fieldText(rec.value(QStringLiteral("fxinghao")))) != FoldedText(p.model) ||
            FoldedText(fieldText(rec.value(QStringLiteral("fguige")))) != FoldedText(p.spec)) {
            skipped->append(name + QStringLiteral("已被修改为其他产品，未引入。"));
            continue;
        }
        const double left = rec.value(QStringLiteral("leftqty")).toDouble();
        if (left <= 0.000000001) {
            skipped->append(name + done + QStringLiteral("，未引入。"));
            continue;
        }
        found.append({rec, p.interId, p.entryId, left});
    }
    return found;
}

void FillPickedLines(DocumentModel& bill, const QList<PickedSourceLine>& found,
                     const QList<QPair<const char*, const char*>>& textFields, const QString& interField,
                     const QString& entryField) {
    bill.layOut();
    for (int i = 0; i < found.size(); ++i) {
        const int row = i + 1;
        if (row > bill.lastRow()) bill.lines().appendRow();
        const PickedSourceLine& line = found.at(i);
        for (const auto& [to, from] : textFields)
            bill.setCell(QString::fromLatin1(to), row, fieldText(line.record.value(QString::fromLatin1(from))));
        const double price = line.record.value(QStringLiteral("fprice")).toDouble();
        bill.setCell(bill.kind().qtyField, row, bill.format(line.left, DocumentMask::Qty));
        bill.setCell(bill.kind().priceField, row, bill.format(price, DocumentMask::Price));
        bill.setCell(bill.kind().amountField, row, bill.format(line.left * price, DocumentMask::Amount));
        bill.setCell(interField, row, QString::number(line.interId));
        bill.setCell(entryField, row, QString::number(line.entryId));
    }
    bill.lines().renumberRows();
    Q_EMIT bill.totalsChanged();
}
