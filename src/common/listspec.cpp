#include "common/listspec.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"

#include <QSqlQuery>
#include <QSqlRecord>

int FooterDecimals(const QStringList& masks) {
    int decimals = 2;
    for (const QString& m : masks) decimals = std::max(decimals, int(m.size()) - 2);
    return decimals;
}

QString ListCellText(const ListColumn& column, const QVariant& value) {
    if (column.mask.isEmpty()) return TrimInput(fieldText(value));
    if (value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt: return FormatMask(value.toDouble(), column.mask);
    default: break;
    }
    // A number stored as text (an older database, an import) is still a number.
    const QString text = TrimInput(fieldText(value));
    if (text.isEmpty()) return text;
    bool ok = false;
    const double v = ParseNumber(text, &ok);
    return ok ? FormatMask(v, column.mask) : text;
}

void AppendQueryRows(const ListSpec& spec, QSqlQuery& query, ListRows& rows, int firstColumn) {
    const int cols = spec.colCount();
    const int fields = std::min(query.record().count(), cols - firstColumn);
    while (query.next()) {
        ListRow row = spec.newRow();
        for (int k = 0; k < fields; ++k) {
            const int c = firstColumn + k;
            row.cells[c] = ListCellText(spec.columns[c - 1], query.value(k));
        }
        rows.push_back(std::move(row));
    }
}

double ListCellValue(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = ParseNumber(t, &ok);
    return ok ? v : 0;
}
