#pragma once

// The stock bill list (查找历史单据(仓存)): the bills of one kind dated within a period, one row per
// bill with its quantity and amount as a person reads them (positive for out-stock bills too).

#include "common/listspec.h"

#include <QDate>

struct DocumentKind;
struct TSysParas;

// Grid columns of the list.
enum StockBillListColumn {
    StockBillListId = 1,  // FInterID, hidden
    StockBillListBillNo,
    StockBillListDate,
    StockBillListDepartment,
    StockBillListStock,
    StockBillListQty,
    StockBillListAmount,
    StockBillListMaker,
    StockBillListHandler,
    StockBillListMemo
};

// The bills of `kind` (in-stock or out-stock) dated from `from` to `to`, both days included,
// in date order.
ListSpec StockBillListSpec(const DocumentKind& kind, const QDate& from, const QDate& to, const TSysParas& paras);

// The question before a bill of the list is deleted.
QString StockBillDeleteQuestion(const DocumentKind& kind, const QString& billNo, const QString& department);
