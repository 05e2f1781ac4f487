#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The period shortcuts every list offers ("快捷日期"): calendar days, both ends inclusive.
enum class QuickRange { Today, Yesterday, TwoDays, ThreeDays, Week, Month, Year };

struct DateRange {
    QDate from;
    QDate to;
};

// The period of a shortcut seen from `today`. Weeks run Monday to Sunday.
DateRange QuickDateRange(QuickRange range, const QDate& today);

// The menu entries in their order: object name and caption.
struct QuickRangeItem {
    QuickRange range;
    const char* name;
    QString caption;
};
const QList<QuickRangeItem>& QuickRangeItems();

// The message for a period that cannot be searched (its start after its end), empty when it can.
QString PeriodProblem(const QDate& from, const QDate& to);
