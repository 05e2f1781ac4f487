#pragma once

#include <QStringList>

class QWidget;

// What a window shows of its texts, as a user looks at it: every visible label, button, check
// box, tab, group box title, tree item, grid column title, read-only box and the window's caption must show its
// whole text at the window's present size, and no control may stick out of the window. Returns
// one line per text that is cut ("QLabel linfo: “…” needs 310×96, has 290×80"); empty when all fit.
QStringList CutTexts(QWidget* window);

class GridView;
// The columns of `titles` (as the title row names them) that a user does not see whole without
// scrolling the grid sideways, each with the room it lacks ("收款金额 needs 36 px more"), or
// "未找到" for a title the grid has not; empty when every one is in sight.
QStringList ColumnsOutOfSight(const GridView* view, const QStringList& titles);
