#pragma once

// What the quote and the sale bill describe alike: the product columns at the front of their
// line grids, the product fields a pick fills, the line rows the print templates get, the
// people of the footer and the header variables of their prints.

#include "documents/documentkind.h"

// FInterID, FEntryID, FBianma, FName, FXinghao, FGuige, FColor, FPack, FQty, FUnit.
QList<DocumentColumn> SalesProductColumns();
// fcompany and FDescription, after the figures of each kind.
QList<DocumentColumn> SalesTrailingColumns();
// Line field <- cqproduct field on a pick: code, name, model, spec, unit and the factory price.
QList<QPair<QString, QString>> SalesProductFields();
// fzhidan, fjingshou, fyewuyuan, offered from the values stored before.
QList<DocumentHeaderField> SalesPeopleHeader();
// The line rows of a print: one bound value, the internal number.
QString SalesLinePrintSql(const QString& table);
// Print variables from the header: 客户 合同号 送货地址 车牌 备注 单号 日期, and the people 制单 经手 业务员.
QList<QPair<QString, QString>> SalesHeaderVariables();
QList<QPair<QString, QString>> SalesPeopleVariables();
