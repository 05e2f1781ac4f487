/*
 * Copies picked quote lines into a sale bill. ReadPickedLines re-reads them from the quote table
 * and collects messages for the lines it leaves out. The record of the first found line supplies
 * the kHeaderFields, and FillPickedLines writes the lines with the text fields and the two link
 * fields. headerChanged is emitted only after both header and lines are filled.
 */
#include "sales/quoteimport.h"

#include "common/numberformat.h"
#include "data/frmdata.h"
#include "documents/documentmodel.h"
#include "documents/pickedlines.h"

#include <QSqlRecord>

namespace {
// Header fields a delivery takes over from its quote.
const char* const kHeaderFields[] = {"fcs", "fcontractno", "faddress", "fchepai", "fmemo", "fzhidan", "fjingshou", "fyewuyuan"};

// Line fields copied as stored (sale bill field <- quote field).
const QList<QPair<const char*, const char*>> kTextFields = {
    {"FBianma", "fbianma"}, {"FName", "fname"},       {"FXinghao", "fxinghao"},         {"FGuige", "fguige"},
    {"FColor", "fcolor"},   {"FPack", "fpack"},       {"FUnit", "funit"},               {"fcompany", "fcompany"},
    {"FDescription", "fdescription"}, {"FGRCB", "FGRCB"}};
} // namespace

QString BringInQuoteLines(DocumentModel& bill, const QList<PickedLine>& picked) {
    QStringList skipped;
    const QList<PickedSourceLine> found = ReadPickedLines(bill.data(), QStringLiteral("cqsalequote"), QStringLiteral("报价单"),
                                                          QStringLiteral("已全部送货"), picked, &skipped);
    // When nothing is found, the bill is not touched and only the skip messages come back, one per
    // line.
    if (found.isEmpty()) return skipped.join(QLatin1Char('\n'));

    const QSqlRecord& first = found.first().record;
    for (const char* f : kHeaderFields) bill.setHeader(QString::fromLatin1(f), fieldText(first.value(QString::fromLatin1(f))));

    FillPickedLines(bill, found, kTextFields, QStringLiteral("FQuoteInterID"), QStringLiteral("FQuoteEntryID"));
    Q_EMIT bill.headerChanged();
    return skipped.join(QLatin1Char('\n'));
}
