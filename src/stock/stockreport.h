#pragma once

#include "common/listspec.h"

#include <QDate>

struct TSysParas;

// The pages of the stock report. Each is one grouped statement over the stock bill lines;
// name, model, spec, unit, colour, warehouse and place count as one whatever the case of their
// letters and the spaces at either end (shown in their least spelling).

// 收发存汇总: per product ever stocked, the opening balance before `from` (signed sums), the
// receipts and issues of the period (issues as positive numbers) and the closing balance.
// `hideIdle` drops the lines whose closing quantity and amount are both zero.
ListSpec StockSummarySpec(const QDate& from, const QDate& to, bool hideIdle, const TSysParas& paras);

// 产品进仓 (ftype 1) and 产品出仓 (ftype 2, positive numbers): per product, colour unless
// `ignoreColour`, warehouse and place unless `ignorePlace`.
enum class StockMove { In = 1, Out = 2 };
ListSpec StockMovesSpec(StockMove move, const QDate& from, const QDate& to, bool ignoreColour, bool ignorePlace,
                        const TSysParas& paras);

// 库存存货警戒: the products with a minimum (or, `above`, a maximum) stock level and their stock on
// hand; a product below its minimum (above its maximum) is marked white-to-blue.
// Stock on hand from the balances; `fromLedger` sums the lines instead (the same figures).
ListSpec StockWarningSpec(bool above, const TSysParas& paras, bool fromLedger = false);

// Page captions, also the sheet names of their exports.
QString StockReportPageCaption(int page);
