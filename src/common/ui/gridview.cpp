#include "common/ui/gridview.h"

#include "common/numberformat.h"
#include "common/ui/titleheader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>

// Picks the editor of a column when editing starts and runs the window's validation hook when it ends.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView* view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = makeEditor(parent, option, index);
        m_view->m_editor = editor;
        return editor;
    }

    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        const int col = index.column() + 1, row = index.row() + 1;
        switch (m_view->columnEditor(col)) {
        case GridView::Editor::None: return nullptr;
        case GridView::Editor::List:
        case GridView::Editor::ListFree: {
            auto* box = new QComboBox(parent);
            const bool free = m_view->columnEditor(col) == GridView::Editor::ListFree;
            box->setEditable(true);
            if (m_view->listItems) box->addItems(m_view->listItems(col, row));
            box->setInsertPolicy(QComboBox::NoInsert);
            if (box->completer()) {
                box->completer()->setCompletionMode(QCompleter::PopupCompletion);
                box->completer()->setFilterMode(Qt::MatchContains);
            }
            box->setProperty("freeText", free);
            return box;
        }
        case GridView::Editor::Number: {
            auto* e = new QLineEdit(parent);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*")), e));
            e->setFrame(false);
            return e;
        }
        case GridView::Editor::PositiveInt: {
            auto* e = new QLineEdit(parent);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
            e->setFrame(false);
            return e;
        }
        case GridView::Editor::Text: break;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setEditText(index.data(Qt::EditRole).toString());
            // The view selects a plain line editor's text so that typing replaces it; the line
            // editor inside a drop-down is not the editor the view knows, so select it here.
            if (box->lineEdit()) box->lineEdit()->selectAll();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            text = box->currentText();
            // A fixed list keeps the old text when something outside the list was typed.
            if (!box->property("freeText").toBool() && !text.isEmpty() && box->findText(text) < 0) return;
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            text = line->text();
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const int col = index.column() + 1, row = index.row() + 1;
        const QString before = index.data(Qt::EditRole).toString();
        if (m_view->cellValidate && !m_view->cellValidate(col, row, text)) {
            // The hook may have written the text it wants back; keep it.
            return;
        }
        if (text == before) return;
        model->setData(index, text, Qt::EditRole);
        Q_EMIT m_view->cellEdited(col, row);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const int col = index.column() + 1;
        if (!m_view->m_buttons.contains(col)) return QStyledItemDelegate::editorEvent(event, model, option, index);
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint()))
                Q_EMIT m_view->buttonClicked(col, index.row() + 1);
            return true;
        }
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    }

    // A cell cut short ("…") shows its whole text as a tooltip, above the cell's hint if it has
    // one: a customer name, a contract number or an amount read only in part is read wrongly.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid() || m_view->m_buttons.contains(index.column() + 1))
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty() || fits(option, index)) return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString hint = index.data(Qt::ToolTipRole).toString();
        QToolTip::showText(event->globalPos(), hint.isEmpty() ? text : text + QLatin1Char('\n') + hint, view->viewport(),
                           option.rect);
        return true;
    }

    // Whether the cell's text shows whole in the room the style gives it.
    bool fits(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
        for (const QString& line : opt.text.split(QLatin1Char('\n')))
            if (opt.fontMetrics.horizontalAdvance(line) > room.width()) return false;
        return true;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto button = m_view->m_buttons.constFind(index.column() + 1);
        if (button != m_view->m_buttons.constEnd()) {
            QStyleOptionButton b;
            b.rect = option.rect.adjusted(1, 1, -1, -1);
            b.text = *button;
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            m_view->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_view);
            return;
        }
        if (!m_view->m_highlight.isEmpty() &&
            index.data(Qt::DisplayRole).toString().contains(m_view->m_highlight, m_view->m_highlightCase))
            painter->fillRect(option.rect, QColor(0xFF, 0xF0, 0x80));
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    GridView* m_view;
};

// Draws the footer row under the rows, aligned with the columns as they scroll.
class GridFooterBar : public QWidget {
public:
    explicit GridFooterBar(GridView* view) : QWidget(view), m_view(view) { setObjectName(QStringLiteral("footer")); }

protected:
    void paintEvent(QPaintEvent*) override {
        const GridModel* g = m_view->grid();
        const int row = g ? g->footerRow() : -1;
        if (row < 1) return;
        QPainter p(this);
        p.fillRect(rect(), QColor(0xF0, 0xF0, 0xE0));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        const int left = m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0;
        const QRect label(0, 0, left, height());
        p.drawText(label.adjusted(2, 0, -2, 0), Qt::AlignCenter, g->cell(0, row));
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawLine(0, 0, width(), 0);
        p.setClipRect(QRect(left, 0, width() - left, height()));
        const QHeaderView* h = m_view->horizontalHeader();
        for (int c = 0; c < g->colCount() - 1; ++c) {
            if (h->isSectionHidden(c)) continue;
            const QRect cell(left + h->sectionViewportPosition(c), 0, h->sectionSize(c), height());
            if (cell.right() < left || cell.left() > width()) continue;
            p.setPen(QColor(0xC0, 0xC0, 0xC0));
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.setPen(palette().color(QPalette::WindowText));
            const QVariant a = g->data(g->index(row - 1, c), Qt::TextAlignmentRole);
            p.drawText(cell.adjusted(3, 0, -3, 0), a.isValid() ? a.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter),
                       g->cell(c + 1, row));
        }
    }

private:
    GridView* m_view;
};

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new GridDelegate(this));
    setHorizontalHeader(new TitleHeader(this));
    // Uniform rows: the view never measures 100,000 rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(32);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    m_footerBar = new GridFooterBar(this);
    m_footerBar->hide();
    m_own = new GridModel(this);
    setGrid(m_own);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { m_doubleClicked = i; });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { Q_EMIT cellClicked(i.column() + 1, i.row() + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footerBar, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_sortOnClick || !m_model) return;
        const int col = section + 1;
        m_sortAsc = (m_sortCol == col) ? !m_sortAsc : true;
        m_sortCol = col;
        m_model->sortByColumn(col, m_sortAsc);
    });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { Q_EMIT titleDoubleClicked(section + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (m_model && size > 0) m_model->setColumnWidth(section + 1, size);
    });
}

void GridView::setGrid(GridModel* model) {
    for (const auto& c : std::as_const(m_links)) disconnect(c);
    m_links.clear();
    m_model = model;
    setModel(model);
    m_links << connect(model, &QAbstractItemModel::modelReset, this, &GridView::applyLayout);
    m_links << connect(model, &GridModel::spansChanged, this, &GridView::applyLayout);
    m_links << connect(model, &GridModel::footerChanged, this, &GridView::syncFooter);
    m_links << connect(model, &QAbstractItemModel::rowsInserted, this, &GridView::syncFooter);
    m_links << connect(model, &QAbstractItemModel::rowsRemoved, this, &GridView::syncFooter);
    m_links << connect(model, &QAbstractItemModel::dataChanged, m_footerBar, qOverload<>(&QWidget::update));
    m_links << connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        const int footer = m_model->footerRow();
        if (footer >= 1 && from.row() <= footer - 1 && footer - 1 <= to.row()) fitFooter();
    });
    m_links << connect(model, &QAbstractItemModel::headerDataChanged, this,
                       [this](Qt::Orientation o, int first, int last) {
                           if (o != Qt::Horizontal) return;
                           // Title groups give the header a second level.
                           if (horizontalHeader()->sizeHint().height() != horizontalHeader()->height())
                               updateGeometries();
                           for (int s = first; s <= last; ++s) {
                               const int w = m_model->columnWidth(s + 1);
                               setColumnHidden(s, w == 0);
                               if (w > 0 && columnWidth(s) != w) setColumnWidth(s, w);
                           }
                       });
    m_links << connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& current, const QModelIndex&) {
                           if (current.isValid()) Q_EMIT currentCellChanged(current.column() + 1, current.row() + 1);
                       });
    applyLayout();
}

void GridView::applyLayout() {
    if (!m_model) return;
    for (int c = 1; c < m_model->colCount(); ++c) {
        const int w = m_model->columnWidth(c);
        setColumnHidden(c - 1, w == 0);
        if (w > 0) setColumnWidth(c - 1, w);
    }
    clearSpans();
    for (const QRect& s : m_model->spans())
        if (s.x() >= 1 && s.y() >= 1) setSpan(s.y() - 1, s.x() - 1, s.height(), s.width());
    m_hiddenFooterRow = -1; // a reset shows every row again
    syncFooter();
}

int GridView::fullWidth() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (!verticalHeader()->isHidden())
        width += std::max(verticalHeader()->width(), verticalHeader()->sizeHint().width());
    for (int c = 0; m_model && c < m_model->colCount() - 1; ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    return width;
}

void GridView::syncFooter() {
    if (!m_model) return;
    const int footer = m_model->footerRow();
    const int viewRow = footer >= 1 ? footer - 1 : -1;
    if (m_hiddenFooterRow != viewRow) {
        if (m_hiddenFooterRow >= 0 && m_hiddenFooterRow < m_model->rowCount()) setRowHidden(m_hiddenFooterRow, false);
        if (viewRow >= 0) setRowHidden(viewRow, true);
        m_hiddenFooterRow = viewRow;
    }
    m_footerBar->setVisible(viewRow >= 0);
    if (viewRow >= 0) fitFooter();
    updateGeometries();
    m_footerBar->update();
}

void GridView::fitFooter() {
    // A total is wider than the figures it adds up, and a total cut off on its left reads as a
    // smaller one: such a column is widened to show it whole (never narrowed).
    const int row = m_model->footerRow();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (int c = 1; c < m_model->colCount(); ++c) {
        if (isColumnHidden(c - 1)) continue;
        const QString text = m_model->cell(c, row);
        if (text.isEmpty()) continue;
        const int need = fm.horizontalAdvance(text) + 8;
        if (columnWidth(c - 1) < need) setColumnWidth(c - 1, need);
    }
}

void GridView::updateGeometries() {
    QTableView::updateGeometries();
    if (!m_footerBar || !m_footerBar->isVisibleTo(this)) {
        if (viewportMargins().bottom() != 0) {
            const QMargins m = viewportMargins();
            setViewportMargins(m.left(), m.top(), m.right(), 0);
        }
        return;
    }
    const int h = verticalHeader()->defaultSectionSize();
    const QMargins m = viewportMargins();
    if (m.bottom() != h) setViewportMargins(m.left(), m.top(), m.right(), h);
    const QRect vp = viewport()->geometry();
    m_footerBar->setGeometry(vp.left() - (verticalHeader()->isVisible() ? verticalHeader()->width() : 0), vp.bottom() + 1,
                             vp.width() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0), h);
}

void GridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dx && m_footerBar->isVisible()) m_footerBar->update();
}

void GridView::setColumnButton(int col, const QString& text) {
    if (text.isEmpty()) m_buttons.remove(col);
    else m_buttons.insert(col, text);
    viewport()->update();
}

void GridView::setColumnEditor(int col, Editor editor) { m_editors[col] = editor; }

QHash<int, QString> GridView::numberColumns() const {
    QHash<int, QString> cols = m_model ? m_model->numberColumns() : QHash<int, QString>();
    for (auto it = m_editors.constBegin(); it != m_editors.constEnd(); ++it)
        if ((it.value() == Editor::Number || it.value() == Editor::PositiveInt) && !cols.contains(it.key()))
            cols.insert(it.key(), QString());
    return cols;
}

void GridView::commitEdit() {
    if (!isEditing() || !m_editor) return;
    QWidget* editor = m_editor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int GridView::currentCol() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : -1;
}

int GridView::currentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : -1;
}

void GridView::setCurrentCell(int col, int row) {
    const QModelIndex i = m_model->index(row - 1, std::max(0, col - 1));
    if (!i.isValid()) return;
    setCurrentIndex(i);
    scrollTo(i);
}

int GridView::recordRow() const {
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !selectionModel() || i.row() + 1 > m_model->lastDataRow()) return -1;
    if (!selectionModel()->isSelected(i) && !selectionModel()->isRowSelected(i.row(), QModelIndex())) return -1;
    return i.row() + 1;
}

QList<int> GridView::selectedRows() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (!rows.contains(i.row() + 1)) rows << i.row() + 1;
    if (rows.isEmpty() && currentRow() > 0) rows << currentRow();
    std::sort(rows.begin(), rows.end());
    rows.removeIf([this](int r) { return r > m_model->lastDataRow(); });
    return rows;
}

void GridView::insertRowAtCurrent() {
    const int row = currentRow() > 0 ? currentRow() : m_model->lastDataRow() + 1;
    m_model->insertRowsAt(row);
    m_model->renumberRows();
    setCurrentCell(std::max(1, currentCol()), row);
}

void GridView::removeSelectedRows() {
    const QList<int> rows = selectedRows();
    for (int i = int(rows.size()) - 1; i >= 0; --i) m_model->removeRowsAt(rows[i]);
    m_model->renumberRows();
}

bool GridView::moveSelectedRows(int delta) {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return false;
    const int first = rows.first(), last = rows.last();
    if (last - first + 1 != rows.size()) return false; // only a contiguous block moves
    const int col = std::max(1, currentCol());
    if (!m_model->moveRowBlock(first, last, delta)) return false;
    m_model->renumberRows();
    clearSelection();
    setCurrentCell(col, first + delta);
    selectionModel()->select(QItemSelection(m_model->index(first + delta - 1, 0),
                                            m_model->index(last + delta - 1, m_model->columnCount() - 1)),
                             QItemSelectionModel::Select);
    return true;
}

void GridView::setHighlight(const QString& text, Qt::CaseSensitivity cs) {
    m_highlight = text;
    m_highlightCase = cs;
    viewport()->update();
}

bool GridView::findNext(const QString& text, bool forward, Qt::CaseSensitivity cs) {
    const QPoint p = m_model->findText(text, currentCol(), currentRow(), forward, cs);
    if (p.x() < 0) return false;
    setCurrentCell(p.x(), p.y());
    return true;
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && trigger != QAbstractItemView::NoEditTriggers && trigger != QAbstractItemView::CurrentChanged) {
        const int col = index.column() + 1, row = index.row() + 1;
        if (columnEditor(col) == Editor::None) return false;
        if (canEditCell && !canEditCell(col, row)) return false;
    }
    const bool started = QTableView::edit(index, trigger, event);
    if (trigger == QAbstractItemView::DoubleClicked) m_editStarted = started;
    return started;
}

bool GridView::editsInPlace(int col, int row) const {
    if (!m_model || !m_model->isCellEditable(col, row) || columnEditor(col) == Editor::None) return false;
    return !canEditCell || canEditCell(col, row);
}

void GridView::activateRow(int row) {
    if (m_model && row >= 1 && row <= m_model->lastDataRow()) Q_EMIT rowActivated(row);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    m_doubleClicked = QPersistentModelIndex();
    m_editStarted = false;
    QTableView::mouseDoubleClickEvent(event);
    // Only what the view took for a double click on a cell (not a press on another cell), and
    // not one that opened the cell's editor or pressed its button: that has done its work.
    const QPersistentModelIndex index = m_doubleClicked;
    m_doubleClicked = QPersistentModelIndex();
    if (event->button() != Qt::LeftButton || !index.isValid() || m_editStarted) return;
    activateRow(index.row() + 1);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // A click below the last row or beside the last column would clear the highlight while the
    // current row stays; the next delete would then act on a row the user no longer sees chosen.
    // Such a click only takes the focus.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        Q_EMIT searchRequested();
        return;
    }
    // Enter opens the current row where a window opens rows and the cell is not one edited in
    // place; elsewhere Enter keeps its meaning (the window's or the dialog's next field).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !isEditing() &&
        isSignalConnected(QMetaMethod::fromSignal(&GridView::rowActivated))) {
        const int col = currentCol(), row = currentRow();
        if (row >= 1 && m_model && row <= m_model->lastDataRow() && !editsInPlace(col, row)) {
            event->accept();
            activateRow(row);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

GridSearchBar::GridSearchBar(GridView* grid, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_edit(new QLineEdit(this)), m_highlight(new QCheckBox(QStringLiteral("高亮显示"), this)),
      m_case(new QCheckBox(QStringLiteral("大小写匹配"), this)) {
    setObjectName(QStringLiteral("searchbar"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    auto* next = new QToolButton(this);
    next->setText(QStringLiteral("下一个"));
    next->setObjectName(QStringLiteral("findnext"));
    auto* prev = new QToolButton(this);
    prev->setText(QStringLiteral("上一个"));
    prev->setObjectName(QStringLiteral("findprev"));
    m_edit->setObjectName(QStringLiteral("findtext"));
    lay->addWidget(close);
    lay->addWidget(new QLabel(QStringLiteral("查找:"), this));
    lay->addWidget(m_edit, 1);
    lay->addWidget(next);
    lay->addWidget(prev);
    lay->addWidget(m_highlight);
    lay->addWidget(m_case);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        if (m_grid) m_grid->setHighlight(QString(), Qt::CaseInsensitive);
    });
    connect(next, &QToolButton::clicked, this, &GridSearchBar::findNext);
    connect(prev, &QToolButton::clicked, this, &GridSearchBar::findPrevious);
    connect(m_edit, &QLineEdit::returnPressed, this, &GridSearchBar::findNext);
    connect(m_edit, &QLineEdit::textChanged, this, &GridSearchBar::refreshHighlight);
    connect(m_highlight, &QCheckBox::toggled, this, &GridSearchBar::refreshHighlight);
    connect(m_case, &QCheckBox::toggled, this, &GridSearchBar::refreshHighlight);
    connect(grid, &GridView::searchRequested, this, [this] {
        show();
        m_edit->setFocus();
        m_edit->selectAll();
    });
}

void GridSearchBar::refreshHighlight() {
    if (!m_grid) return;
    m_grid->setHighlight(m_highlight->isChecked() ? m_edit->text() : QString(),
                         m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool GridSearchBar::findNext() {
    return m_grid && m_grid->findNext(m_edit->text(), true, m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool GridSearchBar::findPrevious() {
    return m_grid && m_grid->findNext(m_edit->text(), false, m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}
