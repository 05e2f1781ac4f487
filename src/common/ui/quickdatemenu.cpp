/*
 * A popup menu with one action per entry of QuickRangeItems. Choosing an action, or calling apply,
 * asks QuickDateRange for the period around today(), writes it into the two date fields and then
 * runs the refresh callback through RunGuarded. The fields are held by QPointer, so a field that
 * has been deleted is skipped. AddPeriodControls lays the labels, the fields and the button out in
 * a bar.
 */
#include "common/ui/quickdatemenu.h"

#include "common/messages.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

QuickDateMenu::QuickDateMenu(QDateEdit* from, QDateEdit* to, std::function<void()> refresh, QWidget* parent)
    : QMenu(parent), m_from(from), m_to(to), m_refresh(std::move(refresh)) {
    setObjectName(QStringLiteral("pm"));
    for (const QuickRangeItem& item : QuickRangeItems()) {
        QAction* a = addAction(item.caption);
        a->setObjectName(QString::fromLatin1(item.name));
        const QuickRange range = item.range;
        // The range is copied out of the item, so each lambda keeps its own shortcut and does not
        // depend on the loop's reference.
        connect(a, &QAction::triggered, this, [this, range] { apply(range); });
        m_actions.append({range, a});
    }
}

void QuickDateMenu::apply(QuickRange range) {
    const DateRange r = QuickDateRange(range, today());
    if (m_from) m_from->setDate(r.from);
    if (m_to) m_to->setDate(r.to);
    // Refresh runs only after both dates are set, so it reads the new period.
    if (m_refresh) RunGuarded(m_refresh);
}

QAction* QuickDateMenu::action(QuickRange range) const {
    // A linear search that returns the first action built for `range`, or nullptr if none was
    // built.
    for (const auto& [r, a] : m_actions)
        if (r == range) return a;
    return nullptr;
}

void QuickDateMenu::attachTo(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, [this] { popup(QCursor::pos()); });
}

void AddPeriodControls(QHBoxLayout* bar, QDateEdit* from, QDateEdit* to, QAbstractButton* quick) {
    // The labels are parented to the fields' parent, so they live and die with the fields.
    QWidget* parent = from->parentWidget();
    bar->addWidget(new QLabel(QStringLiteral("从"), parent));
    bar->addWidget(from);
    bar->addWidget(new QLabel(QStringLiteral("到"), parent));
    bar->addWidget(to);
    bar->addWidget(quick);
}
