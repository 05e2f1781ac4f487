#pragma once

// One receipt as the receipt window edits it, without widgets: the internal number ("0" for a
// receipt never saved), the fields as the controls hold them, and what the clerk does with them:
// new, load, save (checks, then one transaction), print variables, and the list of a period.

#include "documents/documentkind.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <memory>

class Dataset;
class GridModel;
class TfrmData;
struct TSysParas;

class ReceiptModel {
public:
    ReceiptModel(TfrmData& data, TSysParas& paras);

    TfrmData& data() const { return m_data; }
    TSysParas& paras() const { return m_paras; }

    // Fields of cqsaleshoukuan (compared without regard to case): fdate ('yyyy-mm-dd'), fbillno,
    // fcs, famount, FInvoiceNo, fcontractno, foutstockno, fzhidan, fjingshou, fyewuyuan, fmemo.
    QString value(const QString& field) const { return m_values.value(FieldKey(field)); }
    // The window passes every edit of a field on as it is made.
    void setValue(const QString& field, const QString& text);
    // A field changed since the receipt was loaded, saved or made new.
    bool isModified() const { return m_modified; }

    QString interId() const { return m_interId; }
    bool isNew() const { return m_interId == QLatin1String("0"); }
    // " 销售回款单 - 新增" or " 销售回款单 - 编辑".
    QString title() const;

    // A new receipt: number "0", the next receipt number (not taken), the default customer, the
    // date; invoice, contract, amount, remark and the footer names cleared; the sale bill number
    // stays as it was.
    void newReceipt(const QDate& today);
    // Loads a stored receipt; false when there is none (the model stays as it was).
    bool load(const QString& interId);
    int version() const { return m_version; }

    // Refusals before anything is written, in the order the clerk meets them.
    DocumentCheck check() const;
    using SaveResult = DocumentSaveResult;
    // Checks, then in one transaction: a new receipt takes its numbers (receipt number, internal
    // number, counter advanced), a stored one has its row deleted; the row is inserted. A failure
    // leaves database, counter and model as they were (a database failure throws after the
    // rollback).
    SaveResult save();

    // Call after a successful save: the variables of "收款单.ept" and the receipt's row.
    PrintVariables printVariables();
    std::unique_ptr<Dataset> printDataset();

private:
    TfrmData& m_data;
    TSysParas& m_paras;
    QString m_interId = QStringLiteral("0");
    QMap<QString, QString> m_values;
    bool m_modified = false;
    int m_version = 0;  // the stored version loaded or saved; 0 for a new receipt
};

// The receipts dated from..to (both included), laid out from the grid settings of
// cqsaleshoukuan, ordered by date and customer, with a footer row summing the amount.
void FillReceiptList(GridModel& grid, TfrmData& data, const QDate& from, const QDate& to);
// The grid column of the receipt amount in that list (-1 when the settings do not show it).
int ReceiptListAmountColumn(TfrmData& data);
