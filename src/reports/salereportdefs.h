#pragma once

#include "reports/reportregistry.h"

// The sales reports on the command line: sales (the five pages of the sale report), statement,
// ageing and bills (the receivables window's bill list).
QList<ReportDef> SaleReportDefs();
