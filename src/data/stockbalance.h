#pragma once

#include "data/dialect.h"

class TfrmData;

// Stock on hand kept as balances: cqstockbal holds, per distinct combination of the stock
// query's texts as the lines carry them trimmed (name, model, spec, colour, packing, unit, reel
// number, warehouse, place), the sums of quantity and amount of the stock bill lines and how many
// lines there are; the k... columns hold the same texts folded (lower(trim(...))), as the lists
// compare them. Triggers on cqstockbill keep it, so every write counts, also one made with plain
// SQL outside the program; a row goes with its last line.
//
// The rows are kept per spelling, not per folded text: a list that groups them by the folded
// texts then shows the least spelling among the lines still there, exactly as a list over the
// lines does, after any delete. Spellings of one product rarely differ, so the table has about a
// row per reel and place. Most of those are used up; the stock on hand is found through the index
// of the rows not at zero, and a line of the list then takes all rows of its folded texts.
// Keyed by the folded texts, then the texts: the rows of one line of the list lie together, and
// a stock save finds the row it adds to by its key.
inline constexpr const char* kStockBalanceTable =
    "create table cqstockbal(kxinghao text default '', kguige text default '', kname text default '',"
    " kcolor text default '', kpack text default '', kunit text default '', kbatchno text default '',"
    " kstock text default '', kstockplace text default '',"
    " fxinghao text default '', fguige text default '', fname text default '',"
    " fcolor text default '', fpack text default '', funit text default '', fbatchno text default '',"
    " fstock text default '', fstockplace text default '', fqty float default 0, famount float default 0,"
    " flines integer default 0, primary key(kxinghao, kguige, kname, kcolor, kpack, kunit, kbatchno, kstock, kstockplace,"
    " fxinghao, fguige, fname, fcolor, fpack, funit, fbatchno, fstock, fstockplace))";
// The rows not at zero: the stock on hand.
inline constexpr const char* kStockBalanceHeldIndex =
    "create index ix_stockbal_held on cqstockbal(kxinghao, kguige, kname, kcolor, kpack, kunit, kbatchno,"
    " kstock, kstockplace) where fqty <> 0";

const SumTable& StockBalances();

// What makes a ledger line one balance row, as columns of cqstockbill in the order of the
// balance's identity: the folded texts, then the trimmed texts ('' for none).
QStringList StockLedgerIdentity();

// Counts the balances afresh from the ledger (the upgrade, a mend). Inside the caller's
// transaction; holds other writers of the ledger off until it ends.
void RebuildStockBalances(TfrmData& data);
