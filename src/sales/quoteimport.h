#pragma once

// 引入 of the sale bill: contract quote lines become delivery lines that keep their link to the
// quote line, so that the quote's delivered quantities follow every save.

#include "documents/importpick.h"

class DocumentModel;

// Brings the picked quote lines (all of one customer) into the sale bill: the grid is laid out
// anew with one line per picked quote line, carrying what is left to deliver of it, its price, the
// personal cost and the link; the header takes the customer, contract, address, invoice number,
// remark and the people of the first line (bill number, date and invoice state stay). The quote
// lines are read now, not when they were listed: a line deleted since, now holding another
// product, or delivered in full meanwhile is left out. Returns the message naming the lines left
// out, empty when every line came in. When none is left the bill stays as it was.
QString BringInQuoteLines(DocumentModel& bill, const QList<PickedLine>& picked);
