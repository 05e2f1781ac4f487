/*
 * A red label that stays hidden until the data-change signal reports a change made elsewhere to
 * one of the watched tables. An F5 shortcut on the window runs the refresh callback through
 * Guarded.
 */
#include "common/ui/stalenotice.h"

#include "common/messages.h"
#include "data/frmdata.h"

#include <QShortcut>

StaleNotice::StaleNotice(QWidget* window, const QStringList& tables, std::function<void()> refresh)
    : QLabel(QStringLiteral("数据已变化，按 F5 刷新"), window) {
    setObjectName(QStringLiteral("lblStale"));
    // Plain to see beside the list, without a box to click away.
    setStyleSheet(QStringLiteral("QLabel { color: #ffffff; background: #c62828; font-weight: bold; padding: 2px 8px; }"));
    hide();
    QStringList wanted;
    // The names are lowered once here, and the reported table is compared as it comes, so only a
    // lower-case report matches.
    for (const QString& t : tables) wanted << t.toLower();
    connect(&frmData().changes(), &DataChanges::changedElsewhere, this, [this, wanted](const QString& table) {
        if (wanted.isEmpty() || wanted.contains(table)) show();
    });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), window);
    // F5 fires while the focus is anywhere inside `window`, not only on the label.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, Guarded([refresh] { refresh(); }));
}
