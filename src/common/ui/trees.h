#pragma once

#include "common/bases.h"

class QTreeWidget;
class QTreeWidgetItem;
class TfrmData;

// The category tree loaders. Each top-level loader clears the tree first; every node carries its
// TBases record as data (role Qt::UserRole), read back with NodeRecord.
void LoadMaterialClassTree(QTreeWidget* tree);
void LoadCustomerClassTree(QTreeWidget* tree);
void LoadLinkerClassTree(QTreeWidget* tree);
void LoadKnowledgeIndex(QTreeWidget* tree);
void LoadProductClassTree(QTreeWidget* tree);
// Adds the sub-classes under `first` and each following top-level node that has none yet, and
// expands them; calling it again adds nothing twice.
void LoadProductSubClasses(QTreeWidget* tree, QTreeWidgetItem* first);

// The width a tree needs to show every node's text whole (indentation, icon, frame and a
// vertical scroll bar included).
int TreeWidthForItems(const QTreeWidget* tree);

// The record of a node; a default record (item id 0) for none.
TBases NodeRecord(const QTreeWidgetItem* node);
// The selected node's record, or nullptr-like (item id 0) when nothing is selected.
QTreeWidgetItem* SelectedNode(const QTreeWidget* tree);
