#pragma once

#include <QString>

class SqlDialect;

// Counts the indexes of that name, ignoring case (one bound value). Asking first matters on a
// shared server: "create index if not exists" takes a share lock on the whole table before it
// finds the index there, and so holds up every clerk's save while a workstation starts.
QString HasIndexQuery(const SqlDialect& dialect);
