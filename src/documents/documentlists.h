#pragma once

// Drop-down lists that several document kinds offer; each returns a function for
// DocumentColumn::items or DocumentHeaderField::items. The lists are read when the editor opens,
// so a name added in another window is there at once. Empty values are left out.

#include "documents/documentkind.h"

#include <QString>
#include <QStringList>
#include <functional>

class DocumentModel;
class TfrmData;

// Values of one statement's first column, empty ones left out. `sql` comes from code.
QStringList ListOf(TfrmData& data, const QString& sql, const QVariantList& binds = {});

// Product name, model or spec of the line grid, from the catalogue or from earlier documents of
// the kind's table (parameter "销售单列取数来自": "2" earlier documents, otherwise the catalogue).
// The specs are those of the line's model, none while the line has no model.
std::function<QStringList(const DocumentModel&, int)> ProductColumnList(const QString& field);
// FName of an auxiliary table (cqColor, cqPack, cqUnit, cqstock) in its order.
std::function<QStringList(const DocumentModel&, int)> AuxiliaryList(const QString& table);
// Distinct values of a column of a table, empty ones left out (table and fields from code); with
// `whereField`, of the rows whose `whereField` is `whereValue`. Values that differ only in case or
// in spaces at either end are one entry (its least spelling), and the list is sorted that way.
QStringList DistinctValues(TfrmData& data, const QString& table, const QString& field, const QString& whereField = QString(),
                           const QString& whereValue = QString());
// Distinct values of a column of the kind's table (line or header).
std::function<QStringList(const DocumentModel&, int)> DistinctLineList(const QString& field);
std::function<QStringList(const DocumentModel&)> DistinctHeaderList(const QString& field);
// The product columns every line grid has, in the settings' order: name, model, spec (the lists
// above), colour, packing, quantity, unit.
QList<DocumentColumn> ProductLineColumns();

// Names of the live customers.
QStringList CustomerNames(TfrmData& data);
std::function<QStringList(const DocumentModel&)> CustomerList();
