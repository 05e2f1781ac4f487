#include "products/sheetreader.h"

#include "common/csv.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "products/xlsprotocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace {
QString tooBig(qint64 rows, int maxRows) {
    return QStringLiteral("工作表有 %1 行，超过一次导入的上限 %2 行，请把它分成几个文件后再导入。").arg(rows).arg(maxRows);
}

QString tooWide() {
    return QStringLiteral("工作表的数据超过 %1 列，不像产品表（产品名称 | 型号 | 规格 | 计量单位），请删去多余的列后再导入。")
        .arg(kMaxImportColumns);
}

AppError notReadable(const QString& file, const QString& why) {
    return AppError(QStringLiteral("无法读取文件“%1”：%2").arg(QFileInfo(file).fileName(), why));
}

SheetFormat detectFormat(const QString& fileName) {
    QFile f(fileName);
    if (!f.exists()) throw notReadable(fileName, QStringLiteral("文件不存在，可能已被删除或移走。"));
    if (!f.open(QIODevice::ReadOnly)) throw notReadable(fileName, QStringLiteral("文件无法打开，请检查它是否被其他程序占用。"));
    const QByteArray head = f.read(8);
    if (head.isEmpty()) throw notReadable(fileName, QStringLiteral("文件是空的。"));
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == ole) {
        // A password-protected .xlsx is an OLE2 container too; FreeXL tells the two apart below.
        return SheetFormat::Xls;
    }
    if (head.startsWith("PK\x03\x04")) return SheetFormat::Xlsx;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("csv")) return SheetFormat::Csv;
    throw notReadable(fileName, QStringLiteral("它不是EXCEL工作簿（.xls、.xlsx）或CSV文件。"));
}

// Cells as the file holds them. Only columns that hold a cell become columns of the result, so
// the work follows the cells present, not the widest address in the file (one cell in column XFD
// must not make every row 16,384 cells wide).
class SparseSheet {
public:
    explicit SparseSheet(int maxRows) : m_maxRows(maxRows) {}

    // An empty cell (one that only carries a format) is no data and takes no column.
    void put(qint64 row, qint64 col, QString text) {
        if (row < 0 || col < 0 || col > 16383 || text.isEmpty()) return;
        if (row >= m_maxRows) throw AppError(tooBig(row + 1, m_maxRows));
        if (m_rows.size() <= size_t(row)) m_rows.resize(size_t(row) + 1);
        if (m_columns.insert(int(col)).second && int(m_columns.size()) > kMaxImportColumns)
            throw AppError(tooWide());
        m_rows[size_t(row)].emplace_back(int(col), std::move(text));
    }
    void reserveRows(qint64 rows) { m_rows.reserve(size_t(std::clamp<qint64>(rows, 0, m_maxRows))); }

    SheetRows take() {
        std::map<int, int> place;
        for (int c : m_columns) place.emplace(c, int(place.size()));
        SheetRows out;
        out.reserve(m_rows.size());
        for (auto& cells : m_rows) {
            int width = 0;
            for (const auto& [c, text] : cells) width = std::max(width, place[c] + 1);
            QStringList row(width);
            for (auto& [c, text] : cells) row[place[c]] = std::move(text);  // a repeated address: the last wins
            out.push_back(std::move(row));
        }
        return out;
    }

private:
    int m_maxRows;
    std::vector<std::vector<std::pair<int, QString>>> m_rows;
    std::set<int> m_columns;
};

QString numberText(double d) { return QString::number(d, 'g', 15); }

// ---- .xls ----
// FreeXL runs in the helper cosale-xls (see products/xlsprotocol.h): a crafted file has been seen
// to make the library read past a buffer of its own while opening it, and the next such fault must
// not reach the program's memory. What the helper writes is checked like any file.

// The helper beside the program, else the one of the build (tests and benchmarks live elsewhere).
QString xlsHelper() {
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/cosale-xls");
        if (QFileInfo(beside).isExecutable()) return beside;
    }
    return QStringLiteral(COSALE_XLS_HELPER);
}

// What the helper said; any shortfall is damage.
class HelperOutput {
public:
    explicit HelperOutput(const QByteArray& b) : m_b(b) {}
    bool atEnd() const { return m_pos >= m_b.size(); }
    template <typename T> T get() {
        need(sizeof(T));
        T v;
        std::memcpy(&v, m_b.constData() + m_pos, sizeof(T));
        m_pos += qsizetype(sizeof(T));
        return v;
    }
    QString text() {
        const quint32 n = get<quint32>();
        need(n);
        const QString t = QString::fromUtf8(m_b.constData() + m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return t;
    }

private:
    void need(quint64 n) const {
        if (n > quint64(m_b.size() - m_pos)) throw std::out_of_range("helper output");
    }
    const QByteArray& m_b;
    qsizetype m_pos = 0;
};

struct XlsContent {
    QStringList names;
    SheetRows rows;
};

// Most output one read may give: beyond any sheet the import can take.
constexpr qsizetype kMaxHelperOutput = qsizetype(512) << 20;
// Time the helper may go without a word before it counts as hung.
constexpr int kHelperQuietMs = 60000;

QByteArray runXlsHelper(const QString& fileName, const QStringList& args) {
    const AppError damaged = notReadable(fileName, QStringLiteral("文件已损坏或不是有效的EXCEL文件（读取时出错）。"));
    QProcess p;
    // The library's complaints, or a sanitizer's report on it, are not a message for the user.
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(xlsHelper(), QStringList{fileName} + args, QIODevice::ReadOnly);
    if (!p.waitForStarted())
        throw notReadable(fileName, QStringLiteral("读取.xls文件的辅助程序 %1 无法启动。").arg(xlsHelper()));
    QByteArray out;
    while (p.waitForReadyRead(kHelperQuietMs)) {
        out += p.readAllStandardOutput();
        if (out.size() > kMaxHelperOutput) {
            p.kill();
            p.waitForFinished();
            throw notReadable(fileName, QStringLiteral("工作表内容太多。"));
        }
    }
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(kHelperQuietMs)) {
        p.kill();
        p.waitForFinished();
        throw damaged;
    }
    out += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) throw damaged;
    return out;
}

[[noreturn]] void throwXlsFailure(const QString& fileName, const QString& sheet, int maxRows, qint32 code, quint32 detail) {
    using namespace XlsProtocol;
    switch (code) {
    case kEncrypted:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        throw notReadable(fileName, QStringLiteral("工作簿设置了打开密码（加密），请在EXCEL中取消密码后另存再导入。"));
    case FREEXL_INSUFFICIENT_MEMORY: throw notReadable(fileName, QStringLiteral("文件太大，内存不足。"));
    case kNoSuchSheet: throw notReadable(fileName, QStringLiteral("找不到工作表【%1】。").arg(sheet));
    case kSheetUnreadable: throw notReadable(fileName, QStringLiteral("工作表【%1】无法读取。").arg(sheet));
    case kTooManyRows: throw AppError(tooBig(detail, maxRows));
    case kCellUnreadable:
        throw notReadable(fileName, QStringLiteral("第 %1 行的单元格无法读取，文件可能已损坏。").arg(qint64(detail) + 1));
    default: throw notReadable(fileName, QStringLiteral("文件已损坏或不是有效的EXCEL文件（错误 %1）。").arg(code));
    }
}

// Reads the helper's records; `sheet` names the sheet whose cells were asked for.
XlsContent decodeXls(const QString& fileName, const QByteArray& bytes, const QString& sheet, int maxRows) {
    XlsContent c;
    SparseSheet cells(maxRows);
    HelperOutput in(bytes);
    try {
        for (;;) {
            const char tag = in.get<char>();
            if (tag == 'Z') break;
            switch (tag) {
            case 'S': c.names << in.text(); break;
            case 'D': {
                const quint32 rows = in.get<quint32>();
                in.get<quint32>();
                if (rows > quint32(maxRows)) throw AppError(tooBig(rows, maxRows));
                cells.reserveRows(rows);
                break;
            }
            case 'I':
            case 'F':
            case 'T': {
                const quint32 r = in.get<quint32>(), col = in.get<quint32>();
                QString value = tag == 'I'   ? QString::number(in.get<qint32>())
                                : tag == 'F' ? numberText(in.get<double>())
                                             : in.text();
                cells.put(r, col, std::move(value));
                break;
            }
            case 'E': {
                const qint32 code = in.get<qint32>();
                throwXlsFailure(fileName, sheet, maxRows, code, in.get<quint32>());
            }
            default: throw std::out_of_range("helper output");
            }
        }
        if (!in.atEnd()) throw std::out_of_range("helper output");
    } catch (const std::out_of_range&) {
        throw notReadable(fileName, QStringLiteral("文件已损坏或不是有效的EXCEL文件（读取时出错）。"));
    }
    if (c.names.isEmpty()) throw notReadable(fileName, QStringLiteral("工作簿中没有工作表。"));
    c.rows = cells.take();
    return c;
}

QStringList xlsSheetNames(const QString& fileName) {
    return decodeXls(fileName, runXlsHelper(fileName, {}), QString(), kMaxImportRows).names;
}

SheetRows xlsSheet(const QString& fileName, const QString& sheet, int maxRows) {
    const QByteArray out = runXlsHelper(fileName, {sheet, QString::number(maxRows)});
    return decodeXls(fileName, out, sheet, maxRows).rows;
}

// ---- .xlsx ----
struct Zip {
    zip_t* z = nullptr;
    ~Zip() {
        if (z) zip_discard(z);
    }
};

void openZip(const QString& fileName, Zip& zip) {
    int err = 0;
    zip.z = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &err);
    if (!zip.z) throw notReadable(fileName, QStringLiteral("文件已损坏或不是有效的EXCEL工作簿。"));
}

bool zipEntry(const QString& fileName, Zip& zip, const QString& entry, QByteArray* data) {
    zip_stat_t st;
    const QByteArray name = entry.toUtf8();
    if (zip_stat(zip.z, name.constData(), 0, &st) != 0) return false;
    if (st.size > 512u * 1024u * 1024u) throw notReadable(fileName, QStringLiteral("工作簿太大。"));
    zip_file_t* f = zip_fopen(zip.z, name.constData(), 0);
    if (!f) throw notReadable(fileName, QStringLiteral("文件已损坏或不是有效的EXCEL工作簿。"));
    data->resize(qsizetype(st.size));
    const zip_int64_t n = zip_fread(f, data->data(), st.size);
    zip_fclose(f);
    if (n != zip_int64_t(st.size)) throw notReadable(fileName, QStringLiteral("文件已损坏（压缩内容无法读出）。"));
    return true;
}

struct XlsxSheet {
    QString name, path;
};

QList<XlsxSheet> xlsxSheets(const QString& fileName, Zip& zip) {
    QByteArray wb, rels;
    if (!zipEntry(fileName, zip, QStringLiteral("xl/workbook.xml"), &wb))
        throw notReadable(fileName, QStringLiteral("它不是EXCEL工作簿（缺少工作簿内容）。"));
    zipEntry(fileName, zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &rels);
    QHash<QString, QString> targets;
    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
            targets.insert(r.attributes().value("Id").toString(), r.attributes().value("Target").toString());
    }
    QList<XlsxSheet> sheets;
    QXmlStreamReader x(wb);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet")) {
            XlsxSheet s;
            s.name = x.attributes().value("name").toString();
            QString rid;
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == QLatin1String("id")) rid = a.value().toString();
            QString target = targets.value(rid);
            if (target.startsWith(QLatin1Char('/'))) target = target.mid(1);
            else if (!target.isEmpty()) target = QStringLiteral("xl/") + target;
            s.path = target;
            sheets << s;
        }
    }
    if (x.hasError()) throw notReadable(fileName, QStringLiteral("工作簿内容已损坏。"));
    if (sheets.isEmpty()) throw notReadable(fileName, QStringLiteral("工作簿中没有工作表。"));
    return sheets;
}

// The column of a cell reference ("B7" gives 1); -1 past the last column a sheet can have (XFD).
int columnOf(QStringView ref) {
    int c = 0;
    for (QChar ch : ref) {
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z')) break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
        if (c > 16384) return -1;
    }
    return c - 1;
}

SheetRows xlsxSheet(const QString& fileName, const QString& sheet, int maxRows) {
    Zip zip;
    openZip(fileName, zip);
    const QList<XlsxSheet> sheets = xlsxSheets(fileName, zip);
    QString path;
    for (const XlsxSheet& s : sheets)
        if (s.name == sheet) path = s.path;
    QByteArray xml;
    if (path.isEmpty() || !zipEntry(fileName, zip, path, &xml))
        throw notReadable(fileName, QStringLiteral("找不到工作表【%1】。").arg(sheet));
    QStringList shared;
    QByteArray sst;
    if (zipEntry(fileName, zip, QStringLiteral("xl/sharedStrings.xml"), &sst)) {
        QXmlStreamReader s(sst);
        QString cur;
        int depth = 0; // inside <si>; phonetic runs (<rPh>) are left out
        bool phonetic = false;
        while (!s.atEnd()) {
            s.readNext();
            if (s.isStartElement()) {
                if (s.name() == QLatin1String("si")) { cur.clear(); depth = 1; }
                else if (s.name() == QLatin1String("rPh")) phonetic = true;
                else if (s.name() == QLatin1String("t") && depth && !phonetic) cur += s.readElementText();
            } else if (s.isEndElement()) {
                if (s.name() == QLatin1String("si")) { shared << cur; depth = 0; }
                else if (s.name() == QLatin1String("rPh")) phonetic = false;
            }
        }
        if (s.hasError()) throw notReadable(fileName, QStringLiteral("工作簿内容已损坏。"));
    }
    SparseSheet out(maxRows);
    QXmlStreamReader x(xml);
    int row = -1, col = -1;
    QString type, value;
    bool inCell = false;
    auto put = [&]() {
        if (row < 0 || col < 0 || col > 16383) return;
        QString text;
        if (type == QLatin1String("s")) text = shared.value(value.toInt());
        else if (type == QLatin1String("b")) text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        else if (type.isEmpty() || type == QLatin1String("n")) {
            bool ok = false;
            const double d = value.toDouble(&ok);
            text = ok ? numberText(d) : value;
        } else text = value;
        out.put(row, col, std::move(text));
    };
    int nextRow = 0, nextCol = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("row")) {
                const int r = x.attributes().value("r").toInt();
                row = r > 0 ? r - 1 : nextRow;
                nextRow = row + 1;
                nextCol = 0;
            } else if (n == QLatin1String("c")) {
                const auto ref = x.attributes().value("r");
                col = ref.isEmpty() ? nextCol : columnOf(ref);
                nextCol = col + 1;
                type = x.attributes().value("t").toString();
                value.clear();
                inCell = true;
            } else if (inCell && (n == QLatin1String("v") || n == QLatin1String("t"))) {
                value += x.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            put();
            inCell = false;
        }
    }
    if (x.hasError()) throw notReadable(fileName, QStringLiteral("工作表内容已损坏。"));
    return out.take();
}

// ---- .csv ----
SheetRows csvSheet(const QString& fileName, int maxRows) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw notReadable(fileName, QStringLiteral("文件无法打开。"));
    if (f.size() > 256 * 1024 * 1024) throw notReadable(fileName, QStringLiteral("文件太大。"));
    const QByteArray bytes = f.readAll();
    if (bytes.contains('\0')) throw notReadable(fileName, QStringLiteral("它不是文本格式的CSV文件。"));
    const QList<QStringList> parsed = ParseCsv(DecodeCsv(bytes), true);
    SheetRows rows(parsed.begin(), parsed.end());
    if (rows.size() > size_t(maxRows)) throw AppError(tooBig(qsizetype(rows.size()), maxRows));
    return rows;
}
} // namespace

bool IsImportableFile(const QString& fileName) {
    const QString s = QFileInfo(fileName).suffix().toUpper();
    return s == QLatin1String("XLS") || s == QLatin1String("XLSX") || s == QLatin1String("CSV");
}

QStringList ReadSheetNames(const QString& fileName) {
    switch (detectFormat(fileName)) {
    case SheetFormat::Xls: return xlsSheetNames(fileName);
    case SheetFormat::Xlsx: {
        Zip zip;
        openZip(fileName, zip);
        QStringList names;
        for (const XlsxSheet& s : xlsxSheets(fileName, zip)) names << s.name;
        return names;
    }
    case SheetFormat::Csv: return {QFileInfo(fileName).completeBaseName()};
    }
    return {};
}

SheetRows ReadSheet(const QString& fileName, const QString& sheetName, int maxRows) {
    switch (detectFormat(fileName)) {
    case SheetFormat::Xls: return xlsSheet(fileName, sheetName, maxRows);
    case SheetFormat::Xlsx: return xlsxSheet(fileName, sheetName, maxRows);
    case SheetFormat::Csv: return csvSheet(fileName, maxRows);
    }
    return {};
}

QString DecodeCsv(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    return FromGbk(bytes);
}

