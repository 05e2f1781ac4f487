#include "common/billno.h"

#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"

#include <QSqlQuery>

namespace {
qlonglong parseCounter(const QString& counter, const QString& text) {
    if (text.isEmpty()) return 0;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < 0)
        throw AppError(QStringLiteral("单据编号计数器【%1】的值“%2”不是整数，请在系统设置中重置单据编号。").arg(counter, text));
    return v;
}

// The counter's row read (and locked with `lock`); false when there is none.
bool readCounter(TfrmData& data, const QString& counter, const QString& lock, qlonglong* value) {
    QSqlQuery q = data.exec("select fparameter from pisysparameter where FName=?" + lock, {counter});
    if (!q.next()) return false;
    *value = parseCounter(counter, fieldText(q.value(0)).trimmed());
    return true;
}
} // namespace

qlonglong BillCounterValue(TfrmData& data, const QString& counter) {
    qlonglong v = 0;
    readCounter(data, counter, QString(), &v);
    return v;
}

qlonglong LockBillCounter(TfrmData& data, const QString& counter) {
    const SqlDialect& d = data.dialect();
    qlonglong v = 0;
    if (readCounter(data, counter, d.rowLock(), &v) || d.nameLock().isEmpty()) return v;
    // A missing row locks nothing, and two saves would take the same numbers: the first to lock
    // the counter's name makes the row, the other waits for that and then locks the row.
    data.exec(d.nameLock(), {counter});
    if (!readCounter(data, counter, d.rowLock(), &v)) {
        SetBillCounter(data, counter, 0);
        readCounter(data, counter, d.rowLock(), &v);
    }
    return v;
}

namespace {
const QString* prefixOf(const TSysParas& paras, const QString& counter) {
    for (const BillCounter& c : kBillCounters)
        if (counter == QString::fromUtf8(c.counter)) return &(paras.*(c.prefix));
    return nullptr;
}
} // namespace

QString FormatBillNo(const TSysParas& paras, const QString& counter, qlonglong value, int width) {
    const QString* prefix = prefixOf(paras, counter);
    if (!prefix) return QString();
    const QString s = QString::number(value);
    const QString pad = s.size() < width ? QString(width - s.size(), QLatin1Char('0')) : QString();
    return *prefix + pad + s;
}

QString NextBillNo(TfrmData& data, const TSysParas& paras, const QString& counter, int width) {
    if (!prefixOf(paras, counter)) return QString();
    return FormatBillNo(paras, counter, BillCounterValue(data, counter) + 1, width);
}

QString NextBillNo(const QString& counter, int width) { return NextBillNo(frmData(), SysParas(), counter, width); }

void AdvanceBillCounter(TfrmData& data, const QString& counter) {
    SetBillCounter(data, counter, BillCounterValue(data, counter) + 1);
}

void SetBillCounter(TfrmData& data, const QString& counter, qlonglong v) {
    QSqlQuery q = data.exec("update pisysparameter set fparameter=? where FName=?", {QString::number(v), counter});
    // A counter row that has gone missing would never advance, and every new document would get
    // the same number: put the row back instead.
    if (q.numRowsAffected() == 0) {
        const QString id = data.GetMaxPlusOne("pisysparameter", "fitemid");
        data.exec("insert into pisysparameter(fitemid,fname,fparameter,fhide,findex)values(?,?,?,0,?)",
                  {id.toInt(), counter, QString::number(v), id.toInt()});
    }
}

void AdvanceBillCounter(const QString& counter) { AdvanceBillCounter(frmData(), counter); }
