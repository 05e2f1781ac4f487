#pragma once

// 报价成本复核: the open quotes' structural costs as saved against today's (or what-if) material
// prices, line by line, with the margins at the quoted price then and now; and the re-costing of
// chosen quotes at the prices the comparison showed.

#include "common/listspec.h"
#include "materials/pricechanges.h"
#include "products/productcost.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TfrmData;
struct TSysParas;

// What a clerk asks for, as typed.
struct QuoteRecostQuery {
    QDate from, to;            // both days included
    bool byQuoteDate = false;  // the period is of 日期 (FDate); else of 有效日期 (FValidDate)
    QString customer;          // substring of the customer name; empty: every customer
    QString threshold;         // margin in % below which a line is marked: "", "5", "5%", "-3" ("" = 0)
    QStringList changes;       // what-if entries, see ParsePriceChanges
};

// A query once checked: the threshold as a number and the what-if prices resolved.
struct QuoteRecostInput {
    QuoteRecostQuery query;
    double threshold = 0;
    QList<MaterialPriceChange> changes;
    MaterialPriceSet prices;
    bool whatIf() const { return !changes.isEmpty(); }
    // "今日材料价格" or "假设材料价格：铜 +10%，铝 18.5": what the "now" columns show.
    QString basisText() const;
};

// Checks a query: "" and the input, or the message naming the entry at fault (a bad period, a
// threshold that is no number, a what-if entry that cannot be read or names no material) and in
// `field` which input it is: "period", "threshold" or "changes".
QString CheckQuoteRecost(TfrmData& data, const QuoteRecostQuery& query, QuoteRecostInput* input, QString* field = nullptr);

// One quote line with its costs and margins.
struct QuoteRecostLine {
    int interId = 0;
    int entryId = 0;
    QString billNo, date, validDate, customer, name, model, spec;
    double qty = 0, price = 0, amount = 0;
    double costThen = 0;   // FJGCB as saved
    bool costed = false;   // false: no product has this model and spec (or they are empty)
    double costNow = 0;    // at the comparison's prices, rounded as a quote line stores it
    // Margins at the quoted price, (price - cost) / price in %; not defined for a price of 0.
    bool hasMargin() const { return price != 0; }
    double marginThen() const { return (price - costThen) / price * 100; }
    double marginNow() const { return (price - costNow) / price * 100; }
    double profitThen() const { return (price - costThen) * qty; }
    double profitNow() const { return (price - costNow) * qty; }
};

// The comparison: the lines of the quotes asked for, each distinct product costed once at the
// comparison's prices.
class QuoteRecostComparison {
public:
    QuoteRecostComparison(TfrmData& data, const TSysParas& paras, const QuoteRecostInput& input);

    const QuoteRecostInput& input() const { return m_input; }
    const std::vector<QuoteRecostLine>& lines() const { return m_lines; }
    // Internal numbers of the quotes listed, in list order.
    QList<int> quotes() const { return m_order; }
    QString billNo(int interId) const { return m_billNos.value(interId); }
    // The stored lines of a quote as the comparison read them (see QuoteLinesFingerprint).
    QString fingerprint(int interId) const { return m_fingerprints.value(interId); }
    // A line whose margin now is below the threshold.
    bool isBelow(const QuoteRecostLine& line) const;
    // The cost of a product at the comparison's prices (what a re-cost writes).
    StructureCostDetail cost(const QString& model, const QString& spec);

private:
    QuoteRecostInput m_input;
    StructureCostBook m_book;
    int m_set = 0;
    std::vector<QuoteRecostLine> m_lines;
    QList<int> m_order;
    QHash<int, QString> m_billNos;
    QHash<int, QString> m_fingerprints;
};

// The stored lines of one quote as one text, to tell whether they changed since they were read;
// "" when the quote has no lines (it was deleted).
QString QuoteLinesFingerprint(TfrmData& data, int interId);

// The last validity date any quote has (invalid when none has one): the end of the default period.
QDate LastQuoteValidDate(TfrmData& data);

// Grid columns the window needs.
constexpr int RecostIdColumn = 1;

// The list of a comparison: one row per line grouped per quote with its subtotal, a grand total,
// the lines below the threshold in red and marked in the last column. The window, the export,
// the print and `cosale report recost` all fill from it.
ListSpec QuoteRecostSpec(std::shared_ptr<QuoteRecostComparison> comparison, const TSysParas& paras);

// What re-costing did: the bill numbers re-costed and a message per quote left alone.
struct QuoteRecostResult {
    QStringList recosted;
    QStringList skipped;
};

// Re-costs the quotes named: their lines take the structural cost, the price list and the margins
// at the comparison's prices through the quote's own save, prices and personal costs staying; one
// transaction per quote. A quote deleted since the comparison, one whose lines changed since (the
// comparison's figures no longer describe it) or one its save refuses is skipped with a message
// naming it; the others are done. A database failure throws after its quote's rollback.
QuoteRecostResult RecostQuotes(TfrmData& data, TSysParas& paras, QuoteRecostComparison& comparison,
                               const QList<int>& interIds);
