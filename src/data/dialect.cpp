#include "data/dialect.h"

#include "data/frmdata.h"
#include "data/identitykey.h"

#include <QRegularExpression>

QString SqlDialect::upsert(const QString& table, const QStringList& key, const QStringList& fields) const {
    QStringList marks, sets;
    for (const QString& f : fields) {
        marks << QStringLiteral("?");
        if (!key.contains(f, Qt::CaseInsensitive)) sets << f + QStringLiteral("=excluded.") + f;
    }
    QString sql = "insert into " + table + "(" + fields.join(',') + ")values(" + marks.join(',') + ") on conflict(" +
                  key.join(',') + ")";
    sql += sets.isEmpty() ? QStringLiteral(" do nothing") : " do update set " + sets.join(',');
    return sql;
}

namespace {

// A key text of a sum row as it is stored: trimmed, '' for none; and folded as the lists compare it.
QString keyOf(const QString& row, const QString& field) {
    return "coalesce(trim(" + row + "." + field + "),'')";
}
QString foldOf(const QString& row, const QString& field) { return "lower(" + keyOf(row, field) + ")"; }

// The columns that make a row one: the folded texts, then the texts.
QStringList rowIdentity(const SumTable& t) { return t.folded + t.keys; }
// The values of those columns for a line of the ledger.
QStringList identityOf(const SumTable& t, const QString& row) {
    QStringList out;
    for (const QString& k : t.keys) out << foldOf(row, k);
    for (const QString& k : t.keys) out << keyOf(row, k);
    return out;
}

// "on conflict ... do update set s=s+excluded.s, ..., lines=lines+excluded.lines": the increments,
// the table's own value named by the table, which both engines take.
QString increments(const SumTable& t) {
    QStringList sets;
    for (const QString& f : t.sums + QStringList{t.lines}) sets << f + "=" + t.table + "." + f + "+excluded." + f;
    return " on conflict(" + rowIdentity(t).join(',') + ") do update set " + sets.join(',');
}

QString columns(const SumTable& t) { return rowIdentity(t).join(',') + "," + t.sums.join(',') + "," + t.lines; }

class SqliteDialect final : public SqlDialect {
public:
    SqlEngine engine() const override { return SqlEngine::SQLite; }
    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString qtDriver() const override { return QStringLiteral("QSQLITE"); }
    // SQLite takes the schema's words as they stand: float and char(n) are its own affinities, and
    // an autoincrement key never reuses a number.
    QStringList ddl(const QString& statement) const override { return {statement}; }
    QStringList schemaPreamble() const override { return {}; }
    QString identityCatchUp(const QString&, const QString&) const override { return QString(); }
    QString beginWrite() const override { return QStringLiteral("begin immediate"); }
    QString rowLock() const override { return QString(); }
    // SQLite's like ignores the case of a to z.
    QString likeNoCase(const QString& expr) const override { return expr + QStringLiteral(" like ? escape '\\'"); }
    // A firm's years of bill lines run to hundreds of megabytes; the engine's default of 2 MB of
    // cached pages makes every report sort spill to a temporary file. The connection's own
    // setting, not the file's.
    QStringList sessionSettings() const override { return {QStringLiteral("pragma cache_size=-65536")}; }
    // Readers never wait for the writer, and a crash loses at most the last transaction. Changes
    // the file's header, so only once the file is known to be ours.
    QStringList databaseSettings() const override {
        return {QStringLiteral("pragma journal_mode=wal"), QStringLiteral("pragma synchronous=normal")};
    }
    QString tableNamesQuery() const override {
        return QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%'");
    }
    QString hasTableQuery() const override {
        return QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)");
    }
    QString otherSessionsQuery() const override { return QString(); }
    QString hasIndexQuery() const override {
        return QStringLiteral("select count(*) from sqlite_master where type='index' and lower(name)=lower(?)");
    }
    QString hasTriggerQuery() const override {
        return QStringLiteral("select count(*) from sqlite_master where type='trigger' and lower(name)=lower(?)");
    }

    // Row triggers: SQLite lets one writer in at a time, so the order of the increments decides
    // nothing. A line that goes adds its negation; the row with no line left goes too.
    QList<TriggerDdl> sumTriggers(const SumTable& t) const override {
        const auto add = [&](const QString& row, const QString& sign) -> QString {
            QStringList values = identityOf(t, row);
            for (const QString& s : t.sums) values << sign + "coalesce(" + row + "." + s + ",0)";
            values << sign + "1";
            return "insert into " + t.table + "(" + columns(t) + ")values(" + values.join(',') + ")" + increments(t) + ";\n";
        };
        const auto dropEmpty = [&](const QString& row) -> QString {
            QStringList match;
            const QStringList names = rowIdentity(t), values = identityOf(t, row);
            for (int i = 0; i < names.size(); ++i) match << names.at(i) + "=" + values.at(i);
            return "delete from " + t.table + " where " + t.lines + "=0 and " + match.join(" and ") + ";\n";
        };
        const QString on = " on " + t.ledger + " for each row begin\n";
        const QString ins = t.table + "_ins", del = t.table + "_del", upd = t.table + "_upd";
        QList<TriggerDdl> out;
        out.append(TriggerDdl{ins, QStringList{"create trigger " + ins + " after insert" + on + add("new", "") + "end"}});
        out.append(TriggerDdl{del, QStringList{"create trigger " + del + " after delete" + on + add("old", "-") + dropEmpty("old") + "end"}});
        // Only a change of what the sums depend on: saves also write links into the lines.
        out.append(TriggerDdl{upd, QStringList{"create trigger " + upd + " after update of " + (t.keys + t.sums).join(',') + on +
                                               add("old", "-") + add("new", "") + dropEmpty("old") + "end"}});
        return out;
    }
    QString dropTrigger(const QString& name, const QString&) const override { return "drop trigger " + name; }
    QString lockAgainstWriters(const QString&) const override { return QString(); }
};

class PostgresDialect final : public SqlDialect {
public:
    SqlEngine engine() const override { return SqlEngine::PostgreSQL; }
    QString engineName() const override { return QStringLiteral("PostgreSQL"); }
    QString qtDriver() const override { return QStringLiteral("QPSQL"); }

    QStringList ddl(const QString& statement) const override {
        static const QRegularExpression floatType(QStringLiteral("(?<=\\s)float(?=\\s*(,|\\)|default|$))"),
                                                  QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression charType(QStringLiteral("\\bchar\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression identity(QStringLiteral("(\\w+)\\s+integer\\s+primary\\s+key\\s+autoincrement"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression createTable(QStringLiteral("^\\s*create\\s+table\\s+(\\w+)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression textType(QStringLiteral("\\b(text|varchar\\(\\d+\\))(?=\\s*(,|\\)|default|$))"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QString s = statement;
        s.replace(floatType, QStringLiteral("double precision"));
        // char(n) pads with blanks on PostgreSQL; the program stores text as typed.
        s.replace(charType, QStringLiteral("varchar(\\1)"));
        // Texts sort and fold case by their code points, as on SQLite, whatever the server's
        // locale: lists come out in the same order and upper() changes a to z only.
        s.replace(textType, QStringLiteral("\\1 collate \"C\""));
        QStringList out;
        const QRegularExpressionMatch key = identity.match(s);
        if (!key.hasMatch()) return {s};
        const QString field = key.captured(1).toLower();
        s.replace(identity, QStringLiteral("\\1 integer generated by default as identity primary key"));
        out << s;
        const QRegularExpressionMatch table = createTable.match(s);
        if (table.hasMatch()) {
            const QString name = table.captured(1).toLower();
            out << "create trigger " + name + "_key_catch_up before insert on " + name +
                       " for each row execute function cosale_identity_catch_up('" + field + "')";
        }
        return out;
    }

    // A row that brings its own key (max + 1 taken by the program, a copied row) moves the
    // identity's numbering past it, so the next row without a key never collides with it; SQLite's
    // autoincrement behaves so by itself.
    QStringList schemaPreamble() const override {
        return {QStringLiteral(
            "create or replace function cosale_identity_catch_up() returns trigger language plpgsql as $$\n"
            "declare\n"
            "  seq text := pg_get_serial_sequence(quote_ident(TG_TABLE_SCHEMA) || '.' || quote_ident(TG_TABLE_NAME),"
            " TG_ARGV[0]);\n"
            "  k bigint := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;\n"
            "  used bigint;\n"
            "begin\n"
            "  execute 'select case when is_called then last_value else last_value - 1 end from ' || seq into used;\n"
            "  if k > used then perform setval(seq, k); end if;\n"
            "  return NEW;\n"
            "end $$")};
    }

    QString identityCatchUp(const QString& table, const QString& keyField) const override {
        const QString t = table.toLower(), k = keyField.toLower();
        return "select setval(pg_get_serial_sequence('" + t + "','" + k + "'), coalesce(max(" + k + "),0)+1, false) from " + t;
    }
    // Read committed: each statement sees what others committed before it began, so a statement
    // run after a row lock was granted sees the work of whoever held it.
    QString beginWrite() const override { return QStringLiteral("begin"); }
    QString rowLock() const override { return QStringLiteral(" for update"); }
    QString likeNoCase(const QString& expr) const override { return expr + QStringLiteral(" ilike ? escape '\\'"); }
    // Notices (an index that exists already) are no concern of the clerk's.
    QStringList sessionSettings() const override { return {QStringLiteral("set client_min_messages=warning")}; }
    QStringList databaseSettings() const override { return {}; }
    QString tableNamesQuery() const override {
        return QStringLiteral("select table_name from information_schema.tables where table_schema=current_schema()"
                              " and table_type='BASE TABLE'");
    }
    QString hasTableQuery() const override {
        return QStringLiteral("select count(*) from information_schema.tables where table_schema=current_schema()"
                              " and table_type='BASE TABLE' and lower(table_name)=lower(?)");
    }
    QString otherSessionsQuery() const override {
        return QStringLiteral("select application_name, coalesce(host(client_addr),''),"
                              " to_char(backend_start,'YYYY-MM-DD HH24:MI') from pg_stat_activity"
                              " where datname=current_database() and pid<>pg_backend_pid()"
                              " and application_name like 'cosale@%' order by backend_start");
    }
    QString hasIndexQuery() const override {
        return QStringLiteral("select count(*) from pg_indexes where schemaname=current_schema() and lower(indexname)=lower(?)");
    }
    QString hasTriggerQuery() const override {
        return QStringLiteral("select count(*) from pg_trigger g join pg_class c on c.oid=g.tgrelid"
                              " join pg_namespace n on n.oid=c.relnamespace"
                              " where n.nspname=current_schema() and not g.tgisinternal and lower(g.tgname)=lower(?)");
    }

    // Statement triggers over the statement's transition tables: one grouped upsert per statement
    // instead of one per line (a save inserts its lines several to a statement), its rows in the
    // order of the keys.
    QList<TriggerDdl> sumTriggers(const SumTable& t) const override {
        const QStringList names = rowIdentity(t);
        QStringList keys = identityOf(t, QStringLiteral("l")), groups;
        for (int i = 0; i < names.size(); ++i) {
            keys[i] += " as " + names.at(i);
            groups << QString::number(i + 1);
        }
        // The lines of a transition table with their signed contributions.
        const auto lines = [&](const QString& table, const QString& sign) -> QString {
            QStringList values = keys;
            for (const QString& s : t.sums) values << sign + "coalesce(l." + s + ",0) as " + s;
            values << sign + "1 as " + t.lines;
            return "select " + values.join(',') + " from " + table + " l";
        };
        const auto upsert = [&](const QString& source) -> QString {
            QStringList sums;
            for (const QString& s : t.sums + QStringList{t.lines}) sums << "sum(" + s + ")";
            return "  insert into " + t.table + "(" + columns(t) + ") select " + names.join(',') + "," + sums.join(',') +
                   " from (" + source + ") d group by " + groups.join(',') + " order by " + groups.join(',') + increments(t) +
                   ";\n";
        };
        const auto dropEmpty = [&]() -> QString {
            QStringList match;
            for (const QString& k : names) match << "t." + k + "=o." + k;
            return "  delete from " + t.table + " t using (select distinct " + keys.join(',') + " from old_lines l) o where t." +
                   t.lines + "=0 and " + match.join(" and ") + ";\n";
        };
        const auto function = [&](const QString& name, const QString& body) -> QString {
            return "create or replace function " + name + "() returns trigger language plpgsql as $$\nbegin\n" + body +
                   "  return null;\nend $$";
        };
        const QString ins = t.table + "_ins", del = t.table + "_del", upd = t.table + "_upd";
        const QString each = " for each statement execute function ";
        QList<TriggerDdl> out;
        out.append(TriggerDdl{ins, QStringList{function(ins, upsert(lines("new_lines", ""))),
                                               "create trigger " + ins + " after insert on " + t.ledger +
                                                   " referencing new table as new_lines" + each + ins + "()"}});
        out.append(TriggerDdl{del, QStringList{function(del, upsert(lines("old_lines", "-")) + dropEmpty()),
                                               "create trigger " + del + " after delete on " + t.ledger +
                                                   " referencing old table as old_lines" + each + del + "()"}});
        out.append(TriggerDdl{upd, QStringList{function(upd, upsert(lines("old_lines", "-") + " union all " + lines("new_lines", "")) +
                                                                 dropEmpty()),
                                               "create trigger " + upd + " after update on " + t.ledger +
                                                   " referencing old table as old_lines new table as new_lines" + each + upd + "()"}});
        return out;
    }
    QString dropTrigger(const QString& name, const QString& table) const override {
        return "drop trigger " + name + " on " + table;
    }
    QString lockAgainstWriters(const QString& table) const override {
        return "lock table " + table + " in share row exclusive mode";
    }
};

} // namespace

const SqlDialect& SqlDialect::of(SqlEngine engine) {
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    return engine == SqlEngine::PostgreSQL ? static_cast<const SqlDialect&>(postgres) : sqlite;
}

// Kept beside the dialects: the engines keep this number in their own catalogues.
qint64 HighestIssuedKey(TfrmData& data, const QString& table, const QString& keyField) {
    if (data.engine() == SqlEngine::SQLite) {
        if (!data.hasTable(QStringLiteral("sqlite_sequence"))) return 0;
        return data.scalar(QStringLiteral("select seq from sqlite_sequence where lower(name)=lower(?)"), {table}).toLongLong();
    }
    const QVariant seq = data.scalar(QStringLiteral("select pg_get_serial_sequence(?, ?)"), {table.toLower(), keyField.toLower()});
    if (seq.isNull() || seq.toString().isEmpty()) return 0;
    // The sequence's name comes from the engine's catalogue, not from input.
    return data.scalar("select case when is_called then last_value else 0 end from " + seq.toString()).toLongLong();
}
