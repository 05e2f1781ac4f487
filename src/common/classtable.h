#pragma once

#include <QString>

class TfrmData;

// The tables that hold a two-level tree (classes with FParentID 0, members under them):
// cqmaterial, picuslink, piperlink. Table names come from code only.

// The key a new row of `table` takes. Materials and their classes share one number space that
// never hands a number out twice (a deleted material's number would carry its leftover quota
// rows over to a new one), so cqmaterial also looks at the highest number the table ever used;
// the other tables take the largest key + 1.
int NextTreeItemId(TfrmData& data, const QString& table);

// Next FIndex among the siblings under `parentId` (0: among the classes).
int NextSiblingIndex(TfrmData& data, const QString& table, int parentId);

// Whether another row under `parentId` (0: classes; -1: any member, FParentID<>0) already has
// exactly this name; `exceptId` (>0) leaves the edited row out.
bool TreeNameTaken(TfrmData& data, const QString& table, int parentId, const QString& name, int exceptId);

// Saves a class name (add when `itemId` is 0, else rename). Returns the message to show, empty
// when saved: "必须输入【分类名称】！" or "【分类名称】已经使用，请重新输入！".
QString SaveTreeClass(TfrmData& data, const QString& table, int itemId, const QString& name, int* newId = nullptr);

// The class a member row sits under (its FParentID), 0 when the row is gone.
int TreeParentOf(TfrmData& data, const QString& table, int itemId);

// Why a class cannot be deleted: "" when it can. A class with members under it (hidden ones
// included) stays: "‹classWord›【name】下存在‹memberWord›，不能删除此‹classWord›！".
QString TreeClassDeleteRefusal(TfrmData& data, const QString& table, int classId, const QString& name,
                               const QString& classWord, const QString& memberWord);

// Deletes one row (a class or a member) of a tree table.
void DeleteTreeRow(TfrmData& data, const QString& table, int itemId);
