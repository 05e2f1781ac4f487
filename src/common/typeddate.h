#pragma once

#include <QDate>
#include <QString>

// Dates as clerks type them into a date field, instead of stepping each part with the arrow keys:
//   "2026-12-13", "2026/12/13", "2026.12.13", "2026-1-5", "2026年12月13日"   a whole date
//   "20261213"                                                             eight digits
//   "26-12-13"                                                             a two-digit year: 2026
//   "12-13", "12/13", "12月13日"                                            this year's 13 December
// and the field's own display format. Full-width digits and separators (as an input method gives
// them) count as their plain forms; blanks around the text are ignored.
// Returns an invalid date for anything else and for days the calendar lacks ("2026-02-30").
QDate ParseTypedDate(const QString& text, const QDate& today, const QString& shownFormat = QString());

// Whether typing more could still make `text` a date: only digits, the separators above and
// blanks, and not longer than a typed date gets. Letters never can.
bool CouldBecomeTypedDate(const QString& text);
