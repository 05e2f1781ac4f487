#include "common/quickdaterange.h"

DateRange QuickDateRange(QuickRange range, const QDate& today) {
    switch (range) {
    case QuickRange::Today: return {today, today};
    case QuickRange::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case QuickRange::TwoDays: return {today.addDays(-1), today};
    case QuickRange::ThreeDays: return {today.addDays(-2), today};
    case QuickRange::Week: {
        const QDate monday = today.addDays(1 - today.dayOfWeek()); // dayOfWeek: Monday 1 .. Sunday 7
        return {monday, monday.addDays(6)};
    }
    case QuickRange::Month: {
        const QDate first(today.year(), today.month(), 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    case QuickRange::Year: return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    }
    return {today, today};
}

const QList<QuickRangeItem>& QuickRangeItems() {
    static const QList<QuickRangeItem> items = {
        {QuickRange::Today, "ntoday", QStringLiteral("今日")},
        {QuickRange::Yesterday, "ntoyestory", QStringLiteral("昨天")},
        {QuickRange::TwoDays, "ntotwoday", QStringLiteral("近两日")},
        {QuickRange::ThreeDays, "ntothreeday", QStringLiteral("近三日")},
        {QuickRange::Week, "ntoweek", QStringLiteral("今周")},
        {QuickRange::Month, "ntomonth", QStringLiteral("今月")},
        {QuickRange::Year, "ntoyear", QStringLiteral("今年")},
    };
    return items;
}

QString PeriodProblem(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid()) return QStringLiteral("请输入正确的日期！");
    if (from > to) return QStringLiteral("开始日期【%1】晚于结束日期【%2】，请重新选择期间！")
                              .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")));
    return QString();
}
