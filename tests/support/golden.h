#pragma once

// Golden files: a test renders what it checks (a report, the pages of a print) as plain text and
// compares it with a reference checked in under tests/fixtures/golden/. A missing reference is a
// failure, never a silent pass; COSALE_UPDATE_GOLDEN=1 writes the references anew (then review
// the diff before committing).

#include <QString>

// Compares `actual` with the reference `name` (a relative path such as "documents/quote.txt").
void ExpectGolden(const QString& name, const QString& actual);
