#pragma once

#include "common/listspec.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct TSysParas;

// What the stock query lists: stock on hand (the signed quantities of all stock bill lines
// summed) grouped at a level the clerk chooses.
struct StockQueryOptions {
    // 0 every field; 1 without reel number; 2 without packing and colour; 3 without warehouse and
    // place; 4 name, model, spec and unit only.
    int option = 0;
    QString model; // "contains", typed characters taken literally; empty: every model
    QString spec;
    QDate asOf;    // stock at the end of this day; invalid: every line
    bool hideZero = true;
    // Sum the stock bill lines even without a date, instead of reading the balances the engine
    // keeps (the check and the tests compare both).
    bool fromLedger = false;
};

// The display option entries, index = option.
QStringList StockQueryOptionNames();

// The list: columns 产品名称 .. 仓位 with the option's columns hidden, one grouped statement, the
// totals row under 存货量. Stock on hand now is read from the balances (cqstockbal), stock at the
// end of a day from the lines; both give the same figures and texts. The texts that make a line count as one whatever their case and the
// spaces at either end; the model and spec filters likewise.
ListSpec StockQuerySpec(const StockQueryOptions& options, const TSysParas& paras);

// What the model and spec filters offer: the models on stock bills, and the specs of one model,
// each once whatever its case.
QStringList StockModels(TfrmData& data);
QStringList StockSpecs(TfrmData& data, const QString& model);
