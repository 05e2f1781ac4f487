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
// One key for several such texts (fields from code), for grouping and sorting: the folded texts
// joined by a tab, so that one fold serves them all and the key sorts as the texts would one
// after the other. An empty or NULL text counts as "".
QString FoldedKeySql(const QStringList& fields);

// A grouped statement whose text columns count as one whatever their case and spaces. The lines
// are first grouped by their texts as spelt (cheap: the engine compares them as they are) and the
// few groups that result are then merged by their folded key; folding every line of a large
// ledger made the stock query 70% slower. A merged line shows each text's least spelling.
struct FoldedGroupSql {
    enum class Kind { Text, Sum, Blank };
    struct Column {
        Kind kind;
        QString expr; // Text: a field; Sum: what is summed (it may hold bound values); Blank: ''
    };
    QList<Column> columns; // in the order of the result
    QList<int> key;        // indexes of the text columns, in the order of grouping and sorting
    // The alias of a column in the merge, for a `having` on the merged sums: "c3".
    static QString alias(int column) { return QStringLiteral("c%1").arg(column); }
    // "select ... from (select ... <fromWhere> group by ...) s group by <key> [having ...] order by <key>".
    QString sql(const QString& fromWhere, const QString& having = QString()) const;
};
// "lower(trim(expr)) = lower(trim(?))": the condition that a column holds a bound text.
QString FoldedMatch(const QString& expr);
// The same key in code: trimmed, letters A to Z in lower case (SQLite's lower() folds no others).
QString FoldedText(const QString& text);
