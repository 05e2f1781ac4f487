#pragma once

#include <QString>

class TfrmData;

// Work that replaces or reshapes the whole database (a restore, a data reset, a schema upgrade, a
// migration) must not run under another workstation's feet: throws AppError naming the
// workstations connected to the same database, with `action` ("升级数据库结构") saying what was
// refused. Never refuses on SQLite, which serves one workstation.
void RefuseWhileOthersConnected(TfrmData& data, const QString& action);

// The status bar's note of the other workstations: "另有 2 个工作站在使用" (empty when none is, and
// always on SQLite), and the list of them for its tool tip.
struct WorkstationsNote {
    QString text;
    QString list;
};
WorkstationsNote OtherWorkstationsNote(TfrmData& data);
