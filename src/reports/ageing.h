#pragma once

// 应收账龄分析: as of a day, what each customer owes, split into age bands by the date of the
// sale bills still unpaid. A receipt that names a sale bill (foutstockno) pays that bill; the
// other receipts, and whatever a named receipt pays beyond its bill, pay the customer's oldest
// bills first. Money given back without naming a bill, beyond the other such money, reopens what
// the bills had been paid, newest first. What no bill holds (a credit, or money given back
// beyond all ever paid) lies in the band of the customer's latest document, so the bands of a
// row always add up to its total and the footer balances. One statement does it all, in whole
// cents.

#include "common/listspec.h"

#include <QDate>
#include <QList>
#include <QString>

struct TSysParas;

// Reads band limits typed as "30,60,90,180" (spaces, "，" and "、" also separate): positive whole
// numbers of days, strictly increasing. On a problem returns no limits and sets `problem` to the
// message to show.
QList<int> ParseAgeBands(const QString& text, QString* problem);
// The default limits, when the parameter row holds none that can be read.
QList<int> DefaultAgeBands();

// Captions of the bands: "0-30天", "31-60天", ..., "180天以上".
QStringList AgeBandCaptions(const QList<int>& limits);

// Grid columns: 1 客户名称, 2 应收款合计, 3.. the bands.
constexpr int AgeingCustomerCol = 1;
constexpr int AgeingTotalCol = 2;

// The spec as of `asOf` (sale bills and receipts dated up to and including that day) for the
// customers whose name contains `customer` (every customer when it is empty). Customers whose
// balance is 0 are left out. Throws AppError for an invalid day or limits.
ListSpec AgeingSpec(const QDate& asOf, const QList<int>& limits, const TSysParas& paras,
                    const QString& customer = QString());
