#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Removes the characters with codes 0 to 32 at both ends, as every input is trimmed before use.
QString TrimInput(const QString& text);

// Splits a trimmed search text into words; runs of spaces count as one separator.
QStringList SplitBySpace(const QString& text);

// Code page 936. Characters GBK lacks become '?'.
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
// Bytes the text takes in GBK (a Chinese character two).
int GbkLength(const QString& text);

// Escapes a word for use inside "like ? escape '\'": % and _ match themselves.
QString LikeWord(const QString& word);

// Texts that decide what belongs together (customer, name, model, spec, unit, colour, packing,
// warehouse, place) count as one whatever the case of their letters and the spaces at either end:
// "YJV" stocked in and "yjv " taken out are one product.
// The SQL key of such a text: lower(trim(expr)), one form on SQLite and PostgreSQL, for group by,
// order by, joins and comparisons (fold both sides: lower(trim(col)) = lower(trim(?))). `expr`
// comes from code.
QString FoldedSql(const QString& expr);
// One key for several such texts (fields from code), for grouping and sorting many lines: the
// folded texts joined by a tab, so that one fold per line serves them all (nine folds per line
// made the stock query half again as slow) and the key sorts as the texts would one after the
// other. An empty or NULL text counts as "".
QString FoldedKeySql(const QStringList& fields);
// "lower(trim(expr)) = lower(trim(?))": the condition that a column holds a bound text.
QString FoldedMatch(const QString& expr);
// The same key in code: trimmed, letters A to Z in lower case (SQLite's lower() folds no others).
QString FoldedText(const QString& text);
