#pragma once

// The receipt (收款单 / 回款单): one payment received from a customer, one row of cqsaleshoukuan.
// It has no line grid; its kind names the table, the counter and the captions that the shared
// number allocation, the grid settings and printing use.

struct DocumentKind;

const DocumentKind& ReceiptKind();
