#pragma once

#include <QString>

class TfrmData;

// The highest key the engine's own numbering of a table's identity key has ever handed out or
// been moved past (SQLite's sqlite_sequence, PostgreSQL's identity sequence), even when that row
// has since been deleted; 0 when none. A program that takes max + 1 itself adds this, so that a
// deleted row's number is never handed out again (quota rows may still name it).
qint64 HighestIssuedKey(TfrmData& data, const QString& table, const QString& keyField);
