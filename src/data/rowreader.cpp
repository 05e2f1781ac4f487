/*
 * Chooses one of three readers when a RowReader is made: a prepared SQLite statement stepped
 * directly when Qt's driver holds a sqlite3 handle, a whole libpq result when the PostgreSQL
 * connection is free, and otherwise a QSqlQuery run through exec(). All three answer the same
 * per-cell questions through Impl, and RowReader only forwards each call to the one it holds. The
 * SQLite and libpq readers turn repeated texts and integers of a column into one shared QString
 * through small per-column caches. A cell may be read only after next() has returned true for its
 * row.
 */
#include "data/rowreader.h"

#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/pghandle.h"
#include "data/vectorstate.h"

#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>
#include <cstdlib>
#include <sqlite3.h>

// The questions every reader answers; k runs from 0 to columnCount() - 1 and refers to the row the
// last successful next() reached.
struct RowReader::Impl {
    virtual ~Impl() = default;
    virtual int columnCount() const = 0;
    virtual bool next() = 0;
    virtual bool isNull(int k) const = 0;
    virtual bool isNumber(int k) const = 0;
    virtual double number(int k) const = 0;
    virtual qint64 integer(int k) const = 0;
    virtual QString text(int k) const = 0;
};

namespace {

// Gives the engine's own pointer only when the driver's handle is typed sqlite3*; a closed
// database or any other driver gives null, and the constructor then tries PostgreSQL.
sqlite3* sqliteHandle(TfrmData& data) {
    const QSqlDatabase db = data.database();
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A value exec() would bind as NULL: no value, or a null string, byte array, date or time.
bool bindsNull(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return v.toTime().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    default: return false;
    }
}

// A column's recent texts, as bytes and as the strings made of them: a list repeats a bill's
// header, a unit, a product name on row after row, and those rows then share one string instead
// of each making its own.
struct RecentTexts {
    struct Seen {
        std::string bytes;
        QString text;
    };
    // Eight slots, reused in turn: a ninth different text overwrites the oldest, so a value is
    // found again only while it is among the column's last eight different texts.
    static constexpr int kRecent = 8;
    std::array<Seen, kRecent> recent;
    int next = 0;
    QString text(const char* p, size_t n) {
        // A hit needs the same length and the same bytes; a slot never filled has a null text and
        // is skipped, so it cannot answer for an empty text.
        for (const Seen& seen : recent)
            if (seen.bytes.size() == n && !seen.text.isNull() && std::memcmp(seen.bytes.data(), p, n) == 0)
                return seen.text;
        // On a miss the slot at next is overwritten and next moves on modulo 8: after slots 0 to 7
        // have been filled, next is 0 again and the oldest entry goes.
        Seen& slot = recent[size_t(next)];
        next = (next + 1) % kRecent;
        slot.bytes.assign(p, n);
        slot.text = QString::fromUtf8(p, qsizetype(n));
        return slot.text;
    }
};

} // namespace

// Steps a prepared SQLite statement; each cell is read from the statement's current row, so a
// value is only good until the next step.
struct RowReader::Engine : RowReader::Impl {
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    QString sql;
    // Each column's recent texts (RecentTexts); integers (a bill's number on each of its lines)
    // likewise.
    struct Column {
        RecentTexts recent;
        bool hasInteger = false;
        qint64 integer = 0;
        QString integerText;
    };
    // Mutable because text() is const yet fills the per-column caches.
    mutable std::vector<Column> columns;
    // Each column's type in the current row, asked of the engine once: a cell is asked whether it
    // is empty, whether it is a number and then for its text, and each asking costs a call into
    // the engine. The engine's answer is also only sure before any conversion of the value.
    mutable std::vector<int> types;
    // -1 marks a column not yet asked in the current row; next() puts every column back to -1
    // after each step.
    int type(int k) const {
        int& t = types[size_t(k)];
        if (t < 0) t = sqlite3_column_type(st, k);
        return t;
    }

    // Prepares the statement, then binds the values in order at 1-based positions (binds[0] goes
    // to the first mark). The caches are sized from the prepared statement's result columns.
    Engine(sqlite3* db, const QString& sql, const QVariantList& binds) : db(db), sql(sql) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) fail();
        // Preparing a text that holds no statement (only blanks or comments) succeeds with a null
        // statement; that case is refused here instead of being stepped.
        if (!st) throw DbError(QStringLiteral("空的语句。"), sql);
        for (int i = 0; i < binds.size(); ++i) bind(i + 1, binds.at(i));
        columns.resize(size_t(sqlite3_column_count(st)));
        types.assign(columns.size(), -1);
    }
    ~Engine() override { sqlite3_finalize(st); }

    // sqlite3_errmsg reports the connection's latest failure, so this must be called straight
    // after the failing call, before another call on db replaces the message.
    [[noreturn]] void fail() const { throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sql); }

    // Bound the way exec() binds: null-binding values first, then by type. Int and Bool go as
    // 32-bit integers; UInt and LongLong as 64-bit, so a UInt of 3000000000 keeps its value.
    // Date-times go as ISO text with milliseconds, times as hh:mm:ss.zzz, anything else (dates
    // included) as QVariant's own text. SQLITE_TRANSIENT makes SQLite copy the bytes, so the
    // temporaries may go right after the call.
    void bind(int at, const QVariant& v) {
        int rc;
        if (bindsNull(v)) {
            rc = sqlite3_bind_null(st, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool: rc = sqlite3_bind_int(st, at, v.toInt()); break;
            case QMetaType::Double: rc = sqlite3_bind_double(st, at, v.toDouble()); break;
            case QMetaType::UInt:
            case QMetaType::LongLong: rc = sqlite3_bind_int64(st, at, v.toLongLong()); break;
            case QMetaType::QDateTime: bindText(at, v.toDateTime().toString(Qt::ISODateWithMs), rc); break;
            case QMetaType::QTime: bindText(at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")), rc); break;
            default: bindText(at, v.toString(), rc); break;
            }
        }
        if (rc != SQLITE_OK) fail();
    }
    // The length is given in bytes of UTF-16: a 5-character text passes 10.
    void bindText(int at, const QString& text, int& rc) {
        rc = sqlite3_bind_text16(st, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }

    int columnCount() const override { return sqlite3_column_count(st); }
    // The cached types are reset whatever the step returned, so no column type carries over from
    // the previous row; a step that neither gives a row nor finishes throws with the engine's
    // message.
    bool next() override {
        ClearUpperVectorState();
        const int rc = sqlite3_step(st);
        std::fill(types.begin(), types.end(), -1);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail();
    }
    bool isNull(int k) const override { return type(k) == SQLITE_NULL; }
    // Only a value stored as integer or real counts; a text such as '12' is stored as TEXT and is
    // not a number here.
    bool isNumber(int k) const override {
        const int t = type(k);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    }
    // Converts whatever is stored; a NULL reads as 0.
    double number(int k) const override { return sqlite3_column_double(st, k); }
    qint64 integer(int k) const override { return sqlite3_column_int64(st, k); }
    QString text(int k) const override {
        switch (type(k)) {
        case SQLITE_NULL: return QString();
        // The column's last integer and its text are kept: the values 1001, 1001, 1002 on three
        // rows make only two strings. The type was asked before this conversion, as the types
        // field requires.
        case SQLITE_INTEGER: {
            Column& c = columns[size_t(k)];
            const qint64 v = sqlite3_column_int64(st, k);
            if (!c.hasInteger || c.integer != v) {
                c.hasInteger = true;
                c.integer = v;
                c.integerText = QString::number(v);
            }
            return c.integerText;
        }
        case SQLITE_FLOAT: return RealFieldText(sqlite3_column_double(st, k));
        // TEXT and BLOB both go through the recent-texts cache as UTF-8 bytes; the text is fetched
        // before the byte count so that the count is the length of that UTF-8 form.
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
            const size_t n = size_t(sqlite3_column_bytes(st, k));
            return columns[size_t(k)].recent.text(p, n);
        }
        }
    }
};

namespace {

// A null answer sends the constructor to the QSqlQuery reader.
PGconn* postgresHandle(TfrmData& data) {
    PGconn* conn = PostgresHandle(data);
    // A query of Qt's driver still delivering its rows owns the connection until it is done.
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) == PQTRANS_ACTIVE) return nullptr;
    return conn;
}

// The statement with ? and :name marks as PostgreSQL's $1, $2 ... (a :name used twice is one
// value, as on SQLite); quoted texts, quoted names and :: casts stay as they are.
QByteArray numberedPlaceholders(const QString& sql) {
    // Numbers marks from 1 in the order they appear. For "a=:x and b=? and c=:x", :x takes $1, ?
    // takes $2, and the second :x reuses $1, giving "a=$1 and b=$2 and c=$1".
    QString out;
    out.reserve(sql.size() + 16);
    QHash<QString, int> numbers;
    int next = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A quote copies everything up to its matching quote unchanged, and an unclosed quote
        // copies the rest. A doubled quote as in 'it''s' ends the first run at the inner quote and
        // starts a second at the next, so the text comes out the same.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++next);
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
            out += QLatin1String("::");
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_'))) ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!numbers.contains(name)) numbers.insert(name, ++next);
            out += QLatin1Char('$') + QString::number(numbers.value(name));
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

// PostgreSQL's type numbers of the columns a list reads as numbers.
enum : Oid { kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700 };

} // namespace

// The whole result of the statement in one answer of the server (text format), read value by
// value without QVariant. Measured against libpq's single-row mode and a cursor fetching in
// blocks (bench_pgreader): one answer costs the least time; a list keeps all its rows in the grid
// anyway.
struct RowReader::Postgres : RowReader::Impl {
    // row starts at -1, before the first row, and next() moves it on.
    PGresult* res = nullptr;
    int row = -1;
    int rows = 0;
    int cols = 0;
    enum Kind : unsigned char { Text, Integer, Real, Boolean };
    std::vector<Kind> kinds;
    mutable std::vector<RecentTexts> recent;

    // Each non-null value becomes text in its own QByteArray, kept in values until the call
    // returns; values is sized before the loop and never grows. A null value leaves its pointer
    // null, which libpq sends as NULL. Byte arrays go in binary (format 1) with their length;
    // doubles with 17 significant digits so the server reads back the same double, e.g. 0.1 as
    // "0.10000000000000001"; bools as "1" or "0".
    Postgres(TfrmData& data, PGconn* conn, const QString& sql, const QVariantList& binds) {
        const QByteArray text = numberedPlaceholders(sql);
        std::vector<QByteArray> values(size_t(binds.size()));
        std::vector<const char*> pointers(size_t(binds.size()), nullptr);
        std::vector<int> lengths(size_t(binds.size()), 0), formats(size_t(binds.size()), 0);
        for (int i = 0; i < binds.size(); ++i) {
            const QVariant& v = binds.at(i);
            if (bindsNull(v)) continue;
            QByteArray& b = values[size_t(i)];
            switch (v.typeId()) {
            case QMetaType::QByteArray: b = v.toByteArray(); formats[size_t(i)] = 1; break;
            case QMetaType::Bool: b = v.toBool() ? "1" : "0"; break;
            case QMetaType::Double:
            case QMetaType::Float: b = QByteArray::number(v.toDouble(), 'g', 17); break;
            case QMetaType::QDateTime: b = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8(); break;
            case QMetaType::QDate: b = v.toDate().toString(Qt::ISODate).toUtf8(); break;
            case QMetaType::QTime: b = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8(); break;
            default: b = v.toString().toUtf8(); break;
            }
            pointers[size_t(i)] = b.constData();
            lengths[size_t(i)] = int(b.size());
        }
        // Types are left to the server, which reads each value by where it stands, as Qt's
        // driver has it do.
        res = PQexecParams(conn, text.constData(), int(binds.size()), nullptr, pointers.data(), lengths.data(),
                           formats.data(), 0);
        const ExecStatusType status = PQresultStatus(res);
        // COMMAND_OK lets a statement without rows through with zero rows and columns. Any other
        // status frees the result, lets data check whether the connection was lost, and throws the
        // server's message; a null result takes the connection's message instead.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QString reason = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
            PQclear(res);
            res = nullptr;
            data.checkConnectionLost(sql, reason);
            throw DbError(reason, sql);
        }
        rows = PQntuples(res);
        cols = PQnfields(res);
        kinds.resize(size_t(cols));
        recent.resize(size_t(cols));
        // Each column's kind comes from its type number: int2, int4, int8 and oid read as Integer;
        // float4, float8 and numeric as Real; bool as Boolean; every other type as Text.
        for (int k = 0; k < cols; ++k) {
            switch (PQftype(res, k)) {
            case kInt2:
            case kInt4:
            case kInt8:
            case kOid: kinds[size_t(k)] = Integer; break;
            case kFloat4:
            case kFloat8:
            case kNumeric: kinds[size_t(k)] = Real; break;
            case kBool: kinds[size_t(k)] = Boolean; break;
            default: kinds[size_t(k)] = Text; break;
            }
        }
    }
    ~Postgres() override { PQclear(res); }

    int columnCount() const override { return cols; }
    // Walks the rows already held in res; at the end row is pinned at rows, so further calls keep
    // returning false.
    bool next() override {
        if (row + 1 >= rows) {
            row = rows;
            return false;
        }
        ++row;
        return true;
    }
    bool isNull(int k) const override { return PQgetisnull(res, row, k); }
    // A NULL in a numeric column is not a number.
    bool isNumber(int k) const override {
        const Kind t = kinds[size_t(k)];
        return (t == Integer || t == Real) && !PQgetisnull(res, row, k);
    }
    double number(int k) const override {
        if (PQgetisnull(res, row, k)) return 0;
        // Parses the cell's text; numeric '12.50' gives 12.5, and a text without a leading number
        // gives 0.
        return std::strtod(PQgetvalue(res, row, k), nullptr);
    }
    qint64 integer(int k) const override {
        if (PQgetisnull(res, row, k)) return 0;
        // Integer columns are parsed as base-10 integers; any other column through strtod and then
        // truncated toward zero, so '2.9' gives 2 and '-2.9' gives -2.
        if (kinds[size_t(k)] == Integer) return std::strtoll(PQgetvalue(res, row, k), nullptr, 10);
        return qint64(std::strtod(PQgetvalue(res, row, k), nullptr));
    }
    QString text(int k) const override {
        if (PQgetisnull(res, row, k)) return QString();
        const char* p = PQgetvalue(res, row, k);
        switch (kinds[size_t(k)]) {
        case Real: return RealFieldText(std::strtod(p, nullptr));
        // The text form of a bool is 't' or 'f', shown as the words true and false.
        case Boolean: return *p == 't' ? QStringLiteral("true") : QStringLiteral("false");
        // Text and Integer columns both go through the recent-texts cache, with the cell's length
        // from libpq.
        default: return recent[size_t(k)].text(p, size_t(PQgetlength(res, row, k)));
        }
    }
};

// Reads through QSqlQuery, so each value passes through a QVariant; a cell counts as a number when
// the driver delivered one of the numeric QVariant types and it is not null.
struct RowReader::Generic : RowReader::Impl {
    QSqlQuery q;
    explicit Generic(QSqlQuery&& q) : q(std::move(q)) {}

    int columnCount() const override { return q.record().count(); }
    bool next() override { return q.next(); }
    bool isNull(int k) const override { return q.isNull(k); }
    bool isNumber(int k) const override {
        switch (q.value(k).typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::ULongLong:
        case QMetaType::UInt: return !q.isNull(k);
        default: return false;
        }
    }
    double number(int k) const override { return q.value(k).toDouble(); }
    qint64 integer(int k) const override { return q.value(k).toLongLong(); }
    QString text(int k) const override { return fieldText(q.value(k)); }
};

// SQLite is checked first, without any reconnecting; only otherwise does reconnectIfLost run,
// before the libpq handle is taken. The QSqlQuery path does not add to m_statements here, as its
// statement goes through data.exec().
RowReader::RowReader(TfrmData& data, const QString& sql, const QVariantList& binds) {
    if (sqlite3* h = sqliteHandle(data)) {
        ++data.m_statements;
        d = std::make_unique<Engine>(h, sql, binds);
        return;
    }
    data.reconnectIfLost();
    if (PGconn* conn = postgresHandle(data)) {
        ++data.m_statements;
        ClearUpperVectorState();
        d = std::make_unique<Postgres>(data, conn, sql, binds);
    } else {
        d = std::make_unique<Generic>(data.exec(sql, binds));
    }
}

// Defined here, where Impl is complete, because the unique_ptr must be able to delete it.
RowReader::~RowReader() = default;
int RowReader::columnCount() const { return d->columnCount(); }
bool RowReader::next() { return d->next(); }
bool RowReader::isNull(int k) const { return d->isNull(k); }
bool RowReader::isNumber(int k) const { return d->isNumber(k); }
double RowReader::number(int k) const { return d->number(k); }
qint64 RowReader::integer(int k) const { return d->integer(k); }
QString RowReader::text(int k) const { return d->text(k); }
