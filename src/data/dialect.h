#pragma once

#include <QString>
#include <QStringList>

// A table the engine keeps as the sums of another table's lines, whoever writes them (this program,
// another tool, a script): one row per distinct combination of the `keys` texts, trimmed ('' for
// none), with the sums of the `sums` fields and the number of lines behind it (`lines`). The
// columns `folded` hold the keys folded as lists compare them (lower(trim(...))), one per key.
// Every write to `ledger` changes it by what that write changed, in the same transaction; a row
// goes with its last line. `table` needs a unique index on `folded` + `keys`.
struct SumTable {
    QString ledger, table;
    QStringList keys, folded, sums;
    QString lines;
};

// A trigger by its name and the statements that create it (and what it calls).
struct TriggerDdl {
    QString name;
    QStringList statements;
};

// The two engines a home can use: SQLite for one workstation, PostgreSQL shared by several.
enum class SqlEngine { SQLite, PostgreSQL };

// Everything that differs between the engines, in one place. Statements are otherwise one text for
// both; a kind, list or window never asks which engine it runs on, it asks the dialect for the
// piece that differs. Engine-specific helpers (the fast row reader, backup, migration) pick their
// way from engine().
class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    static const SqlDialect& of(SqlEngine engine);

    virtual SqlEngine engine() const = 0;
    // The engine's name as users read it in messages and the settings window.
    virtual QString engineName() const = 0;
    // The name of Qt's driver for the engine.
    virtual QString qtDriver() const = 0;

    // A create or alter statement written with the schema's portable words, as the engine's own
    // statements: "integer primary key autoincrement" (an identity key the engine numbers when a
    // row brings none, and that carries on past a key a row brings), float (a double), char(n)
    // (text of at most n characters, not padded).
    virtual QStringList ddl(const QString& statement) const = 0;
    // What a new database needs before its tables (functions the schema uses).
    virtual QStringList schemaPreamble() const = 0;
    // After rows were inserted with their keys given (the delivered data, a copy), the engine's own
    // numbering of an identity key carries on past the highest key. Empty where the engine needs
    // nothing.
    virtual QString identityCatchUp(const QString& table, const QString& keyField) const = 0;

    // The statement that opens the outermost write transaction: on SQLite it takes the write lock
    // at once, so numbers read inside it (max + 1, the bill counter) cannot be taken by another
    // connection before the commit.
    virtual QString beginWrite() const = 0;
    // Appended to a select to lock the rows it reads until the transaction ends (" for update"),
    // so that what a save decides from them (a counter, a version, a recount) cannot change under
    // it. Empty where the write transaction already keeps every other writer out (SQLite).
    virtual QString rowLock() const = 0;

    // "expr matches the bound pattern ignoring case", with \ as the escape of % and _.
    virtual QString likeNoCase(const QString& expr) const = 0;

    // An insert that replaces the row with the same key: "insert into t(c...) values(?...) on
    // conflict(key) do update set ...". Both engines understand the same text; it is built here so
    // that a third engine would have one place to change. `key` needs a unique index.
    QString upsert(const QString& table, const QStringList& key, const QStringList& fields) const;

    // Statements the engine runs once per connection (the connection's own settings).
    virtual QStringList sessionSettings() const = 0;
    // Statements that set up a database that is known to be ours (file-level settings).
    virtual QStringList databaseSettings() const = 0;

    // Lists the user tables of the database (first column: the name).
    virtual QString tableNamesQuery() const = 0;
    // Counts the tables of that name, ignoring case (one bound value).
    virtual QString hasTableQuery() const = 0;
    // Counts the indexes of that name, ignoring case (one bound value). Asking first matters on a
    // shared server: "create index if not exists" takes a share lock on the whole table before it
    // finds the index there, and so holds up every clerk's save while a workstation starts.
    virtual QString hasIndexQuery() const = 0;
    // Counts the triggers of that name, ignoring case (one bound value); asked before creating
    // one for the same reason.
    virtual QString hasTriggerQuery() const = 0;

    // The triggers on t.ledger that keep t.table. The changes a statement makes reach the sums
    // in the order of the keys, so that two saves touching the same rows take their locks in the
    // same order and never wait for each other in a circle.
    virtual QList<TriggerDdl> sumTriggers(const SumTable& t) const = 0;
    virtual QString dropTrigger(const QString& name, const QString& table) const = 0;
    // Run before a recount that replaces sums kept by triggers: holds every writer of `table` off
    // until the transaction ends, so no change falls between the recount's read and its write.
    // Empty where the write transaction already keeps every other writer out (SQLite).
    virtual QString lockAgainstWriters(const QString& table) const = 0;

    // The program's other connections to the same database (application name, address, since),
    // or empty where the engine serves one workstation.
    virtual QString otherSessionsQuery() const = 0;
};
