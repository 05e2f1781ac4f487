#include "data/rowreader.h"

#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/vectorstate.h"

#include <QDate>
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
#include <sqlite3.h>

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

} // namespace

struct RowReader::Engine : RowReader::Impl {
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    QString sql;
    // Each column's recent texts, as bytes and as the strings made of them: a list repeats a bill's
    // header, a unit, a product name on row after row, and those rows then share one string
    // instead of each making its own. Integers (a bill's number on each of its lines) likewise.
    struct Seen {
        std::string bytes;
        QString text;
    };
    static constexpr int kRecent = 8;
    struct Column {
        std::array<Seen, kRecent> recent;
        int next = 0;
        bool hasInteger = false;
        qint64 integer = 0;
        QString integerText;
    };
    mutable std::vector<Column> columns;
    // Each column's type in the current row, asked of the engine once: a cell is asked whether it
    // is empty, whether it is a number and then for its text, and each asking costs a call into
    // the engine. The engine's answer is also only sure before any conversion of the value.
    mutable std::vector<int> types;
    int type(int k) const {
        int& t = types[size_t(k)];
        if (t < 0) t = sqlite3_column_type(st, k);
        return t;
    }

    Engine(sqlite3* db, const QString& sql, const QVariantList& binds) : db(db), sql(sql) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) fail();
        if (!st) throw DbError(QStringLiteral("空的语句。"), sql);
        for (int i = 0; i < binds.size(); ++i) bind(i + 1, binds.at(i));
        columns.resize(size_t(sqlite3_column_count(st)));
        types.assign(columns.size(), -1);
    }
    ~Engine() override { sqlite3_finalize(st); }

    [[noreturn]] void fail() const { throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sql); }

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
    void bindText(int at, const QString& text, int& rc) {
        rc = sqlite3_bind_text16(st, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }

    int columnCount() const override { return sqlite3_column_count(st); }
    bool next() override {
        ClearUpperVectorState();
        const int rc = sqlite3_step(st);
        std::fill(types.begin(), types.end(), -1);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail();
    }
    bool isNull(int k) const override { return type(k) == SQLITE_NULL; }
    bool isNumber(int k) const override {
        const int t = type(k);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    }
    double number(int k) const override { return sqlite3_column_double(st, k); }
    qint64 integer(int k) const override { return sqlite3_column_int64(st, k); }
    QString text(int k) const override {
        switch (type(k)) {
        case SQLITE_NULL: return QString();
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
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
            const size_t n = size_t(sqlite3_column_bytes(st, k));
            Column& c = columns[size_t(k)];
            for (const Seen& seen : c.recent)
                if (seen.bytes.size() == n && !seen.text.isNull() && std::memcmp(seen.bytes.data(), p, n) == 0)
                    return seen.text;
            Seen& slot = c.recent[size_t(c.next)];
            c.next = (c.next + 1) % kRecent;
            slot.bytes.assign(p, n);
            slot.text = QString::fromUtf8(p, qsizetype(n));
            return slot.text;
        }
        }
    }
};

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

RowReader::RowReader(TfrmData& data, const QString& sql, const QVariantList& binds) {
    if (sqlite3* h = sqliteHandle(data)) {
        ++data.m_statements;
        d = std::make_unique<Engine>(h, sql, binds);
    } else {
        d = std::make_unique<Generic>(data.exec(sql, binds));
    }
}

RowReader::~RowReader() = default;
int RowReader::columnCount() const { return d->columnCount(); }
bool RowReader::next() { return d->next(); }
bool RowReader::isNull(int k) const { return d->isNull(k); }
bool RowReader::isNumber(int k) const { return d->isNumber(k); }
double RowReader::number(int k) const { return d->number(k); }
qint64 RowReader::integer(int k) const { return d->integer(k); }
QString RowReader::text(int k) const { return d->text(k); }
