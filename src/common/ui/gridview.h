#pragma once

#include "common/gridmodel.h"

#include <QHash>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;

// The editable string grid every list and document window uses: a GridModel shown with the title
// row as column header and the row numbers as row header. Only the cell being edited gets a
// widget, so a grid of 100,000 rows stays as light as its texts.
class GridView : public QTableView {
    Q_OBJECT
public:
    enum class Editor {
        Text,        // plain text
        Number,      // floating-point number (sign and decimal point)
        PositiveInt, // digits only
        List,        // drop-down, only its items
        ListFree,    // drop-down, free text allowed
        None         // not editable
    };

    explicit GridView(QWidget* parent = nullptr);

    GridModel* grid() const { return m_model; }
    // Shows another model (the view does not take ownership of it).
    void setGrid(GridModel* model);

    void setColumnEditor(int col, Editor editor);
    // The columns that hold numbers: those the model declares, and those edited with the number
    // or positive-integer editor (with the model's mask, else none). Exports write them as numbers.
    QHash<int, QString> numberColumns() const;
    Editor columnEditor(int col) const { return m_editors.value(col, Editor::Text); }

    // Items of a drop-down cell, asked for just before its editor opens.
    std::function<QStringList(int col, int row)> listItems;
    // Asked when an edit ends, before the text reaches the cell: may change the text; returning
    // false refuses it and the cell keeps its old text.
    std::function<bool(int col, int row, QString& text)> cellValidate;
    // Asked before an edit starts; false keeps the cell from being edited.
    std::function<bool(int col, int row)> canEditCell;

    // A push button drawn in every data cell of a column (e.g. "详情"); a click emits buttonClicked.
    void setColumnButton(int col, const QString& text);
    QString columnButton(int col) const { return m_buttons.value(col); }

    // Sorting on a title click, for windows that ask for it.
    void setSortOnTitleClick(bool on) { m_sortOnClick = on; }

    // Current cell in system coordinates ((-1,-1) without one).
    int currentCol() const;
    int currentRow() const;
    void setCurrentCell(int col, int row);
    // The data row an action on "the current record" (delete, edit, export) works on: the current
    // row while the user sees it selected, -1 otherwise.
    int recordRow() const;
    // Selected data rows, ascending.
    QList<int> selectedRows() const;

    // Row operations on the selected block of rows; the row numbers are written anew.
    void insertRowAtCurrent();
    void removeSelectedRows();
    bool moveSelectedRows(int delta);

    // Highlights the cells that contain `text` (empty: none).
    void setHighlight(const QString& text, Qt::CaseSensitivity cs);
    QString highlightText() const { return m_highlight; }
    Qt::CaseSensitivity highlightCase() const { return m_highlightCase; }
    // Moves to the next / previous cell that contains the text; false when there is none.
    bool findNext(const QString& text, bool forward, Qt::CaseSensitivity cs);

    // Widths and merges from the model (a width of 0 hides the column).
    void applyLayout();
    // The width the view needs to show every column whole without scrolling sideways (row
    // numbers, frame and a vertical scroll bar included): what a window sizes itself by.
    int fullWidth() const;
    using QTableView::edit;
    // The footer row stays in sight under the rows, whatever the scroll position.
    QWidget* footerBar() const { return m_footerBar; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Commits the cell edit in progress (through cellValidate) and closes its editor.
    void commitEdit();

Q_SIGNALS:
    // After a cell's text was changed by an edit in the view.
    void cellEdited(int col, int row);
    void currentCellChanged(int col, int row);
    void titleDoubleClicked(int col);
    void cellClicked(int col, int row);
    void buttonClicked(int col, int row);
    void searchRequested();
    // A data row chosen to be opened (a document, a record's dialog, a customer's account), in the
    // grid's coordinates (the first data row is 1): a double click on one of its cells that does not
    // start an edit in place, or Enter on a cell that is not edited in place. Windows take the row
    // from here and never from a view index, whose rows start at the first data row as 0.
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class GridDelegate;
    friend class GridFooterBar;
    void syncFooter();
    void fitFooter();
    // Whether an edit of the cell would open an editor in it.
    bool editsInPlace(int col, int row) const;
    void activateRow(int row);
    QWidget* m_footerBar = nullptr;
    QPointer<QWidget> m_editor;
    int m_hiddenFooterRow = -1;
    QHash<int, QString> m_buttons;
    GridModel* m_model = nullptr;
    GridModel* m_own = nullptr;
    QHash<int, Editor> m_editors;
    bool m_sortOnClick = false;
    bool m_editStarted = false;
    QPersistentModelIndex m_doubleClicked;
    int m_sortCol = -1;
    bool m_sortAsc = true;
    QString m_highlight;
    Qt::CaseSensitivity m_highlightCase = Qt::CaseInsensitive;
    QList<QMetaObject::Connection> m_links;
};

// The search bar under a grid: a text, find next / previous, highlight and match case.
class GridSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit GridSearchBar(GridView* grid, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    bool findNext();
    bool findPrevious();

private:
    void refreshHighlight();
    QPointer<GridView> m_grid;
    QLineEdit* m_edit;
    QCheckBox* m_highlight;
    QCheckBox* m_case;
};
