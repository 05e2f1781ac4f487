/*
 * Fills QTreeWidget category trees from frmData() row lists. Each row's TBases is stored under
 * Qt::UserRole in column 0, so NodeRecord and SelectedNode can give it back. The top-level loaders
 * replace the whole tree. LoadProductSubClasses can then add children under the top-level nodes.
 * TreeWidthForItems measures whatever nodes are loaded so the caller can size the tree.
 */
#include "common/ui/trees.h"

#include "data/frmdata.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include <functional>

namespace {
QTreeWidgetItem* makeNode(const TBases& b, bool sub) {
    auto* node = new QTreeWidgetItem(QStringList{b.name});
    node->setData(0, Qt::UserRole, QVariant::fromValue(b));
    node->setToolTip(0, b.name); // a tree narrower than a long name still tells it whole
    // A top-level class with no sub-classes shows no expand arrow, so it looks like a leaf.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const QStyle* style = QApplication::style();
    // Sub-classes get the file icon and top-level classes the folder icon; TreeWidthForItems
    // counts this icon's width.
    node->setIcon(0, style->standardIcon(sub ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    return node;
}

void loadTop(QTreeWidget* tree, const QList<TBases>& rows) {
    // Painting is off while the tree is cleared and all nodes are added, so it repaints once. The
    // tree owns the items after addTopLevelItems.
    tree->setUpdatesEnabled(false);
    tree->clear();
    QList<QTreeWidgetItem*> nodes;
    for (const TBases& b : rows) nodes << makeNode(b, false);
    tree->addTopLevelItems(nodes);
    tree->setUpdatesEnabled(true);
}
} // namespace

void LoadMaterialClassTree(QTreeWidget* tree) { loadTop(tree, MaterialClassRows(frmData())); }
void LoadCustomerClassTree(QTreeWidget* tree) { loadTop(tree, CustomerClassRows(frmData())); }
void LoadLinkerClassTree(QTreeWidget* tree) { loadTop(tree, LinkerClassRows(frmData())); }
void LoadKnowledgeIndex(QTreeWidget* tree) { loadTop(tree, KnowledgeIndexRows(frmData())); }
void LoadProductClassTree(QTreeWidget* tree) { loadTop(tree, ProductClassRows(frmData())); }

void LoadProductSubClasses(QTreeWidget* tree, QTreeWidgetItem* first) {
    if (!first) return;
    tree->setUpdatesEnabled(false);
    // The walk runs from `first` to the last top-level node. If `first` is not top-level, the
    // index is -1 and nothing is loaded.
    for (int i = tree->indexOfTopLevelItem(first); i >= 0 && i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        const TBases b = NodeRecord(node);
        // Nodes that have a parent id, or already have children, are skipped, so a second call
        // adds nothing twice. A class without sub-classes is queried again on each call.
        if (b.parentId != 0 || node->childCount() > 0) continue;
        for (const TBases& sub : ProductSubClassRows(frmData(), b.itemId)) node->addChild(makeNode(sub, true));
        node->setExpanded(true);
    }
    tree->setUpdatesEnabled(true);
}

int TreeWidthForItems(const QTreeWidget* tree) {
    int widest = 0;
    const QFontMetrics fm = tree->fontMetrics();
    std::function<void(const QTreeWidgetItem*, int)> visit = [&](const QTreeWidgetItem* item, int depth) {
        // No icon counts 0; a valid icon size adds its width plus 4 (16 px gives 20); otherwise 20
        // is assumed.
        const int icon = item->icon(0).isNull() ? 0 : tree->iconSize().isValid() ? tree->iconSize().width() + 4 : 20;
        // Example: depth 1, indentation 20, icon 20, text 80 gives 20 + 20 + 80 + 12 = 132.
        widest = std::max(widest, depth * tree->indentation() + icon + fm.horizontalAdvance(item->text(0)) + 12);
        for (int i = 0; i < item->childCount(); ++i) visit(item->child(i), depth + 1);
    };
    // Top-level nodes count one indentation when the root is decorated, leaving room for the
    // branch arrows.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) visit(tree->topLevelItem(i), tree->rootIsDecorated() ? 1 : 0);
    const int frame = 2 * tree->frameWidth();
    // Room for a vertical scroll bar is always added, whether or not one shows.
    const int scrollBar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    return widest + frame + scrollBar;
}

TBases NodeRecord(const QTreeWidgetItem* node) {
    // A null node, or one without stored data, yields a default-constructed TBases.
    return node ? node->data(0, Qt::UserRole).value<TBases>() : TBases();
}

QTreeWidgetItem* SelectedNode(const QTreeWidget* tree) {
    const QList<QTreeWidgetItem*> sel = tree->selectedItems();
    // Only the first selected item is returned, in the order selectedItems gives.
    return sel.isEmpty() ? nullptr : sel.first();
}
