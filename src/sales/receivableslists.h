#pragma once

// The lists of the receivables window (销售收款) and of the allocation 自动收款 asks about, as
// list specs: one grouped statement each, values bound.

#include "common/listspec.h"
#include "sales/unpaidbills.h"

struct AutoCollectPlan;

// Grid columns of the bill list: 1 FInterID (hidden), 2 日期, 3 单号, 4 客户名称, 5 合计金额,
// 6 已收款, 7 未收款, 8 the "详情" button; the footer sums 5 to 7.
enum BillListColumn { BillInterCol = 1, BillDateCol, BillNoCol, BillCustomerCol, BillAmountCol, BillReceivedCol,
                      BillOutstandingCol, BillDetailCol };
// The sale bills of one customer (every customer when empty) with what each has received and
// still owes, by the filter, in the order the bills were first saved.
ListSpec BillReceiptsSpec(const QString& customer, BillFilter filter);

// Grid columns of the receipt list: 1 FInterID (hidden), 2 客户名称, 3 单号, 4 日期, 5 销售单号,
// 6 收款金额, 7 备注, 8 the "详情" button; the footer sums 6.
enum ReceiptListColumn { ReceiptInterCol = 1, ReceiptCustomerCol, ReceiptNoCol, ReceiptDateCol, ReceiptBillCol,
                         ReceiptAmountCol, ReceiptMemoCol, ReceiptDetailCol };
// The receipts of one customer (every customer when empty).
ListSpec CustomerReceiptsSpec(const QString& customer);

// What 自动收款 is about to write, one row per receipt: bill number, date, outstanding, amount
// applied, remaining after, with the totals.
ListSpec AutoCollectPreviewSpec(const AutoCollectPlan& plan);
