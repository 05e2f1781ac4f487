#pragma once

#include "common/quickdaterange.h"

#include <QMenu>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QDateEdit;
class QHBoxLayout;

// The "快捷日期" menu of a list: each entry sets the list's from and to dates, then refreshes it.
class QuickDateMenu : public QMenu {
    Q_OBJECT
public:
    QuickDateMenu(QDateEdit* from, QDateEdit* to, std::function<void()> refresh, QWidget* parent = nullptr);

    // Sets the dates of a shortcut and refreshes, as choosing its entry does.
    void apply(QuickRange range);
    // The entry of a shortcut (object names ntoday, ntoyestory, ...).
    QAction* action(QuickRange range) const;
    // Pops the menu up at the mouse when `button` is clicked.
    void attachTo(QAbstractButton* button);

    // Today as the menu sees it; tests set a fixed day.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    QPointer<QDateEdit> m_from, m_to;
    std::function<void()> m_refresh;
    QList<QPair<QuickRange, QAction*>> m_actions;
};

// The period of a list's search bar: "从" from "到" to, and the 快捷日期 button.
void AddPeriodControls(QHBoxLayout* bar, QDateEdit* from, QDateEdit* to, QAbstractButton* quick);
