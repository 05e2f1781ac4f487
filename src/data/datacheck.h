#pragma once

#include <QString>
#include <QStringList>

class TfrmData;

// Derived figures against a recount from the documents: the stock balances (cqstockbal) against
// the stock bill lines, and the delivered quantities (FOutQty) of quote and sale bill lines
// against the lines that deliver them.
struct DataCheckResult {
    QStringList differences;  // one line per difference, in the clerk's words
    bool consistent() const { return differences.isEmpty(); }
    // "数据一致", or the count and the differences, at most `lines` of them (0: all).
    QString report(int lines = 0) const;
};

DataCheckResult CheckData(TfrmData& data);

// Sets every derived figure to its recount, in one transaction that holds the saves of stock
// and sale bills off while it runs. Returns what was found before (and is mended now).
DataCheckResult MendData(TfrmData& data);
