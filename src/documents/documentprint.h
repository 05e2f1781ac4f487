#pragma once

// Pieces of the print variables that several document kinds share; a kind's printVariables hook
// strings them together in its own order.

#include "documents/documentkind.h"

class DocumentModel;
class TfrmData;

// Header fields as (variable, field) pairs: the trimmed value, dates in the program's format.
void AddHeaderVariables(PrintVariables& out, const DocumentModel& model, const QList<QPair<QString, QString>>& names);
// "客户电话", "客户传真", "客户地址" of the customer (empty when there is no such customer).
void AddCustomerVariables(PrintVariables& out, TfrmData& data, const QString& customer);
// Every visible row of cqprintpara: the firm's texts (name -> value, untrimmed).
void AddFirmVariables(PrintVariables& out, TfrmData& data);
// "总数量", "总金额" from the stored rows of the document (absolute values for out-stock bills)
// and "大写" of the amount.
void AddTotalVariables(PrintVariables& out, const DocumentModel& model, bool absolute = false);
// A stored date ('yyyy-mm-dd') in the program's date format.
QString ShowDate(const DocumentModel& model, const QString& stored);
