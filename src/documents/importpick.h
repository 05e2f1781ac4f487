#pragma once

// Picking lines of earlier documents to bring into a new one: contract quote lines not yet
// delivered in full into a sale bill (引入 of the sale bill), and sale bill lines not yet taken out
// of stock in full into an out-stock bill (引入 of the out-stock bill). Both work alike; an
// ImportSource says which document's lines are offered.

#include <QList>
#include <QString>

class TfrmData;

struct ImportSource {
    QString id;            // "quote", "sale": object name suffix of the dialog
    QString table;         // whose lines are offered
    bool contractsOnly;    // only lines of documents with a contract number
    QString caption;       // the dialog's caption
    QString panelTitle;    // its title panel
    QString importHint;    // hint of 引入(&I)
};
// Quote lines for the sale bill; sale bill lines for the out-stock bill.
const ImportSource& QuoteImportSource();
const ImportSource& SaleImportSource();

// A line the clerk checked, with what the list showed of it (to name it when it has gone).
struct PickedLine {
    int interId = 0;
    int entryId = 0;
    QString billNo;
    QString model;
    QString spec;
};

// What stops an import: nothing checked, or lines of more than one customer (as stored now).
// Empty when the lines may be brought in.
QString ImportProblem(TfrmData& data, const ImportSource& source, const QList<PickedLine>& picked);

// The text that names a picked line in a message: "BJ0001 YJV 3*95".
QString PickedLineName(const PickedLine& line);
