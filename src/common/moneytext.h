#pragma once

#include <QString>

// Money as a clerk types it, read into whole cents so that sums and comparisons that decide
// something (paid or not, how a payment is spread) are exact.
//
// Accepted: an optional sign, digits with at most one decimal point, at least one digit, no more
// than two decimals that are not zero ("12.50", "-3", ".5", "100.500"), at most 13 digits before
// the point. Refused: group separators ("1,000"), currency signs ("¥100"), exponents ("1e5"),
// a lone "." and amounts too large to be money.
enum class AmountText { Empty, Number, Invalid };
AmountText ReadCents(const QString& text, qint64* cents);

// Cents as a plain number for storage: 1050 -> 10.5.
double CentsValue(qint64 cents);
// A stored amount back in cents (half away from zero).
qint64 ToCents(double amount);
