/*
 * Builds the print variables of a document as (name, text) pairs appended to one PrintVariables
 * list, so the order of the calls sets the order of the variables. The sources are the document's
 * header fields with dates shown in the program's format, the customer's phone, fax and address
 * looked up by name in picuslink, the firm's visible rows of cqprintpara in FItemID order, and
 * quantity and amount sums over the document's stored rows, the amount also passed through
 * MoneyToChinese.
 */
#include "documents/documentprint.h"

#include "common/money.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentmodel.h"

#include <QDate>
#include <QSqlQuery>

// Only a text that parses exactly as 'yyyy-MM-dd' after trimming is reformatted; an empty or
// differently laid out value comes back trimmed but otherwise unchanged, and an empty DateFormat
// keeps the stored layout.
QString ShowDate(const DocumentModel& model, const QString& stored) {
    const QDate d = QDate::fromString(stored.trimmed(), QStringLiteral("yyyy-MM-dd"));
    const QString format = model.paras().DateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : model.paras().DateFormat;
    return d.isValid() ? d.toString(format) : stored.trimmed();
}

void AddHeaderVariables(PrintVariables& out, const DocumentModel& model, const QList<QPair<QString, QString>>& names) {
    for (const auto& [variable, field] : names) {
        bool date = false;
        // The loop does not stop at a match, so the last header entry with the same key decides; a
        // field missing from the kind's header is never treated as a date and is only trimmed.
        for (const DocumentHeaderField& h : model.kind().header)
            if (FieldKey(h.field) == FieldKey(field)) date = h.date;
        const QString v = model.header(field);
        out.append({variable, date ? ShowDate(model, v) : TrimInput(v)});
    }
}

void AddCustomerVariables(PrintVariables& out, TfrmData& data, const QString& customer) {
    // Only the first matching row is used; an unknown customer still appends all three names with
    // empty texts.
    QSqlQuery q = data.exec(QStringLiteral("select fphone,ffax,faddress from picuslink where fname=?"), {TrimInput(customer)});
    const bool found = q.next();
    out.append({QStringLiteral("客户电话"), found ? TrimInput(fieldText(q.value(0))) : QString()});
    out.append({QStringLiteral("客户传真"), found ? TrimInput(fieldText(q.value(1))) : QString()});
    out.append({QStringLiteral("客户地址"), found ? TrimInput(fieldText(q.value(2))) : QString()});
}

void AddFirmVariables(PrintVariables& out, TfrmData& data) {
    QSqlQuery q = data.exec(QStringLiteral("select FName,FValue from cqprintpara where FHide=0 order by FItemID"));
    while (q.next()) out.append({fieldText(q.value(0)), fieldText(q.value(1))});
}

void AddTotalVariables(PrintVariables& out, const DocumentModel& model, bool absolute) {
    const QString qty = absolute ? QStringLiteral("sum(abs(FQty))") : QStringLiteral("sum(FQty)");
    const QString amount = absolute ? QStringLiteral("sum(abs(FAmount))") : QStringLiteral("sum(FAmount)");
    // The sums come from the stored rows, so unsaved edits are not counted; with `absolute`, lines
    // of -3 and 5 give 8 instead of 2.
    QSqlQuery q = model.data().exec("select " + qty + "," + amount + " from " + model.kind().table + " where FInterID=?",
                                    {model.interId().toInt()});
    QString totalQty, totalAmount;
    // With no result row both totals stay empty, and the empty amount converts to 0 for the "大写"
    // text.
    if (q.next()) {
        totalQty = TrimInput(fieldText(q.value(0)));
        totalAmount = TrimInput(fieldText(q.value(1)));
    }
    out.append({QStringLiteral("总数量"), totalQty});
    out.append({QStringLiteral("总金额"), totalAmount});
    out.append({QStringLiteral("大写"), MoneyToChinese(totalAmount.toDouble())});
}
