#pragma once

#include <QList>

class QObject;
class QWidget;

// Tab and Enter go through the inputs of a window in the order they stand on the screen: row by
// row from the top, left to right within a row, whatever order the code made them in. A row is
// what lies level with its first input (their middles within its height). A form (labels beside
// fields, QFormLayout) is one column: walked down before what stands beside it.
//
// The inputs of `root` in that order: shown widgets that take the focus by Tab, a composite (a
// drop-down, a date field, a grid) counted once. A read-only one-line input (a bill number the
// program gives) is no input: it is passed over and only takes the focus by a click.
QList<QWidget*> InputsByPosition(QWidget* root);
// Sets the tab order of `root` to InputsByPosition. Call once the window is laid out (shown).
void OrderInputsByPosition(QWidget* root);
// Every dialog of the program gets that order when it is first shown (installed once on the
// application; the system's own dialogs keep theirs).
void OrderDialogInputsOnShow(QObject* application);
// The next input of `scope` after `from` in the tab order, skipping buttons (Enter walks the
// inputs); nullptr when there is none.
QWidget* NextInput(QWidget* from, QWidget* scope);
