#pragma once

#include "reports/reportregistry.h"

// The stock lists on the command line: stock-query, stock-summary, stock-in, stock-out,
// stock-warning.
QList<ReportDef> StockReportDefs();
