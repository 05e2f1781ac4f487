/*
 * Edits, checks, saves and prints one receipt (收款单) row of cqsaleshoukuan, and fills the receipt
 * list. ReceiptModel holds the field texts in m_values by FieldKey, with the internal id, the
 * loaded version and a modified flag. newReceipt or load sets them up, setValue edits them, and
 * save checks and then rewrites the row in one transaction, after claiming the version and locking
 * the sale bills it pays. Printing reads the field texts plus customer and firm variables.
 */
#include "sales/receipt.h"

#include "common/billno.h"
#include "common/gridmodel.h"
#include "common/gridsetting.h"
#include "common/money.h"
#include "common/moneytext.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/documentprint.h"
#include "documents/docversion.h"
#include "documents/documentstore.h"
#include "print/dataset.h"
#include "sales/receiptkind.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The stored columns in insert order (after finterid).
const char* const kFields[] = {"fdate",      "fbillno",  "foutstockno", "fcs",       "finvoiceno", "fcontractno",
                               "fzhidan",    "fjingshou", "fyewuyuan",  "fmemo",     "famount"};

// A stored yyyy-MM-dd date is shown in the configured DateFormat, or in yyyy-MM-dd when none is
// set; text that is not such a date is shown trimmed as stored.
QString showDate(const TSysParas& paras, const QString& stored) {
    const QDate d = QDate::fromString(stored.trimmed(), QStringLiteral("yyyy-MM-dd"));
    const QString format = paras.DateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : paras.DateFormat;
    return d.isValid() ? d.toString(format) : stored.trimmed();
}
} // namespace

ReceiptModel::ReceiptModel(TfrmData& data, TSysParas& paras) : m_data(data), m_paras(paras) {}

void ReceiptModel::setValue(const QString& field, const QString& text) {
    QString& slot = m_values[FieldKey(field)];
    // Writing the same text again does not mark the receipt modified.
    if (slot == text) return;
    slot = text;
    m_modified = true;
}

QString ReceiptModel::title() const {
    return QStringLiteral(" %1 - %2").arg(ReceiptKind().caption, isNew() ? QStringLiteral("新增") : QStringLiteral("编辑"));
}

void ReceiptModel::newReceipt(const QDate& today) {
    const DocumentKind& kind = ReceiptKind();
    m_interId = QStringLiteral("0");
    m_version = 0;
    setValue("fbillno", ProposeBillNo(m_data, m_paras, kind));
    setValue("fcs", m_paras.DefaultCustomer);
    setValue("fdate", today.toString(QStringLiteral("yyyy-MM-dd")));
    for (const char* f : {"finvoiceno", "fcontractno", "famount", "fmemo", "fzhidan", "fjingshou", "fyewuyuan"})
        setValue(QString::fromLatin1(f), QString());
    // Cleared last, so the defaults just filled in do not count as an edit.
    m_modified = false;
}

bool ReceiptModel::load(const QString& interId) {
    bool ok = false;
    const int id = interId.trimmed().toInt(&ok);
    // A non-numeric id and a missing row both return false. Neither changes any field, and the id
    // and version stay as they were.
    if (!ok) return false;
    // The version before the row, as a document window reads it.
    const int version = LoadDocumentVersion(m_data, ReceiptKind().table, id).version;
    QSqlQuery q = m_data.exec(QStringLiteral("select * from cqsaleshoukuan where finterid=?"), {id});
    if (!q.next()) return false;
    const QSqlRecord rec = q.record();
    for (const char* f : kFields) {
        const int i = rec.indexOf(QString::fromLatin1(f));
        // A kFields column absent from the table is loaded as "".
        setValue(QString::fromLatin1(f), i >= 0 ? fieldText(q.value(i)) : QString());
    }
    m_interId = QString::number(id);
    m_modified = false;
    m_version = version;
    return true;
}

DocumentCheck ReceiptModel::check() const {
    // Checked in order customer, bill number, amount; only the first problem is reported, with the
    // field to focus.
    if (TrimInput(value("fcs")).isEmpty()) return {QStringLiteral("必须输入【客户名称】！"), QStringLiteral("fcs")};
    if (TrimInput(value("fbillno")).isEmpty()) return {QStringLiteral("必须输入【收款单号】！"), QStringLiteral("fbillno")};
    qint64 cents = 0;
    switch (ReadCents(value("famount"), &cents)) {
    case AmountText::Empty: return {QStringLiteral("必须输入【收款金额】！"), QStringLiteral("famount")};
    case AmountText::Invalid: return {QStringLiteral("【收款金额】输入有误！"), QStringLiteral("famount")};
    case AmountText::Number: break;
    }
    // "0", "-0", "0.00": a receipt of nothing is no receipt. The clerk did type something, so the
    // message says what is wrong with it rather than asking for an amount.
    if (cents == 0) return {QStringLiteral("【收款金额】不能为0！"), QStringLiteral("famount")};
    return {};
}

ReceiptModel::SaveResult ReceiptModel::save() {
    SaveResult r;
    r.check = check();
    if (r.check.failed()) return r;
    qint64 cents = 0;
    // Cannot fail here: check() has just accepted this amount.
    ReadCents(value("famount"), &cents);

    const DocumentKind& kind = ReceiptKind();
    QString billNo = TrimInput(value("fbillno"));
    int id = m_interId.toInt();
    {
        Transaction tx(m_data);
        DocumentVersion version;
        // Only an existing receipt is claimed. A conflict returns before any write, with the
        // message naming who holds the newer version.
        if (!isNew() && !ClaimDocumentVersion(m_data, kind.table, id, m_version, m_paras.LoginUserName, false, &version)) {
            r.conflict = true;
            r.check = {VersionConflictMessage(billNo, version), QString()};
            return r;
        }
        // A payment against a bill waits for 自动收款 spreading money over that bill (and the
        // other way round), so that neither decides from what the bill owed before the other.
        QStringList bills{TrimInput(value("foutstockno"))};
        // When editing, the bill the stored row pays is locked too, so moving a receipt from bill
        // X to bill Y locks both X and Y.
        if (!isNew())
            bills << m_data.GetFieldText(QStringLiteral("cqsaleshoukuan"), QStringLiteral("foutstockno"),
                                         QStringLiteral("where FInterID=?"), {id}).trimmed();
        bills.removeAll(QString());
        bills.removeDuplicates();
        if (!bills.isEmpty()) {
            QVariantList binds;
            for (const QString& b : bills) binds << b;
            // One placeholder per bill: two bills give "?,?".
            const QString marks = QStringLiteral("?,").repeated(bills.size()).chopped(1);
            LockDocumentsWhere(m_data, QStringLiteral("cqsalebill"), "select FInterID from cqsalebill where FBillNo in (" + marks + ")",
                               binds);
        }
        if (isNew()) {
            const DocumentNumbers n = AllocateNumber(m_data, m_paras, kind);
            // A new receipt takes the number allocated inside the transaction, which replaces the
            // bill number that was typed or proposed.
            billNo = n.billNo;
            id = n.interId;
            version = StartDocumentVersion(m_data, kind.table, id, m_paras.LoginUserName);
        } else {
            // An existing receipt is deleted and reinserted under the same FInterID rather than
            // updated.
            m_data.exec(QStringLiteral("delete from cqsaleshoukuan where FInterID=?"), {id});
        }
        QVariantList binds{id};
        for (const char* f : kFields) {
            const QString field = QString::fromLatin1(f);
            if (field == QLatin1String("fbillno")) binds << billNo;
            else if (field == QLatin1String("famount")) binds << CentsValue(cents);
            else binds << TrimInput(value(field));
        }
        m_data.exec(QStringLiteral("insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,FInvoiceNo,"
                                   "fcontractno,fzhidan,fjingshou,fyewuyuan,fmemo,famount)values(?,?,?,?,?,?,?,?,?,?,?,?)"),
                    binds);
        m_data.announceChange(kind.table);
        tx.commit();
        // The new version and the id and bill number below are kept only once the commit has gone
        // through.
        m_version = version.version;
    }
    m_interId = QString::number(id);
    setValue("fbillno", billNo);
    m_modified = false;
    r.saved = true;
    return r;
}

PrintVariables ReceiptModel::printVariables() {
    PrintVariables out;
    const auto trimmed = [&](const char* name, const char* field) {
        out.append({QString::fromUtf8(name), TrimInput(value(QString::fromLatin1(field)))});
    };
    trimmed("客户名称", "fcs");
    trimmed("收款金额", "famount");
    out.append({QStringLiteral("收款日期"), showDate(m_paras, value("fdate"))});
    trimmed("收款单号", "fbillno");
    trimmed("合同号", "fcontractno");
    // 出库单号 and 备注 go out untrimmed, unlike the other fields.
    out.append({QStringLiteral("出库单号"), value("foutstockno")});
    out.append({QStringLiteral("备注"), value("fmemo")});
    trimmed("制单", "fzhidan");
    trimmed("经手", "fjingshou");
    trimmed("业务员", "fyewuyuan");
    AddCustomerVariables(out, m_data, value("fcs"));
    AddFirmVariables(out, m_data);
    // 大写 comes from the amount saved in the database, not from the field being edited: unsaved
    // edits are not in it, and before the first save the id is 0.
    const double amount =
        m_data.scalar(QStringLiteral("select sum(FAmount) as amount from cqsaleshoukuan where FInterID=?"), {m_interId.toInt()})
            .toDouble();
    out.append({QStringLiteral("大写"), MoneyToChinese(amount)});
    return out;
}

std::unique_ptr<Dataset> ReceiptModel::printDataset() {
    return std::make_unique<SqlDataset>(m_data, ReceiptKind().printSql, QVariantList{m_interId.toInt()});
}

int ReceiptListAmountColumn(TfrmData& data) {
    const QStringList fields = GetGridFieldList(QStringLiteral("cqsaleshoukuan"), QStringLiteral("ffieldname"), data).split(QLatin1Char(','));
    for (int i = 0; i < fields.size(); ++i)
        if (FieldKey(fields.at(i).trimmed()) == QLatin1String("famount")) return i + 1;
    return -1;
}

void FillReceiptList(GridModel& grid, TfrmData& data, const QDate& from, const QDate& to) {
    const QString fields = GetGridFieldList(QStringLiteral("cqsaleshoukuan"), QStringLiteral("ffieldname"), data);
    QSqlQuery q = data.exec("select " + fields + " from cqsaleshoukuan where fdate>=? and fdate<=? order by fdate asc,fcs asc",
                            {from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd"))});
    // The footer stays hidden while rows are filled and is shown again only after the extra footer
    // row is appended.
    grid.setFooterVisible(false);
    // Amounts in the money mask, as the footer below them.
    FillGridFromQuery(grid, q, QStringLiteral("cqsaleshoukuan"), data, {{QStringLiteral("famount"), QStringLiteral("0.00")}});
    const int amount = ReceiptListAmountColumn(data);
    // Without an amount column there are no footer sums; otherwise the column is summed to 2
    // decimals.
    grid.setFooterSumColumns(amount > 0 ? QList<int>{amount} : QList<int>{}, 2);
    grid.appendRow();
    grid.setFooterVisible(true);
    if (amount > 0) grid.setAlignment(amount, grid.footerRow(), GridModel::Align::Right);
    grid.updateFooter();
}
