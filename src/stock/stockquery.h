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
};

// The display option entries, index = option.
QStringList StockQueryOptionNames();

// The list: columns 产品名称 .. 仓位 with the option's columns hidden, one grouped statement, the
// totals row under 存货量. Model, spec and unit count as equal when they differ only in spaces at
// either end.
ListSpec StockQuerySpec(const StockQueryOptions& options, const TSysParas& paras);

// What the model and spec filters offer: the models on stock bills, and the specs of one model.
QStringList StockModels(TfrmData& data);
QStringList StockSpecs(TfrmData& data, const QString& model);
