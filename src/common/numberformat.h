#pragma once

#include <QString>

// Number masks: "0" or "0." followed by one "0" per decimal (1 to 9).
bool IsValidMask(const QString& mask);
// Decimals a mask asks for: its length minus 2, "0" counting 0; -1 for a text that is no mask.
int MaskDecimals(const QString& mask);

// Formats v with the mask, rounding half away from zero on the decimal value as a person reads it
// (2.675 with "0.00" gives 2.68). An empty or invalid mask gives the general number format.
QString FormatMask(double v, const QString& mask);

// Formats with a fixed number of decimals, rounding the same way.
QString FormatDecimals(double v, int decimals);

// Reads a number as a clerk types it: trimmed, '.' as decimal point. Empty or not a number: ok=false.
double ParseNumber(const QString& text, bool* ok = nullptr);

// Reads "-?digits(.digits)?" with spaces around it (and "," anywhere when skipCommas), without the
// general parser: false for any other text, which the caller then reads the general way.
bool ReadPlainNumber(const QString& text, bool skipCommas, double* out);
