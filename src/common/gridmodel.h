#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The texts of a grid, addressed as the windows address them: cell(col, row) with row 0 the
// title row and column 0 the row-number column, data rows from 1. Document rules work on this
// model, so they run and are tested without a window.
//
// As a Qt model it shows the data rows (system rows 1..n-1) and columns 1..m-1; the title row
// and the row numbers are its header data. A footer row, when shown, is the last system row.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Align { Default, Left, Center, Right };

    explicit GridModel(QObject* parent = nullptr);

    // System dimensions: columns including column 0, rows including the title row.
    int colCount() const { return m_colCount; }
    int rowCountAll() const { return int(m_rows.size()); }
    void setColCount(int count);
    void setRowCountAll(int count);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    // Empties every cell and its look; keeps the dimensions.
    void clearCells();

    // A cell without an alignment of its own takes its column's (set by the grid layout).
    Align alignment(int col, int row) const;
    Align columnAlignment(int col) const;
    void setColumnAlignment(int col, Align align);
    void setAlignment(int col, int row, Align align);
    // A data cell without a colour of its own takes its column's.
    QColor color(int col, int row) const;
    void setColor(int col, int row, const QColor& color);
    void setColumnColor(int col, const QColor& color);
    // A background that runs from color() at the top of the cell to `bottom` at its foot;
    // an invalid colour makes it plain again.
    QColor gradientEnd(int col, int row) const;
    void setGradientEnd(int col, int row, const QColor& bottom);
    QString hint(int col, int row) const;
    void setHint(int col, int row, const QString& hint);
    bool hasCheckBox(int col, int row) const;
    bool isChecked(int col, int row) const;
    void setCheckBox(int col, int row, bool present, bool checked = false);
    // Merges `cols` × `rows` cells starting at (col, row); 1 × 1 removes a merge.
    void setSpan(int col, int row, int cols, int rows);
    QSize span(int col, int row) const;
    // Every merge as (col, row, cols, rows) in system coordinates.
    QList<QRect> spans() const;
    // A caption over the titles of `cols` neighbouring columns from `firstCol`: the title row gets
    // a second level. Columns outside every group show their title over both levels.
    struct TitleGroup {
        int firstCol = 1;
        int cols = 1;
        QString caption;
    };
    void setTitleGroups(const QList<TitleGroup>& groups);
    const QList<TitleGroup>& titleGroups() const { return m_titleGroups; }
    // The group over a column, or nullptr.
    const TitleGroup* titleGroupOf(int col) const;

    // Hint of the data cells of a column that have none of their own.
    void setColumnHint(int col, const QString& hint);

    // Columns that hold numbers, with the mask they are written with ("0.00"; "" keeps each
    // cell's own decimals). A spreadsheet export writes their cells as numbers; kept like the
    // column widths when the content is replaced.
    void setColumnNumberMask(int col, const QString& mask);
    void clearColumnNumberMask(int col) { m_numberMasks.remove(col); }
    const QHash<int, QString>& numberColumns() const { return m_numberMasks; }

    int columnWidth(int col) const;
    void setColumnWidth(int col, int width);

    bool footerVisible() const { return m_footer; }
    void setFooterVisible(bool visible);
    // Last data row: the footer row, when shown, is not one.
    int lastDataRow() const { return rowCountAll() - 1 - (m_footer ? 1 : 0); }

    void insertRowsAt(int row, int count = 1);
    void removeRowsAt(int row, int count = 1);
    void appendRow() { insertRowsAt(rowCountAll()); }
    // Moves rows first..last (inclusive) by `delta` places (-1 up, +1 down).
    bool moveRowBlock(int first, int last, int delta);
    // Writes 1..n into column 0 of the data rows.
    void renumberRows();

    // QAbstractTableModel, in view coordinates.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // Read-only columns refuse editing even in an editable grid.
    void setColumnReadOnly(int col, bool readOnly);
    bool isColumnReadOnly(int col) const;
    bool isCellEditable(int col, int row) const;

    // The background of every cell of a row but its row number, unless a cell has a look of its own.
    struct RowLook {
        int row = 0;
        QColor color;
        QColor gradientEnd; // with `color`: from `color` at the top to this at the bottom
    };
    // Replaces the whole content at once: texts[0] is the title row, every row holds `colCount`
    // texts (short rows are padded). Looks, spans and title groups are cleared, then `rowLooks` set;
    // column widths and alignments are kept for columns that remain. One reset instead of a signal
    // per cell keeps large fills fast.
    void assignRows(int colCount, std::vector<QStringList>&& texts, const std::vector<RowLook>& rowLooks = {});

    // Sorts the data rows (footer excluded) by a column: numerically when every non-empty cell
    // of it is a number, else by text. Row numbers are written anew afterwards.
    void sortByColumn(int col, bool ascending);

    // Next cell after (col,row) whose text contains `text`, going forward or back over the data
    // rows (column by column within a row) and wrapping around; (-1,-1) when none.
    QPoint findText(const QString& text, int col, int row, bool forward, Qt::CaseSensitivity cs) const;

    // Columns whose sums the footer row shows, with `decimals` places; the footer's other cells
    // stay as set. Thousands separators in the cells are ignored, texts that are no number skipped.
    void setFooterSumColumns(const QList<int>& cols, int decimals = 2) {
        m_sumCols = cols;
        m_footerDecimals = decimals;
    }
    const QList<int>& footerSumColumns() const { return m_sumCols; }
    // Writes the sums into the footer row (when it is shown).
    void updateFooter();
    int footerRow() const { return m_footer ? rowCountAll() - 1 : -1; }

    static int viewRow(int systemRow) { return systemRow - 1; }
    static int viewColumn(int systemCol) { return systemCol - 1; }

Q_SIGNALS:
    void spansChanged();
    void footerChanged();

private:
    struct Look {
        Align align = Align::Default;
        QColor color;
        QColor gradientEnd;
        QString hint;
        bool check = false;
        bool checked = false;
        int spanCols = 1;
        int spanRows = 1;
    };
    struct Row {
        QStringList texts;
        QHash<int, Look> looks; // sparse: most cells have none
        std::shared_ptr<const Look> rowLook; // cells 1.. without a look of their own
    };
    const Look* look(int col, int row) const;
    Look& lookFor(int col, int row);
    void changed(int col, int row);

    std::vector<Row> m_rows;
    std::vector<int> m_widths;
    std::vector<Align> m_colAlign;
    QHash<int, QColor> m_colColors;
    std::vector<bool> m_readOnly;
    QList<int> m_sumCols;
    int m_footerDecimals = 2;
    QHash<int, QString> m_colHints;
    QList<TitleGroup> m_titleGroups;
    QHash<int, QString> m_numberMasks;
    int m_colCount = 1;
    bool m_footer = false;
    bool m_editable = true;
};

// Sum of the numeric cells of a column over the data rows, formatted "0.00". Empty cells are
// skipped; any cell that is not a number makes the result "0.00".
QString SumGridColumn(const GridModel& grid, int col);

// The text of row number n. Lists number every row on each refresh; the first tens of thousands
// of numbers are made once and then shared by every grid, so a refresh makes no string per row.
QString RowNumberText(qsizetype n);
