/*
 * A Qt table model over a grid whose row 0 holds the column titles and whose column 0 holds the
 * row numbers. Views see only the rest, so view index (r, c) is grid cell (c+1, r+1), and both are
 * surfaced through headerData. Each Row keeps its texts, a map of per-cell Looks and an optional
 * shared rowLook. Lookups fall back from the cell's own look to the row look and then to
 * column-wide settings. When the footer is on, the last row is a totals row that updateFooter
 * fills and that data and headerData show bold.
 */
#include "common/gridmodel.h"

#include "common/numberformat.h"

#include <QBrush>
#include <QFont>
#include <QLinearGradient>

#include <algorithm>

// Texts for 1..65,536 are cached per thread; other values are formatted fresh. A first call with n
// = 5 builds 1..1024; a later call with n = 1500 extends the cache to 2048, the larger of n and
// double the current size.
QString RowNumberText(qsizetype n) {
    static constexpr qsizetype kShared = 65536;
    if (n < 1 || n > kShared) return QString::number(n);
    thread_local std::vector<QString> numbers;
    if (qsizetype(numbers.size()) < n) {
        // Made ahead in doubling steps: rows are numbered one after another, and growing by one
        // would move every string made so far on each call.
        const qsizetype from = qsizetype(numbers.size());
        const qsizetype to = std::min(kShared, std::max({n, from * 2, qsizetype(1024)}));
        numbers.reserve(size_t(to));
        for (qsizetype i = from + 1; i <= to; ++i) numbers.push_back(QString::number(i));
    }
    return numbers[size_t(n - 1)];
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {
    // A new grid has only its title row, with every column 64 pixels wide, Default alignment and
    // editable.
    m_rows.resize(1);
    m_rows[0].texts = QStringList(m_colCount, QString());
    m_widths.assign(size_t(m_colCount), 64);
    m_colAlign.assign(size_t(m_colCount), Align::Default);
    m_readOnly.assign(size_t(m_colCount), false);
}

void GridModel::setColCount(int count) {
    // At least one column always stays. Looks and number masks of dropped columns are discarded,
    // and views are reset.
    count = std::max(1, count);
    if (count == m_colCount) return;
    beginResetModel();
    m_colCount = count;
    for (Row& r : m_rows) {
        r.texts.resize(count);
        for (auto it = r.looks.begin(); it != r.looks.end();)
            it = it.key() >= count ? r.looks.erase(it) : std::next(it);
    }
    m_widths.resize(size_t(count), 64);
    m_colAlign.resize(size_t(count), Align::Default);
    m_readOnly.resize(size_t(count), false);
    m_numberMasks.removeIf([count](const auto& it) { return it.key() >= count; });
    endResetModel();
}

void GridModel::setRowCountAll(int count) {
    // The count is clamped to 1 so the title row always stays; rows are added or removed at the
    // end.
    count = std::max(1, count);
    const int current = rowCountAll();
    if (count > current) insertRowsAt(current, count - current);
    else if (count < current) removeRowsAt(count, current - count);
}

QString GridModel::cell(int col, int row) const {
    // An out-of-range cell reads as an empty string.
    if (row < 0 || row >= rowCountAll() || col < 0 || col >= m_colCount) return QString();
    return m_rows[size_t(row)].texts.at(col);
}

void GridModel::setCell(int col, int row, const QString& text) {
    if (row < 0 || row >= rowCountAll() || col < 0 || col >= m_colCount) return;
    QString& slot = m_rows[size_t(row)].texts[col];
    // Writing the same text emits nothing.
    if (slot == text) return;
    slot = text;
    changed(col, row);
}

void GridModel::clearCells() {
    // Row count, widths, alignments and column colours are kept; only the texts and looks go.
    beginResetModel();
    for (Row& r : m_rows) {
        r.texts = QStringList(m_colCount, QString());
        r.looks.clear();
        r.rowLook.reset();
    }
    endResetModel();
}

const GridModel::Look* GridModel::look(int col, int row) const {
    if (row < 0 || row >= rowCountAll()) return nullptr;
    const Row& r = m_rows[size_t(row)];
    auto it = r.looks.constFind(col);
    if (it != r.looks.constEnd()) return &it.value();
    // A row look never covers column 0, so row numbers keep their plain background.
    return col >= 1 && r.rowLook ? r.rowLook.get() : nullptr;
}

// No bounds check is made here; every caller validates (col, row) first.
GridModel::Look& GridModel::lookFor(int col, int row) {
    Row& r = m_rows[size_t(row)];
    auto it = r.looks.find(col);
    // A cell that gets a look of its own keeps the row's background.
    if (it == r.looks.end()) it = r.looks.insert(col, col >= 1 && r.rowLook ? *r.rowLook : Look());
    return it.value();
}

void GridModel::changed(int col, int row) {
    // Row 0 maps to horizontal header sections and column 0 to vertical ones. The corner cell
    // (0,0) emits nothing.
    if (row == 0) {
        if (col >= 1) Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        return;
    }
    if (col == 0) {
        Q_EMIT headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    const QModelIndex i = index(row - 1, col - 1);
    Q_EMIT dataChanged(i, i);
}

GridModel::Align GridModel::alignment(int col, int row) const {
    const Look* l = look(col, row);
    if (l && l->align != Align::Default) return l->align;
    // The title row has no column fallback. Data rows use the column's alignment.
    return row >= 1 ? columnAlignment(col) : Align::Default;
}

GridModel::Align GridModel::columnAlignment(int col) const {
    return col >= 0 && col < m_colCount ? m_colAlign[size_t(col)] : Align::Default;
}

void GridModel::setColumnAlignment(int col, Align align) {
    if (col < 0 || col >= m_colCount) return;
    m_colAlign[size_t(col)] = align;
    // View rows 0..rowCountAll()-2 cover every grid row below the titles.
    if (col >= 1 && rowCountAll() > 1) Q_EMIT dataChanged(index(0, col - 1), index(rowCountAll() - 2, col - 1));
}

void GridModel::setColumnReadOnly(int col, bool readOnly) {
    if (col < 0 || col >= m_colCount) return;
    m_readOnly[size_t(col)] = readOnly;
}

bool GridModel::isColumnReadOnly(int col) const {
    return col >= 0 && col < m_colCount && m_readOnly[size_t(col)];
}

bool GridModel::isCellEditable(int col, int row) const {
    // Only data rows and columns 1 and up can be edited, and only while the grid is editable and
    // the column is not read-only.
    if (!m_editable || col < 1 || row < 1 || row > lastDataRow()) return false;
    return !isColumnReadOnly(col);
}

// Takes the row texts by move and pads or cuts each one to colCount. Title groups are cleared, and
// an empty list still leaves one title row.
void GridModel::assignRows(int colCount, std::vector<QStringList>&& texts, const std::vector<RowLook>& rowLooks) {
    beginResetModel();
    m_colCount = std::max(1, colCount);
    m_titleGroups.clear();
    m_rows.clear();
    m_rows.resize(std::max<size_t>(1, texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        QStringList& t = texts[i];
        if (t.size() != m_colCount) t.resize(m_colCount);
        m_rows[i].texts = std::move(t);
    }
    if (texts.empty()) m_rows[0].texts = QStringList(m_colCount, QString());
    // Rows of one look (every subtotal row of a report) share it.
    std::shared_ptr<const Look> shared;
    for (const RowLook& l : rowLooks) {
        if (l.row < 0 || size_t(l.row) >= m_rows.size()) continue;
        // Only consecutive entries are compared. Rows 3 and 5 both red share one look, but red,
        // blue, red gives three looks.
        if (!shared || shared->color != l.color || shared->gradientEnd != l.gradientEnd) {
            auto look = std::make_shared<Look>();
            look->color = l.color;
            look->gradientEnd = l.gradientEnd;
            shared = std::move(look);
        }
        m_rows[size_t(l.row)].rowLook = shared;
    }
    m_widths.resize(size_t(m_colCount), 64);
    m_colAlign.resize(size_t(m_colCount), Align::Default);
    m_readOnly.resize(size_t(m_colCount), false);
    m_numberMasks.removeIf([this](const auto& it) { return it.key() >= m_colCount; });
    endResetModel();
}

void GridModel::setColumnNumberMask(int col, const QString& mask) {
    // Column 0 and out-of-range columns get no mask.
    if (col >= 1 && col < m_colCount) m_numberMasks.insert(col, mask);
}

void GridModel::sortByColumn(int col, bool ascending) {
    const int first = 1, last = lastDataRow();
    // Fewer than two data rows, or a bad column, leaves the order unchanged.
    if (col < 0 || col >= m_colCount || last - first < 1) return;
    bool numeric = true;
    // The sort is numeric only if every non-empty cell in the column parses as a number; the first
    // failure stops the scan.
    for (int r = first; r <= last && numeric; ++r) {
        const QString t = m_rows[size_t(r)].texts.at(col).trimmed();
        if (!t.isEmpty()) ParseNumber(t, &numeric);
    }
    Q_EMIT layoutAboutToBeChanged();
    auto key = [&](const Row& row) { return row.texts.at(col).trimmed(); };
    auto less = [&](const Row& a, const Row& b) {
        const QString ka = key(a), kb = key(b);
        if (numeric) {
            // Empty cells sort before every number.
            if (ka.isEmpty() || kb.isEmpty()) return ka.isEmpty() && !kb.isEmpty();
            return ParseNumber(ka) < ParseNumber(kb);
        }
        return QString::localeAwareCompare(ka, kb) < 0;
    };
    // Only rows 1..lastDataRow move; the stable sort keeps equal keys in their order. Descending
    // swaps the arguments, so empty cells come last.
    if (ascending)
        std::stable_sort(m_rows.begin() + first, m_rows.begin() + last + 1, less);
    else
        std::stable_sort(m_rows.begin() + first, m_rows.begin() + last + 1,
                         [&](const Row& a, const Row& b) { return less(b, a); });
    // Row numbers are rewritten directly, with no per-cell signals, inside the layout-change pair.
    for (int r = first; r <= last; ++r) m_rows[size_t(r)].texts[0] = RowNumberText(r);
    Q_EMIT layoutChanged();
}

QPoint GridModel::findText(const QString& text, int col, int row, bool forward, Qt::CaseSensitivity cs) const {
    const int cols = m_colCount - 1; // searchable columns 1..m-1
    const int rows = lastDataRow();
    if (text.isEmpty() || cols < 1 || rows < 1) return QPoint(-1, -1);
    // Cells are numbered row-major from 0; the start cell itself is not a match.
    const qint64 total = qint64(cols) * rows;
    // With 3 searchable columns, starting at (2,1) gives pos 1, and the first cell tried is pos 2,
    // which is (3,1). A start outside the data begins at the first cell going forward or the last
    // going backward.
    qint64 pos = (row < 1 || col < 1) ? (forward ? -1 : total) : qint64(row - 1) * cols + (col - 1);
    // The search wraps at either end. After total steps, the last cell tried is the start position
    // itself.
    for (qint64 step = 0; step < total; ++step) {
        pos = forward ? pos + 1 : pos - 1;
        if (pos >= total) pos = 0;
        if (pos < 0) pos = total - 1;
        const int c = int(pos % cols) + 1, r = int(pos / cols) + 1;
        if (m_widths[size_t(c)] == 0) continue; // a hidden column cannot show a match
        if (m_rows[size_t(r)].texts.at(c).contains(text, cs)) return QPoint(c, r);
    }
    return QPoint(-1, -1);
}

void GridModel::updateFooter() {
    // Needs the footer on and at least one row below the titles.
    if (!m_footer || rowCountAll() < 2) return;
    const int footer = rowCountAll() - 1;
    for (int c : m_sumCols) {
        double sum = 0;
        for (int r = 1; r < footer; ++r) {
            QString t = cell(c, r).trimmed();
            // Thousands separators are stripped and unparsable cells are skipped: "1,200", "abc"
            // and "3.5" sum to 1203.5.
            t.remove(QLatin1Char(','));
            bool ok = false;
            const double v = t.isEmpty() ? 0 : ParseNumber(t, &ok);
            if (ok) sum += v;
        }
        setCell(c, footer, FormatDecimals(sum, m_footerDecimals));
    }
}

void GridModel::setAlignment(int col, int row, Align align) {
    if (row < 0 || row >= rowCountAll() || col < 0 || col >= m_colCount) return;
    lookFor(col, row).align = align;
    changed(col, row);
}

QColor GridModel::color(int col, int row) const {
    const Look* l = look(col, row);
    if (l && l->color.isValid()) return l->color;
    // Column colours apply only to data rows. A column with no entry yields an invalid colour.
    if (row >= 1 && row <= lastDataRow() && !m_colColors.isEmpty()) return m_colColors.value(col);
    return QColor();
}

void GridModel::setColumnColor(int col, const QColor& color) {
    if (col < 0 || col >= m_colCount) return;
    if (color.isValid()) m_colColors.insert(col, color);
    else m_colColors.remove(col);
    if (col >= 1 && rowCountAll() > 1) Q_EMIT dataChanged(index(0, col - 1), index(rowCountAll() - 2, col - 1));
}

void GridModel::setColor(int col, int row, const QColor& color) {
    if (row < 0 || row >= rowCountAll() || col < 0 || col >= m_colCount) return;
    lookFor(col, row).color = color;
    changed(col, row);
}

QColor GridModel::gradientEnd(int col, int row) const {
    const Look* l = look(col, row);
    return l ? l->gradientEnd : QColor();
}

void GridModel::setGradientEnd(int col, int row, const QColor& bottom) {
    if (row < 0 || row >= rowCountAll() || col < 0 || col >= m_colCount) return;
    lookFor(col, row).gradientEnd = bottom;
    changed(col, row);
}

void GridModel::setTitleGroups(const QList<TitleGroup>& groups) {
    m_titleGroups = groups;
    // Every horizontal header section is refreshed, since captions can span any columns.
    if (m_colCount > 1) Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_colCount - 2);
}

const GridModel::TitleGroup* GridModel::titleGroupOf(int col) const {
    // When groups overlap, the first group listed wins.
    for (const TitleGroup& g : m_titleGroups)
        if (col >= g.firstCol && col < g.firstCol + g.cols) return &g;
    return nullptr;
}

QString GridModel::hint(int col, int row) const {
    const Look* l = look(col, row);
    return l ? l->hint : QString();
}

void GridModel::setHint(int col, int row, const QString& hint) {
    if (row < 0 || row >= rowCountAll() || col < 0 || col >= m_colCount) return;
    lookFor(col, row).hint = hint;
    changed(col, row);
}

bool GridModel::hasCheckBox(int col, int row) const {
    const Look* l = look(col, row);
    return l && l->check;
}

bool GridModel::isChecked(int col, int row) const {
    const Look* l = look(col, row);
    return l && l->check && l->checked;
}

void GridModel::setCheckBox(int col, int row, bool present, bool checked) {
    if (row < 0 || row >= rowCountAll() || col < 0 || col >= m_colCount) return;
    Look& l = lookFor(col, row);
    l.check = present;
    // A cell without a box is never reported as checked.
    l.checked = present && checked;
    changed(col, row);
}

void GridModel::setSpan(int col, int row, int cols, int rows) {
    if (row < 0 || row >= rowCountAll() || col < 0 || col >= m_colCount) return;
    Look& l = lookFor(col, row);
    // Spans are at least 1 by 1; spansChanged lets views rebuild their merged cells.
    l.spanCols = std::max(1, cols);
    l.spanRows = std::max(1, rows);
    changed(col, row);
    Q_EMIT spansChanged();
}

// Rectangles are in grid coordinates, column 0 and row 0 included, not view indexes.
QList<QRect> GridModel::spans() const {
    QList<QRect> out;
    for (int r = 0; r < rowCountAll(); ++r)
        for (auto it = m_rows[size_t(r)].looks.constBegin(); it != m_rows[size_t(r)].looks.constEnd(); ++it)
            if (it->spanCols > 1 || it->spanRows > 1) out << QRect(it.key(), r, it->spanCols, it->spanRows);
    return out;
}

// The column-wide tooltip is used by data() when a cell has no hint of its own.
void GridModel::setColumnHint(int col, const QString& hint) { m_colHints[col] = hint; }

QSize GridModel::span(int col, int row) const {
    const Look* l = look(col, row);
    return l ? QSize(l->spanCols, l->spanRows) : QSize(1, 1);
}

int GridModel::columnWidth(int col) const {
    // An out-of-range column reads as width 0, which the exporters treat as hidden.
    return col >= 0 && col < m_colCount ? m_widths[size_t(col)] : 0;
}

void GridModel::setColumnWidth(int col, int width) {
    if (col < 0 || col >= m_colCount) return;
    // Negative widths become 0, which hides the column.
    m_widths[size_t(col)] = std::max(0, width);
    if (col >= 1) Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

void GridModel::setFooterVisible(bool visible) {
    if (m_footer == visible) return;
    m_footer = visible;
    // The footer row is view row rowCountAll()-2; it is refreshed so its background and font
    // update.
    if (rowCountAll() > 1) Q_EMIT dataChanged(index(rowCountAll() - 2, 0), index(rowCountAll() - 2, m_colCount - 2));
    Q_EMIT footerChanged();
}

void GridModel::insertRowsAt(int row, int count) {
    if (count <= 0) return;
    // Clamping to 1 keeps the title row first, and rowCountAll() appends. View rows are grid rows
    // minus one.
    row = std::clamp(row, 1, rowCountAll());
    beginInsertRows(QModelIndex(), row - 1, row - 1 + count - 1);
    Row blank;
    blank.texts = QStringList(m_colCount, QString());
    m_rows.insert(m_rows.begin() + row, size_t(count), blank);
    endInsertRows();
}

void GridModel::removeRowsAt(int row, int count) {
    // Row 0 cannot be removed, and the count is cut to the rows that exist.
    if (row < 1 || row >= rowCountAll() || count <= 0) return;
    count = std::min(count, rowCountAll() - row);
    beginRemoveRows(QModelIndex(), row - 1, row - 1 + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
}

// Moves rows first..last one step up or down. The block never enters the title row or passes
// lastDataRow. The row-number texts travel with their rows until renumberRows rewrites them.
bool GridModel::moveRowBlock(int first, int last, int delta) {
    if (first < 1 || last < first || last >= rowCountAll() || (delta != -1 && delta != 1)) return false;
    if (delta < 0 && first <= 1) return false;
    if (delta > 0 && last >= lastDataRow()) return false;
    if (delta < 0) {
        // Up: grid row first-1 rotates to after the block. Qt's destination is the view row before
        // which the block lands.
        beginMoveRows(QModelIndex(), first - 1, last - 1, QModelIndex(), first - 2);
        std::rotate(m_rows.begin() + first - 1, m_rows.begin() + first, m_rows.begin() + last + 1);
    } else {
        // Down: Qt expects the destination one past the row being jumped, view index last+1.
        beginMoveRows(QModelIndex(), first - 1, last - 1, QModelIndex(), last + 1);
        std::rotate(m_rows.begin() + first, m_rows.begin() + last + 1, m_rows.begin() + last + 2);
    }
    endMoveRows();
    return true;
}

void GridModel::renumberRows() {
    // Goes through setCell, so only numbers that actually change emit signals.
    for (int r = 1; r <= lastDataRow(); ++r) setCell(0, r, RowNumberText(r));
}

// The title row is not a view row.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCountAll() - 1; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_colCount - 1; }

namespace {
QVariant alignRole(GridModel::Align a) {
    switch (a) {
    case GridModel::Align::Left: return int(Qt::AlignLeft | Qt::AlignVCenter);
    case GridModel::Align::Center: return int(Qt::AlignHCenter | Qt::AlignVCenter);
    case GridModel::Align::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
    // Default alignment is shown left-aligned.
    default: return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
}
} // namespace

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    // A check-box cell shows no text, but EditRole still returns it.
    case Qt::EditRole: return hasCheckBox(col, row) && role == Qt::DisplayRole ? QVariant() : QVariant(cell(col, row));
    case Qt::TextAlignmentRole: return alignRole(alignment(col, row));
    case Qt::BackgroundRole: {
        const QColor c = color(col, row);
        if (c.isValid()) {
            const QColor end = gradientEnd(col, row);
            if (!end.isValid()) return QBrush(c);
            // Top to bottom of whatever rectangle the cell is painted in.
            QLinearGradient g(0, 0, 0, 1);
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setColorAt(0, c);
            g.setColorAt(1, end);
            return QBrush(g);
        }
        // The footer tint applies only when the cell has no colour of its own.
        if (m_footer && row == rowCountAll() - 1) return QBrush(QColor(0xF0, 0xF0, 0xE0));
        return QVariant();
    }
    case Qt::FontRole:
        if (m_footer && row == rowCountAll() - 1) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    case Qt::ToolTipRole: {
        QString h = hint(col, row);
        // A cell hint takes priority over the column hint.
        if (h.isEmpty()) h = m_colHints.value(col);
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    case Qt::CheckStateRole:
        return hasCheckBox(col, row) ? QVariant(isChecked(col, row) ? Qt::Checked : Qt::Unchecked) : QVariant();
    default: return QVariant();
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    // The check state changes only on cells that have a box.
    if (role == Qt::CheckStateRole && hasCheckBox(col, row)) {
        lookFor(col, row).checked = value.toInt() == Qt::Checked;
        changed(col, row);
        return true;
    }
    if (role != Qt::EditRole) return false;
    // This does not check the read-only state; flags() is what keeps views from editing.
    setCell(col, row, value.toString());
    return true;
}

// Horizontal sections show row 0 titles and hints; vertical sections show column 0 row numbers,
// with the footer's number bold.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        const int col = section + 1;
        if (role == Qt::DisplayRole) return cell(col, 0);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role == Qt::ToolTipRole) {
            const QString h = hint(col, 0);
            return h.isEmpty() ? QVariant() : QVariant(h);
        }
        return QVariant();
    }
    if (role == Qt::DisplayRole) return cell(0, section + 1);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role == Qt::FontRole && m_footer && section == rowCountAll() - 2) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (hasCheckBox(index.column() + 1, index.row() + 1)) f |= Qt::ItemIsUserCheckable;
    if (isCellEditable(index.column() + 1, index.row() + 1)) f |= Qt::ItemIsEditable;
    return f;
}

// Returns "0.00" as soon as any non-empty cell fails to parse. Commas are not stripped here:
// "1.5", "" and "2" give "3.50".
QString SumGridColumn(const GridModel& grid, int col) {
    double sum = 0;
    for (int r = 1; r <= grid.lastDataRow(); ++r) {
        const QString t = grid.cell(col, r).trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
        const double v = ParseNumber(t, &ok);
        if (!ok) return QStringLiteral("0.00");
        sum += v;
    }
    return FormatDecimals(sum, 2);
}
