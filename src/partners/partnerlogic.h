#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TfrmData;

// The customer list (picuslink) and the contact list (piperlink) work alike; what differs is
// described here.
struct PartnerField {
    enum Kind { Line, Combo, Memo };
    PartnerField(const QString& f, const QString& l, Kind k = Line, const QStringList& i = {})
        : field(f), label(l), kind(k), items(i) {}
    QString field;     // column of the table
    QString label;     // label in the dialog
    Kind kind;
    QStringList items; // preset drop-down items
};

struct PartnerPage {
    QString title;
    QList<PartnerField> fields;
};

struct PartnerKind {
    QString table;
    QString nameLabel;       // for the required-name message
    QStringList insertOrder; // columns written on insert, before fadddate,fhide,findex
    QStringList searchFields;
    QList<PartnerPage> pages;
    QString classWord;  // 客户分类 / 联系人分类
    QString itemWord;   // 客户 / 联系人
    QString listWord;   // 客户名单 / 联系人名单
    QString sheetName;  // export sheet
};

const PartnerKind& CustomerKind();
const PartnerKind& LinkerKind();

// Field values by column name.
using PartnerValues = QMap<QString, QString>;

PartnerValues LoadPartner(TfrmData& data, const PartnerKind& kind, int itemId);

// Saves a customer or contact: add when `itemId` is 0 (the key comes from the database), else
// update. Returns the message for an empty name, empty when saved.
QString SavePartner(TfrmData& data, const PartnerKind& kind, int itemId, int classId, const PartnerValues& values,
                    const QString& today, int* newId = nullptr);

// The list of a class, or the search over all classes for the words of `search` (every word must
// occur in one of the search fields; % and _ are plain characters). Binds go to `binds`.
QString PartnerClassListSql(TfrmData& data, const PartnerKind& kind, int classId, QVariantList& binds);
QString PartnerSearchSql(TfrmData& data, const PartnerKind& kind, const QString& search, QVariantList& binds);

// The delete rules of the customer and contact windows: a class with members cannot be deleted
// ("" when it can, else the message); a deleted row is one row of the kind's table.
QString PartnerClassDeleteRefusal(TfrmData& data, const PartnerKind& kind, int classId, const QString& name);
void DeletePartnerRow(TfrmData& data, const PartnerKind& kind, int itemId);
// The class a customer or contact is filed under, 0 when it is gone.
int PartnerClassOf(TfrmData& data, const PartnerKind& kind, int itemId);

// Distinct groups already used (the customer dialog's drop-down).
QStringList PartnerGroups(TfrmData& data, const PartnerKind& kind);

// The auxiliary lists: node text and table, in the tree's order.
struct AssistantList {
    QString text;
    QString table;
};
const QList<AssistantList>& AssistantLists();

// The rows of an auxiliary list by key, and its names alone (the drop-downs). `table` must be one
// of AssistantLists().
struct AssistantRow {
    int itemId = 0;
    QString name;
};
QList<AssistantRow> LoadAssistantRows(TfrmData& data, const QString& table);
QStringList AssistantNames(TfrmData& data, const QString& table);
void DeleteAssistant(TfrmData& data, const QString& table, int itemId);

// Saves a name of an auxiliary list (add when `itemId` is 0). Returns the message, empty when saved.
QString SaveAssistant(TfrmData& data, const QString& table, int itemId, const QString& name, int* newId = nullptr);
