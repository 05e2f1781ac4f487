#pragma once

// The quote (报价单): a customer, a validity date and cable products with quantity, price and
// amount, and per line a cost analysis (structural cost, personal cost, both margins, profit)
// that the salesman sets the price by. Stored in cqsalequote; sale bill lines deliver its lines.

#include <QString>
#include <functional>

class DocumentModel;
class TfrmData;
struct DocumentKind;
struct StructureCostDetail;

const DocumentKind& QuoteKind();

// The personal cost last quoted to this customer for model + spec: FGRCB of the latest quote line
// (by date), "" when the customer is empty or there is none.
QString LastPersonalCost(TfrmData& data, const QString& model, const QString& spec, const QString& customer);

// 重算: every line with model and spec takes the current structural cost and material prices,
// and its margins and profit follow. Personal cost, price and totals stay. `cost`, when given,
// supplies the cost of a model + spec instead (a cost already computed, or one at what-if prices).
using StructureCostSource = std::function<StructureCostDetail(const QString& model, const QString& spec)>;
void RecalcQuote(DocumentModel& quote, const StructureCostSource& cost = {});
