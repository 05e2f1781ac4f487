#pragma once

#include <QWidget>
#include <functional>

class GridView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The product browser: the class tree with its maintenance buttons, the search and the product
// grid. One implementation serves the catalogue window, the quota window and the product
// selection window; each adds its own behaviour through the hooks below.
class ProductBrowser : public QWidget {
    Q_OBJECT
public:
    ProductBrowser(const QString& header, const QString& listTitle, bool importBar, QWidget* parent = nullptr);

    // Loads the tree and selects the first top-level class (lists its products); with a search
    // text, runs that search instead.
    void FormShow(const QString& searchText = QString());
    // After a product was added, edited or deleted: the search again, or the selected class.
    void refresh();
    // Runs the search of edsearch; an empty text does nothing.
    void search();

    int selectedClassId() const;
    QString selectedClassName() const;
    // FModelID and cells of the row the user has chosen (current and highlighted), "" for none:
    // what an edit, delete, pick or copy acts on.
    QString currentModelId() const;
    // FModelID of a grid row, "" for none.
    QString modelIdAt(int row) const;
    QString currentCell(int col) const;
    // A cell of the current row, highlighted or not (what a panel showing the current product
    // follows while the click that changes it is still under way).
    QString currentRowCell(int col) const;

    // A product row opened (double click, Enter); return true when handled (otherwise the
    // product is edited).
    std::function<bool(int row)> gridDoubleClick;
    // A double click on a tree node (the quota and selection windows open the import there).
    bool treeDoubleClickImports = false;

    QLineEdit* edsearch;
    QToolButton* sbsearch;
    QTreeWidget* tvproduct;
    QToolButton* sbaddclass;
    QToolButton* sbaddmodel;
    QToolButton* sbedit;
    QToolButton* sbdelete;
    QPushButton* sbtvce;
    QPushButton* Panel2 = nullptr; // "批量导入产品", catalogue window only
    QLabel* ptitle;
    QToolButton* sbAddGuige;
    QToolButton* sbdeleteGuige;
    QToolButton* sbexcel;
    GridView* advgrid;
    // The grid sits in this splitter; the quota window adds its quota panel below it.
    QSplitter* rightSplitter;

Q_SIGNALS:
    // After the grid was refilled (tree change, search, refresh).
    void productsListed();

private:
    void tvproductChange();
    void sbaddclassClick();
    void sbaddmodelClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbtvceClick();
    void sbAddGuigeClick();
    void advgridDblClick(int row);
    void sbdeleteGuigeClick();
    void openImport();
    void reloadTree(bool expand);
    void listClass(int classId);
    void fill(const QString& sql, const QVariantList& binds);
};
