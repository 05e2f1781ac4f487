#include "print/dataset.h"

#include "data/dberror.h"
#include "data/frmdata.h"

#include <QFile>
#include <QSqlRecord>
#include <QStringDecoder>

int Dataset::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString Dataset::displayText(int field) const { return fieldText(value(field)); }

MemoryDataset::MemoryDataset(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

QVariant MemoryDataset::value(int field) const {
    if (m_pos < 0 || m_pos >= m_rows.size()) return QVariant();
    const QVariantList& row = m_rows[m_pos];
    return field >= 0 && field < row.size() ? row[field] : QVariant();
}

Dataset::FieldKind MemoryDataset::kind(int field) const {
    if (field < 0 || field >= m_fields.size()) return FieldKind::Other;
    if (m_kinds.size() != m_fields.size()) m_kinds = QList<int>(m_fields.size(), -1);
    if (m_kinds[field] >= 0) return FieldKind(m_kinds[field]);
    // SQLite types values, not columns: the first value that is not null decides.
    QVariant v;
    for (const QVariantList& row : m_rows)
        if (field < row.size() && !row[field].isNull()) {
            v = row[field];
            break;
        }
    FieldKind k = FieldKind::Text;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        k = FieldKind::Number;
        break;
    case QMetaType::QByteArray:
        k = FieldKind::Blob;
        break;
    case QMetaType::QString:
        k = FieldKind::Text;
        break;
    default:
        k = v.isNull() ? FieldKind::Text : FieldKind::Other;
    }
    m_kinds[field] = int(k);
    return k;
}

namespace {
QStringList recordFields(const QSqlRecord& rec) {
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) names.append(rec.fieldName(i));
    return names;
}
}  // namespace

SqlDataset::SqlDataset(TfrmData& data, const QString& sql, const QVariantList& binds) : MemoryDataset({}, {}) {
    QSqlQuery q = data.exec(sql, binds);
    m_fields = recordFields(q.record());
    while (q.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i) row.append(q.value(i));
        m_rows.append(row);
    }
}


namespace {
// Data that would print wrong without a word (a cell cut at a NUL byte, "?" for bytes that are no
// UTF-8) is refused with the line to look at. A byte sequence never spans a line break, so each
// line can be checked on its own.
QString decodeCsvText(const QString& path, const QByteArray& bytes) {
    qsizetype line = 1;
    for (qsizetype start = 0; start < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        const QByteArrayView text(bytes.constData() + start, end - start);
        if (text.contains('\0'))
            throw AppError(QStringLiteral("数据文件 %1 第 %2 行含有空字符（NUL），不是文本数据。").arg(path).arg(line));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(text);
        if (utf8.hasError())
            throw AppError(QStringLiteral("数据文件 %1 第 %2 行不是有效的 UTF-8 文本。").arg(path).arg(line));
        start = end + 1;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}
} // namespace

std::unique_ptr<MemoryDataset> ReadCsvDataset(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("无法读取数据文件 %1").arg(path));
    const QString text = decodeCsvText(path, f.readAll());
    qsizetype openQuote = 0;
    QList<QStringList> rows = ParseCsv(text, false, &openQuote);
    if (openQuote)
        throw AppError(QStringLiteral("数据文件 %1 第 %2 行的引号没有配对（从这里到文件末尾都会成为一个字段）。").arg(path).arg(openQuote));
    if (rows.isEmpty()) throw AppError(QStringLiteral("数据文件 %1 没有标题行").arg(path));
    const QStringList header = rows.takeFirst();
    QList<QVariantList> data;
    for (const QStringList& r : rows) {
        QVariantList row;
        for (int i = 0; i < header.size(); ++i) row.append(i < r.size() ? QVariant(r[i]) : QVariant(QString()));
        data.append(row);
    }
    return std::make_unique<MemoryDataset>(header, data);
}
