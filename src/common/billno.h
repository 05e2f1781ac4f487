#pragma once

#include <QString>

class TfrmData;
struct TSysParas;

// The next bill number of a counter ("单据编号", "单据编号(报价)", ...): prefix + counter + 1,
// zero-padded to `width` digits. Reads the counter from the table; does not advance it.
// An unknown counter name gives the empty text.
QString NextBillNo(TfrmData& data, const TSysParas& paras, const QString& counter, int width = 4);
QString NextBillNo(const QString& counter, int width = 4);

// Advances the counter by one; every document save does this when it stores a new document.
void AdvanceBillCounter(TfrmData& data, const QString& counter);
void AdvanceBillCounter(const QString& counter);

// The pieces of the two above, for taking many numbers in one go: the counter's stored value,
// the bill number of a counter value, and setting the counter.
qlonglong BillCounterValue(TfrmData& data, const QString& counter);
// The counter's value, its row locked until the transaction ends: every new document of the kind
// takes its numbers after this, so two saves at once take them one after the other and never the
// same bill number or internal number.
qlonglong LockBillCounter(TfrmData& data, const QString& counter);
// Empty for an unknown counter.
QString FormatBillNo(const TSysParas& paras, const QString& counter, qlonglong value, int width = 4);
void SetBillCounter(TfrmData& data, const QString& counter, qlonglong value);
