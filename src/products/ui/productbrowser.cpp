#include "products/ui/productbrowser.h"

#include "common/gridsetting.h"
#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/trees.h"
#include "data/frmdata.h"
#include "products/productlogic.h"
#include "products/ui/frmaddproduct.h"
#include "products/ui/frmimport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kIdCol = 1;
const QString kCollapse = QStringLiteral("收起");
const QString kExpand = QStringLiteral("展开");
} // namespace

ProductBrowser::ProductBrowser(const QString& header, const QString& listTitle, bool importBar, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("productBrowser"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 4, 0); // the search button keeps clear of the window's edge
    auto* headerLabel = new QLabel(header, this);
    headerLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    top->addWidget(headerLabel);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("搜索:"), this));
    edsearch = new QLineEdit(this);
    edsearch->setObjectName(QStringLiteral("edsearch"));
    edsearch->setToolTip(QStringLiteral("可输入: 型号或规格. 如果有多个条件, 请使用空格分隔."));
    edsearch->setMinimumWidth(200);
    top->addWidget(edsearch);
    sbsearch = FlatButton(this, "sbsearch", QString(), QStringLiteral("搜索"), QStyle::SP_FileDialogContentsView);
    top->addWidget(sbsearch);
    lay->addLayout(top);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(2, 2, 2, 2);
    auto* leftBar = new QHBoxLayout;
    sbaddclass = FlatButton(left, "sbaddclass", QString(), QStringLiteral("新增电缆大类"), QStyle::SP_FileDialogNewFolder);
    sbaddmodel = FlatButton(left, "sbaddmodel", QString(), QStringLiteral("新增电缆分类"), QStyle::SP_FileDialogListView);
    sbedit = FlatButton(left, "sbedit", QString(), QStringLiteral("编辑"), QStyle::SP_FileDialogDetailedView);
    sbdelete = FlatButton(left, "sbdelete", QString(), QStringLiteral("删除"), QStyle::SP_TrashIcon);
    sbtvce = new QPushButton(kCollapse, left);
    sbtvce->setObjectName(QStringLiteral("sbtvce"));
    sbtvce->setFlat(true);
    for (QWidget* w : {static_cast<QWidget*>(sbaddclass), static_cast<QWidget*>(sbaddmodel), static_cast<QWidget*>(sbedit),
                       static_cast<QWidget*>(sbdelete)})
        leftBar->addWidget(w);
    leftBar->addStretch();
    leftBar->addWidget(sbtvce);
    leftLay->addLayout(leftBar);
    tvproduct = new QTreeWidget(left);
    tvproduct->setObjectName(QStringLiteral("tvproduct"));
    tvproduct->setHeaderHidden(true);
    leftLay->addWidget(tvproduct, 1);
    if (importBar) {
        Panel2 = new QPushButton(QStringLiteral("批量导入产品"), left);
        Panel2->setObjectName(QStringLiteral("Panel2"));
        leftLay->addWidget(Panel2);
    }

    rightSplitter = new QSplitter(Qt::Vertical, splitter);
    auto* right = new QWidget(rightSplitter);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(2, 2, 2, 2);
    auto* rightBar = new QHBoxLayout;
    ptitle = new QLabel(listTitle, right);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    rightBar->addWidget(ptitle, 1);
    sbAddGuige = FlatButton(right, "sbAddGuige", QString(), QStringLiteral("新增产品"), QStyle::SP_FileIcon);
    sbdeleteGuige = FlatButton(right, "sbdeleteGuige", QString(), QStringLiteral("删除产品"), QStyle::SP_DialogDiscardButton);
    sbexcel = FlatButton(right, "sbexcel", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    rightBar->addWidget(sbAddGuige);
    rightBar->addWidget(sbdeleteGuige);
    rightBar->addWidget(sbexcel);
    rightLay->addLayout(rightBar);
    advgrid = new GridView(right);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->grid()->setEditable(false);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rightLay->addWidget(advgrid, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 620});
    lay->addWidget(splitter, 1);

    connect(tvproduct, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { tvproductChange(); }));
    connect(tvproduct, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (treeDoubleClickImports) RunGuarded([this] { openImport(); });
    });
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { search(); }));
    connect(edsearch, &QLineEdit::returnPressed, this, Guarded([this] { search(); }));
    connect(sbaddclass, &QToolButton::clicked, this, Guarded([this] { sbaddclassClick(); }));
    connect(sbaddmodel, &QToolButton::clicked, this, Guarded([this] { sbaddmodelClick(); }));
    connect(sbedit, &QToolButton::clicked, this, Guarded([this] { sbeditClick(); }));
    connect(sbdelete, &QToolButton::clicked, this, Guarded([this] { sbdeleteClick(); }));
    connect(sbtvce, &QPushButton::clicked, this, [this] { sbtvceClick(); });
    connect(sbAddGuige, &QToolButton::clicked, this, Guarded([this] { sbAddGuigeClick(); }));
    connect(sbdeleteGuige, &QToolButton::clicked, this, Guarded([this] { sbdeleteGuigeClick(); }));
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { advgridDblClick(row); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("产品列表")); });
    if (Panel2) connect(Panel2, &QPushButton::clicked, this, Guarded([this] { openImport(); }));
}

void ProductBrowser::FormShow(const QString& searchText) {
    LoadProductClassTree(tvproduct);
    LoadProductSubClasses(tvproduct, tvproduct->topLevelItem(0));
    sbtvce->setText(kCollapse);
    if (!TrimInput(searchText).isEmpty()) {
        edsearch->setText(searchText);
        search();
    } else {
        // Counting all nodes, children included, as the tree shows them.
        int nodes = tvproduct->topLevelItemCount();
        for (int i = 0; i < tvproduct->topLevelItemCount(); ++i) nodes += tvproduct->topLevelItem(i)->childCount();
        if (nodes > 1) tvproduct->setCurrentItem(tvproduct->topLevelItem(0));
    }
    advgrid->setFocus();
}

int ProductBrowser::selectedClassId() const { return NodeRecord(SelectedNode(tvproduct)).itemId; }
QString ProductBrowser::selectedClassName() const { return NodeRecord(SelectedNode(tvproduct)).name; }

QString ProductBrowser::currentCell(int col) const {
    const int row = advgrid->recordRow();
    if (row < 1) return QString();
    return TrimInput(advgrid->grid()->cell(col, row));
}

QString ProductBrowser::currentModelId() const { return currentCell(kIdCol); }

QString ProductBrowser::modelIdAt(int row) const {
    if (row < 1 || row > advgrid->grid()->lastDataRow()) return QString();
    return TrimInput(advgrid->grid()->cell(kIdCol, row));
}

QString ProductBrowser::currentRowCell(int col) const {
    const int row = advgrid->currentRow();
    if (row < 1) return QString();
    return TrimInput(advgrid->grid()->cell(col, row));
}

void ProductBrowser::fill(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = frmData().exec(sql, binds);
    FillGridFromQuery(*advgrid->grid(), q, QStringLiteral("cqproduct"));
    MarkProductNumberColumns(*advgrid->grid(), frmData());
    advgrid->applyLayout();
    // An empty class lists one empty row: nothing to highlight there.
    if (!TrimInput(advgrid->grid()->cell(kIdCol, 1)).isEmpty()) advgrid->setCurrentCell(1, 1);
    emit productsListed();
}

void ProductBrowser::listClass(int classId) { fill(ProductListSql(frmData()), {classId}); }

void ProductBrowser::tvproductChange() {
    edsearch->clear();
    if (SelectedNode(tvproduct)) listClass(selectedClassId());
}

void ProductBrowser::search() {
    const QString text = TrimInput(edsearch->text());
    if (text.isEmpty()) return;
    QVariantList binds;
    const QString sql = ProductSearchSql(frmData(), SplitBySpace(text), binds);
    fill(sql, binds);
    advgrid->setFocus();
}

void ProductBrowser::refresh() {
    if (!TrimInput(edsearch->text()).isEmpty()) search();
    else if (SelectedNode(tvproduct)) listClass(selectedClassId());
}

void ProductBrowser::reloadTree(bool expand) {
    LoadProductClassTree(tvproduct);
    LoadProductSubClasses(tvproduct, tvproduct->topLevelItem(0));
    if (expand) tvproduct->expandAll();
    else tvproduct->collapseAll();
    sbtvce->setText(expand ? kCollapse : kExpand);
}

void ProductBrowser::sbaddclassClick() {
    TfrmAddClass dlg(this);
    RunDialog(&dlg);
    if (dlg.saved()) reloadTree(false);
}

void ProductBrowser::sbaddmodelClick() {
    TfrmAddModel dlg(this);
    RunDialog(&dlg);
    if (dlg.saved()) reloadTree(true);
}

void ProductBrowser::sbeditClick() {
    QTreeWidgetItem* node = SelectedNode(tvproduct);
    if (!node) return;
    const TBases b = NodeRecord(node);
    if (b.parentId != 0) {
        TfrmAddModel dlg(this);
        dlg.setEdit(b.itemId, b.name, b.parentId);
        RunDialog(&dlg);
        if (dlg.saved()) reloadTree(true);
    } else {
        TfrmAddClass dlg(this);
        dlg.setEdit(b.itemId, b.name);
        RunDialog(&dlg);
        if (dlg.saved()) reloadTree(false);
    }
}

void ProductBrowser::sbdeleteClick() {
    QTreeWidgetItem* node = SelectedNode(tvproduct);
    if (!node) return;
    const TBases b = NodeRecord(node);
    const QString question = b.parentId != 0 ? QStringLiteral("确实要删除电缆分类【%1】吗？") : QStringLiteral("确实要删除电缆大类【%1】吗？");
    if (!Messages().question(question.arg(b.name))) return;
    const QString refusal = ProductClassDeleteRefusal(frmData(), b.itemId, b.name);
    if (!refusal.isEmpty()) {
        Messages().information(refusal);
        return;
    }
    DeleteProductClass(frmData(), b.itemId);
    reloadTree(true);
}

void ProductBrowser::sbtvceClick() {
    if (sbtvce->text() == kCollapse) {
        tvproduct->collapseAll();
        sbtvce->setText(kExpand);
    } else {
        tvproduct->expandAll();
        sbtvce->setText(kCollapse);
    }
}

void ProductBrowser::sbAddGuigeClick() {
    if (!SelectedNode(tvproduct)) return;
    TfrmAddGuige dlg(this);
    dlg.setMode(0, selectedClassId(), selectedClassName());
    RunDialog(&dlg);
    if (dlg.saved()) refresh();
}

void ProductBrowser::advgridDblClick(int row) {
    if (gridDoubleClick && gridDoubleClick(row)) return;
    const QString id = modelIdAt(row);
    if (!SelectedNode(tvproduct) || id.isEmpty()) return;
    TfrmAddGuige dlg(this);
    dlg.setMode(id.toInt(), selectedClassId(), selectedClassName());
    RunDialog(&dlg);
    if (dlg.saved()) refresh();
}

void ProductBrowser::sbdeleteGuigeClick() {
    const QString id = currentModelId();
    if (!SelectedNode(tvproduct) || id.isEmpty()) return;
    const QString text = currentCell(4) + QLatin1Char(' ') + currentCell(5) + QLatin1Char(' ') + currentCell(6);
    if (!Messages().question(QStringLiteral("确实要删除电缆产品【%1】吗？").arg(text))) return;
    DeleteProduct(frmData(), id.toInt());
    refresh();
}

void ProductBrowser::openImport() {
    if (!SelectedNode(tvproduct)) return;
    TfrmImport dlg(this);
    dlg.setClass(selectedClassId(), selectedClassName());
    RunDialog(&dlg);
}
