#include "common/listspec.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/rowreader.h"

#include <cmath>
#include <vector>

int FooterDecimals(const QStringList& masks) {
    int decimals = 2;
    for (const QString& m : masks) decimals = std::max(decimals, int(m.size()) - 2);
    return decimals;
}

QString ListCellText(const ListColumn& column, const RowReader& reader, int k) {
    if (reader.isNull(k)) return QString();
    if (reader.isNumber(k)) {
        if (!column.mask.isEmpty()) return FormatMask(reader.number(k), column.mask);
        return reader.text(k);
    }
    const QString text = TrimInput(reader.text(k));
    if (column.mask.isEmpty() || text.isEmpty()) return text;
    // A number stored as text (an older database, an import) is still a number.
    bool ok = false;
    const double v = ParseNumber(text, &ok);
    return ok ? FormatMask(v, column.mask) : text;
}

void AppendQueryRows(const ListSpec& spec, RowReader& reader, ListRows& rows, int firstColumn) {
    const int cols = spec.colCount();
    const int fields = std::max(0, std::min(reader.columnCount(), cols - firstColumn));
    // A number equal to the one above it in a masked column shares that row's text (a price, a
    // bill's total on each of its lines) rather than being formatted again.
    struct LastNumber {
        bool set = false;
        double value = 0;
        QString text;
    };
    std::vector<LastNumber> last(static_cast<size_t>(fields));
    while (reader.next()) {
        ListRow row = spec.newRow();
        QString* cells = row.cells.data();
        for (int k = 0; k < fields; ++k) {
            const ListColumn& column = spec.columns[firstColumn + k - 1];
            if (!column.mask.isEmpty() && reader.isNumber(k)) {
                LastNumber& l = last[size_t(k)];
                const double v = reader.number(k);
                if (!l.set || l.value != v || std::signbit(l.value) != std::signbit(v)) {
                    l = {true, v, FormatMask(v, column.mask)};
                }
                cells[firstColumn + k] = l.text;
            } else {
                cells[firstColumn + k] = ListCellText(column, reader, k);
            }
        }
        rows.push_back(std::move(row));
    }
}

double ListCellValue(const QString& text) {
    // Sums and subtotals read every summed cell; nearly all are plain numbers.
    double plain = 0;
    if (ReadPlainNumber(text, true, &plain)) return plain;
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = ParseNumber(t, &ok);
    return ok ? v : 0;
}
