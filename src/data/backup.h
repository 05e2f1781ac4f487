#pragma once

#include <QString>

class TfrmData;
struct TSysParas;

// Backups are consistent copies of the live database (SQLite's online backup: no need to close
// the connection, and a write in progress cannot tear the copy). A restore takes only a file
// that is a sound database of this program, keeps the replaced data beside it as a safety copy,
// and then reopens and reloads as at start-up.
// On PostgreSQL a backup is pg_dump's custom format (checked with pg_restore --list before it takes
// its name); a restore waits until no other workstation is connected, keeps a safety dump of the
// current data in the home's data folder, and replaces the data with pg_restore in one
// transaction. A backup of one engine is refused by the other.

// The name the save dialog proposes: "澜川销售管理" + today's date.
QString SuggestedBackupName(const QString& dateFormat);

// Writes a copy of the open database to `target`. Refuses an existing file
// ("文件已存在，备份失败。") and never leaves half a file under the target's name: the copy is
// written as `target`.part and renamed, and a .part left by a backup that was killed is removed
// first. Throws AppError with the message to show.
void BackupDatabase(TfrmData& data, const QString& target);

// Checks that `file` is a database of this program: it opens, its integrity check passes and
// the program's tables are there. Returns an empty text when it is, else the reason.
QString CheckBackupFile(const QString& file);

// Replaces the open database by `source` after CheckBackupFile; returns the path of the safety
// copy of the replaced data. The connection is open again afterwards, upgraded, and `paras`
// reloaded. Throws AppError, leaving the current data untouched, when anything is wrong.
QString RestoreDatabase(TfrmData& data, TSysParas& paras, const QString& source);

// Removes the half-written safety copies (data/cosale.db.还原前-….part) that a restore which was
// killed leaves beside the database; run at start and before every restore.
void RemoveBackupLeftovers(const QString& databaseFile);
