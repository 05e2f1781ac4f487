#include "documents/documentmodel.h"

#include "common/billno.h"
#include "common/gridsetting.h"
#include "common/money.h"
#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/crosstotals.h"
#include "documents/docversion.h"
#include "documents/documentstore.h"
#include "print/dataset.h"

#include <QDate>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {
// Beyond this an amount has no capitals text and a double no longer holds its cents.
constexpr double kLargestAmount = 9999999999999.99;
// A number typed into a cell: quantities, prices, costs and margins stay far below this.
constexpr double kLargestInput = 1e10;
} // namespace

DocumentModel::DocumentModel(const DocumentKind& kind, TfrmData& data, TSysParas& paras, QObject* parent)
    : QObject(parent), m_kind(kind), m_data(data), m_paras(paras) {
    for (const DocumentHeaderField& h : kind.header) m_header.insert(FieldKey(h.field), QString());
    m_header.insert(QStringLiteral("fbillno"), QString());
    // Whatever path changes a line (a cell rule, a pick, lines brought in from another document,
    // a recount of costs) goes through the grid, so the grid tells. Load, new and save set the
    // flag back after their own changes.
    connect(&m_lines, &GridModel::dataChanged, this, [this] { m_modified = true; });
    connect(&m_lines, &GridModel::rowsMoved, this, [this] { m_modified = true; });
}

DocumentModel::~DocumentModel() = default;

QString DocumentModel::title() const {
    return QLatin1Char(' ') + m_kind.caption + (isNew() ? QStringLiteral(" - 新增") : QStringLiteral(" - 编辑"));
}

void DocumentModel::setHeader(const QString& field, const QString& text) {
    QString& slot = m_header[FieldKey(field)];
    if (slot == text) return;
    slot = text;
    m_modified = true;
}

QStringList DocumentModel::headerItems(const QString& field) const {
    for (const DocumentHeaderField& h : m_kind.header)
        if (FieldKey(h.field) == FieldKey(field)) return h.items ? h.items(*this) : QStringList();
    return {};
}

QString DocumentModel::cellTrimmed(const QString& field, int row) const { return TrimInput(cell(field, row)); }

QString DocumentModel::format(double value, DocumentMask mask) const {
    switch (mask) {
    case DocumentMask::Qty: return FormatMask(value, m_paras.QtyPrecision);
    case DocumentMask::Price: return FormatMask(value, m_paras.PricePrecision);
    case DocumentMask::Amount: return FormatDecimals(value, 2);
    case DocumentMask::None: break;
    }
    return QString::number(value, 'g', 15);
}

void DocumentModel::layOut() {
    const QStringList fields = GetGridFieldList(m_kind.table, QStringLiteral("ffieldname"), m_data).split(QLatin1Char(','));
    m_cols = DocumentColumns(m_kind, fields);
    QSqlQuery q = m_data.exec("select " + fields.join(QLatin1Char(',')) + " from " + m_kind.table + " where 1=2");
    FillGridFromQuery(m_lines, q, m_kind.table, m_data);
    for (int c = 1; c <= m_cols.count(); ++c) {
        const DocumentColumn* dc = m_cols.at(c);
        if (dc->align != GridModel::Align::Default) m_lines.setColumnAlignment(c, dc->align);
        m_lines.setColumnReadOnly(c, dc->editor == DocumentColumn::Editor::None);
    }
    if (m_kind.headerHints) {
        QSqlQuery h = m_data.exec("select FHint from picxGridsetting where ftablename=? and fhide=0 order by findex asc",
                                  {m_kind.table});
        for (int c = 1; h.next() && c <= m_cols.count(); ++c) m_lines.setHint(c, 0, fieldText(h.value(0)));
    }
}

void DocumentModel::refreshLayout() {
    if (m_cols.count() == 0) return;
    GridModel fresh;
    const QStringList fields = GetGridFieldList(m_kind.table, QStringLiteral("ffieldname"), m_data).split(QLatin1Char(','));
    QSqlQuery q = m_data.exec("select " + fields.join(QLatin1Char(',')) + " from " + m_kind.table + " where 1=2");
    FillGridFromQuery(fresh, q, m_kind.table, m_data);
    for (int c = 1; c <= m_cols.count() && c < fresh.colCount(); ++c) {
        m_lines.setCell(c, 0, fresh.cell(c, 0));
        m_lines.setColumnWidth(c, fresh.columnWidth(c));
    }
}

void DocumentModel::fillHeaderOnNew() {
    const QDate today = QDate::currentDate();
    for (const DocumentHeaderField& h : m_kind.header) {
        QString& v = m_header[FieldKey(h.field)];
        switch (h.onNew) {
        case DocumentHeaderField::OnNew::Clear: v.clear(); break;
        case DocumentHeaderField::OnNew::Keep: break;
        case DocumentHeaderField::OnNew::Today: v = today.addDays(h.daysAhead).toString(QStringLiteral("yyyy-MM-dd")); break;
        case DocumentHeaderField::OnNew::DefaultCustomer: v = m_paras.DefaultCustomer; break;
        case DocumentHeaderField::OnNew::FirstItem: {
            const QStringList items = h.items ? h.items(*this) : QStringList();
            v = items.value(0);
            break;
        }
        }
    }
}

void DocumentModel::newDocument() {
    if (m_cols.count() == 0) layOut();
    m_interId = QStringLiteral("0");
    m_version = 0;
    m_lines.setRowCountAll(1);
    m_lines.setRowCountAll(3);
    m_lines.renumberRows();
    fillHeaderOnNew();
    m_header[QStringLiteral("fbillno")] = ProposeBillNo(m_data, m_paras, m_kind);
    m_modified = false;
    Q_EMIT stateChanged();
    Q_EMIT headerChanged();
    Q_EMIT totalsChanged();
}

bool DocumentModel::load(const QString& interId) {
    if (m_cols.count() == 0) layOut();
    // The version first: a save that comes between the two reads then counts as one made after
    // loading, and this window's save is refused rather than overwriting it.
    const int version = LoadDocumentVersion(m_data, m_kind.table, interId.toInt()).version;
    QSqlQuery q = m_data.exec("select * from " + m_kind.table + " where FInterID=? order by FEntryID asc", {interId});
    const QSqlRecord rec = q.record();
    // Field positions once, not per row: a thousand lines load as fast as the rows can be read.
    QList<int> fieldOf(m_lines.colCount(), -1);
    for (int c = 1; c <= m_cols.count(); ++c) fieldOf[c] = rec.indexOf(m_cols.field(c));
    QSet<int> signedCols;
    for (const QString& f : m_kind.signedFields) signedCols.insert(col(f));

    std::vector<QStringList> rows;
    QStringList titles;
    for (int c = 0; c < m_lines.colCount(); ++c) titles << m_lines.cell(c, 0);
    rows.push_back(titles);
    bool first = true;
    QMap<QString, QString> header = m_header;
    while (q.next()) {
        if (first) {
            first = false;
            for (auto it = header.begin(); it != header.end(); ++it) {
                const int i = rec.indexOf(it.key());
                if (i >= 0) it.value() = fieldText(q.value(i));
            }
        }
        QStringList row(m_lines.colCount());
        row[0] = QString::number(qsizetype(rows.size()));
        for (int c = 1; c <= m_cols.count(); ++c) {
            const int i = fieldOf[c];
            if (i < 0) continue;
            const DocumentColumn* dc = m_cols.at(c);
            const QVariant v = q.value(i);
            if (!dc->number || v.isNull()) {
                row[c] = fieldText(v);
                continue;
            }
            double d = v.toDouble();
            if (signedCols.contains(c)) d = std::fabs(d);
            row[c] = (m_kind.zeroShowsEmpty && d == 0) ? QString() : format(d, dc->mask);
        }
        rows.push_back(std::move(row));
    }
    if (first) return false;
    QStringList hints;
    for (int c = 0; c < m_lines.colCount(); ++c) hints << m_lines.hint(c, 0);
    m_lines.assignRows(m_lines.colCount(), std::move(rows));
    for (int c = 0; c < hints.size(); ++c)
        if (!hints.at(c).isEmpty()) m_lines.setHint(c, 0, hints.at(c));
    m_header = header;
    m_interId = interId;
    m_modified = false;
    m_version = version;
    Q_EMIT stateChanged();
    Q_EMIT headerChanged();
    Q_EMIT totalsChanged();
    return true;
}

int DocumentModel::productForBarcode(const QString& text) const {
    const QString code = TrimInput(text);
    if (code.isEmpty() || code.size() < m_paras.BarcodeMinLength.toInt()) return 0;
    return m_data.scalar(QStringLiteral("select FModelID from cqproduct where ftiaoma=?"), {code}).toInt();
}

int DocumentModel::addProduct(int modelId) {
    QSqlQuery q = m_data.exec(QStringLiteral("select * from cqproduct where FModelID=?"), {modelId});
    if (!q.next()) return 0;
    int last = 0;
    for (int r = lastRow(); r >= 1; --r)
        if (!cellTrimmed(m_kind.modelField, r).isEmpty() || !cellTrimmed(m_kind.specField, r).isEmpty()) {
            last = r;
            break;
        }
    if (last == lastRow()) appendLine();
    const int row = last + 1;
    const QSqlRecord rec = q.record();
    for (const auto& [lineField, productField] : m_kind.productFields)
        if (m_cols.has(lineField)) setCell(lineField, row, fieldText(q.value(rec.indexOf(productField))));
    if (TSysParas::isOn(m_paras.BarcodeEnabled)) {
        setCell(m_kind.qtyField, row, format(1, DocumentMask::Qty));
        const QVariant price = q.value(rec.indexOf(QStringLiteral("FFactoryPrice")));
        setCell(m_kind.amountField, row, price.isNull() ? QString() : format(price.toDouble(), DocumentMask::Amount));
    }
    if (m_kind.productAdded) m_kind.productAdded(*this, row);
    return row;
}

void DocumentModel::appendLine() {
    m_lines.appendRow();
    m_lines.renumberRows();
}

void DocumentModel::removeLine(int row) {
    if (row < 1 || row > lastRow()) return;
    for (int c = 1; c < m_lines.colCount(); ++c) m_lines.setCell(c, row, QString());
    if (lastRow() > 1) m_lines.removeRowsAt(row);
    m_lines.renumberRows();
    // The removed line's amount must leave the totals at once.
    Q_EMIT totalsChanged();
}

bool DocumentModel::moveLines(int first, int last, int delta) {
    if (!m_lines.moveRowBlock(first, last, delta)) return false;
    m_lines.renumberRows();
    return true;
}

bool DocumentModel::isLineFilled(int row) const {
    const QString name = cellTrimmed(m_kind.nameField, row), model = cellTrimmed(m_kind.modelField, row),
                  spec = cellTrimmed(m_kind.specField, row);
    const QString& mode = m_paras.NameModelSpecMode;
    if (mode == QLatin1String("1")) return !model.isEmpty() || !spec.isEmpty();
    if (mode == QLatin1String("2")) return !model.isEmpty() && !spec.isEmpty();
    if (mode == QLatin1String("3")) return !name.isEmpty() || !model.isEmpty() || !spec.isEmpty();
    return false;
}

bool DocumentModel::parseCellNumber(const QString& text, double* value, QString* message, const QString& title) {
    const QString t = TrimInput(text);
    *value = 0;
    if (t.isEmpty()) return true;
    bool ok = false;
    const double v = ParseNumber(t, &ok);
    if (!ok) {
        if (message) *message = QStringLiteral("【%1】只能输入数字！").arg(title);
        return false;
    }
    if (std::fabs(v) >= kLargestInput) {
        if (message) *message = QStringLiteral("【%1】的数值太大！").arg(title);
        return false;
    }
    *value = v;
    return true;
}

CellOutcome DocumentModel::standardCellRule(int c, int row, const QString& text) {
    const DocumentColumn* dc = m_cols.at(c);
    if (!dc) return {false, false, QString()};
    double typed = 0;
    QString message;
    if (dc->number && !parseCellNumber(text, &typed, &message, columnTitle(c))) return {false, false, message};
    m_lines.setCell(c, row, text);
    const QString key = FieldKey(dc->field);
    const auto num = [&](const QString& field) { return ParseNumber(cellTrimmed(field, row)); };
    if (key == FieldKey(m_kind.modelField) || key == FieldKey(m_kind.specField)) {
        if (!TrimInput(text).isEmpty() && cellTrimmed(m_kind.unitField, row).isEmpty())
            setCell(m_kind.unitField, row, m_paras.DefaultUnitName);
    } else if (key == FieldKey(m_kind.qtyField)) {
        setCell(m_kind.amountField, row, format(typed * num(m_kind.priceField), DocumentMask::Amount));
        if (!TrimInput(text).isEmpty()) m_lines.setCell(c, row, format(typed, DocumentMask::Qty));
    } else if (key == FieldKey(m_kind.priceField)) {
        setCell(m_kind.amountField, row, format(num(m_kind.qtyField) * typed, DocumentMask::Amount));
        if (!TrimInput(text).isEmpty()) m_lines.setCell(c, row, format(typed, DocumentMask::Price));
    }
    return {};
}

CellOutcome DocumentModel::cellEdited(int c, int row, const QString& text) {
    if (c < 1 || c >= m_lines.colCount() || row < 1 || row > lastRow()) return {false, false, QString()};
    QStringList before;
    for (int i = 0; i < m_lines.colCount(); ++i) before << m_lines.cell(i, row);
    CellOutcome out = m_kind.cellRule ? m_kind.cellRule(*this, c, row, text) : standardCellRule(c, row, text);
    if (out.accepted) {
        // Whatever the rule computed, an amount or profit beyond what the program can hold and
        // print is refused as a whole: the line goes back to what it was.
        for (const QString& f : {m_kind.amountField, m_kind.profitField}) {
            if (f.isEmpty() || !m_cols.has(f)) continue;
            if (std::fabs(ParseNumber(cellTrimmed(f, row))) > kLargestAmount) {
                for (int i = 0; i < m_lines.colCount(); ++i) m_lines.setCell(i, row, before.at(i));
                return {false, false, QStringLiteral("【%1】超出了可以记录的范围！").arg(columnTitle(col(f)))};
            }
        }
    }
    if (out.accepted && out.refresh) Q_EMIT totalsChanged();
    return out;
}

QStringList DocumentModel::listItems(int c, int row) const {
    const DocumentColumn* dc = m_cols.at(c);
    return dc && dc->items ? dc->items(*this, row) : QStringList();
}

QPoint DocumentModel::nextCell(int c, int row) {
    for (int n = c + 1; n < m_lines.colCount(); ++n)
        if (m_lines.columnWidth(n) >= 5) return QPoint(n, row);
    if (row >= lastRow()) appendLine();
    ++row;
    for (const QString& f : m_kind.enterColumns)
        if (m_cols.has(f) && m_lines.columnWidth(col(f)) >= 5) return QPoint(col(f), row);
    for (int n = 1; n < m_lines.colCount(); ++n)
        if (m_lines.columnWidth(n) >= 5) return QPoint(n, row);
    return QPoint(1, row);
}

DocumentModel::Totals DocumentModel::totals() const {
    Totals t;
    t.qty = SumGridColumn(m_lines, col(m_kind.qtyField));
    t.amount = SumGridColumn(m_lines, col(m_kind.amountField));
    if (!m_kind.profitField.isEmpty()) t.profit = SumGridColumn(m_lines, col(m_kind.profitField));
    t.capitals = MoneyToChinese(ParseNumber(t.amount));
    return t;
}

DocumentModel::PriceHistory DocumentModel::priceHistory(const QString& model, const QString& spec,
                                                        const QString& price) const {
    PriceHistory h;
    if (m_kind.priceHistorySql.isEmpty()) return h;
    QSqlQuery q = m_data.exec(m_kind.priceHistorySql, {model, spec});
    while (h.rows.size() < 5 && q.next()) h.rows.append({fieldText(q.value(0)), fieldText(q.value(1))});
    if (!h.rows.isEmpty()) {
        bool okNow = false, okLast = false;
        const double now = ParseNumber(TrimInput(price), &okNow);
        const double last = ParseNumber(TrimInput(h.rows.first().second), &okLast);
        if (okNow && okLast && now != 0 && last != 0)
            h.ratio = QStringLiteral("价格比率: ") + FormatDecimals((now - last) / last * 100, 2) + QLatin1Char('%');
    }
    return h;
}

// What one save writes: the lines kept, in grid order, and the numbers.
struct DocumentModel::Plan {
    QList<int> rows;  // grid rows inserted as entries 1..n
    int interId = 0;
    QString billNo;
};

QVariant DocumentModel::valueFor(const QString& field, int row, const Plan& plan, int entry) const {
    const QString key = FieldKey(field);
    QVariant v;
    if (key == QLatin1String("finterid")) v = plan.interId;
    else if (key == QLatin1String("fentryid")) v = entry;
    else if (key == QLatin1String("fbillno")) v = plan.billNo;
    else if (m_kind.constants.contains(key)) v = m_kind.constants.value(key);
    else if (m_header.contains(key)) {
        bool trimmed = true;
        for (const DocumentHeaderField& h : m_kind.header)
            if (FieldKey(h.field) == key) trimmed = h.trimmed;
        v = trimmed ? TrimInput(m_header.value(key)) : m_header.value(key);
    } else if (const DocumentColumn* dc = m_cols.at(col(field))) {
        const QString text = m_lines.cell(col(field), row);
        if (dc->number) {
            double d = ParseNumber(TrimInput(text));
            for (const QString& s : m_kind.signedFields)
                if (FieldKey(s) == key) d *= m_kind.sign;
            v = d;
        } else {
            v = text;
        }
    } else {
        v = QString();
    }
    return m_kind.writeValue ? m_kind.writeValue(*this, row, field, v) : v;
}

namespace {
// No document has a negative internal number, and a save's rows under it are seen by no other
// connection before they are renumbered in the same transaction.
constexpr int kProvisionalInterId = -1;
} // namespace

QString DocumentModel::goneSourceLine(const DocumentLink& link, const QList<QPair<int, int>>& stored, const QList<int>& rows) const {
    // Read after the source documents were locked: what a save of them committed is seen, and
    // none can change them before this save ends.
    QHash<int, QHash<int, QPair<QString, QString>>> sources;
    const bool product = m_cols.has(QStringLiteral("FXinghao")) && m_cols.has(QStringLiteral("FGuige"));
    for (int r : rows) {
        const int inter = TrimInput(cell(link.interField, r)).toInt(), entry = TrimInput(cell(link.entryField, r)).toInt();
        // A link stored before was kept right by the source's saves themselves (they refuse to
        // remove a delivered line and carry the link when lines move); only a new one can be stale.
        if (inter <= 0 || entry <= 0 || stored.contains({inter, entry})) continue;
        if (!sources.contains(inter)) {
            QHash<int, QPair<QString, QString>>& lines = sources[inter];
            QSqlQuery q = m_data.exec("select FEntryID,fxinghao,fguige from " + link.toTable + " where FInterID=?", {inter});
            while (q.next()) lines.insert(q.value(0).toInt(), {FoldedText(fieldText(q.value(1))), FoldedText(fieldText(q.value(2)))});
        }
        const auto& lines = sources.value(inter);
        // The line must still be there and hold the product the clerk brought in: a save of the
        // source that removed a line numbers the later ones anew.
        const bool gone = !lines.contains(entry) ||
                          (product && lines.value(entry) != QPair<QString, QString>(FoldedText(cell(QStringLiteral("FXinghao"), r)),
                                                                                    FoldedText(cell(QStringLiteral("FGuige"), r))));
        if (gone)
            return QStringLiteral("第%1行引入的%2行已被删除，或已不是该行的产品，不能保存。请删除该行后重新引入。")
                .arg(r)
                .arg(link.toTable == QLatin1String("cqsalequote") ? QStringLiteral("报价单") : QStringLiteral("送货单"));
    }
    return QString();
}

DocumentModel::SaveResult DocumentModel::save() {
    SaveResult result;
    const auto fail = [&](const QString& message, const QString& field) {
        result.check = {message, field};
        return result;
    };
    for (const DocumentRequired& r : m_kind.required)
        if (TrimInput(header(r.field)).isEmpty()) return fail(r.message, r.field);
    const QString billNo = TrimInput(header(QStringLiteral("fbillno")));
    if (billNo.isEmpty()) return fail(QStringLiteral("必须输入【单号】！"), QStringLiteral("fbillno"));
    // A new document's number is only shown: the save takes a free one afresh, so another window
    // having used the shown number meanwhile is no reason to refuse.
    if (!isNew() && m_data.GetCount(m_kind.table, QStringLiteral("FBillNo"), QStringLiteral("where FBillNo=? and FInterID<>?"),
                                    {billNo, m_interId}) > 0)
        return fail(QStringLiteral("单号已被使用。单号不允许重复，请更改！"), QStringLiteral("fbillno"));

    Plan plan;
    for (int r = 1; r <= lastRow(); ++r)
        if (isLineFilled(r)) plan.rows << r;
    if (plan.rows.isEmpty()) return fail(QStringLiteral("必须在表格至少录入一个产品！"), QString());
    if (m_kind.checks) {
        const DocumentCheck c = m_kind.checks(*this);
        if (c.failed()) return fail(c.message, c.field);
    }
    // A number cell can only hold a number through the cell rules; a stored text that is none
    // would otherwise be written as 0 without a word.
    for (int r : plan.rows)
        for (int c = 1; c <= m_cols.count(); ++c) {
            if (!m_cols.at(c)->number) continue;
            bool ok = true;
            const QString t = TrimInput(m_lines.cell(c, r));
            if (!t.isEmpty()) ParseNumber(t, &ok);
            if (!ok) return fail(QStringLiteral("第%1行【%2】“%3”不是有效的数字！").arg(r).arg(columnTitle(c), t), QString());
        }

    // Old position -> new position of every kept line that was stored before.
    QHash<int, int> moved;
    for (int i = 0; i < plan.rows.size(); ++i) {
        bool ok = false;
        const int old = TrimInput(cell(QStringLiteral("FEntryID"), plan.rows.at(i))).toInt(&ok);
        if (ok && old > 0 && !moved.contains(old)) moved.insert(old, i + 1);
    }

    Transaction tx(m_data);
    QList<QList<QPair<int, int>>> touched;
    DocumentVersion version;
    // Locks in one order for every save: the document's own version, then the documents its lines
    // deliver, then the counter. Two saves never wait for each other in a circle. The counter,
    // which every new document of the kind waits for, comes last and is held only for the few
    // statements before the commit.
    if (!isNew() && !ClaimDocumentVersion(m_data, m_kind.table, m_interId.toInt(), m_version, m_paras.LoginUserName, false,
                                          &version)) {
        result.conflict = true;
        return fail(VersionConflictMessage(billNo, version), QString());
    }
    for (int li = 0; li < m_kind.refersTo.size(); ++li) {
        const DocumentLink* l = m_kind.refersTo.at(li);
        const QList<QPair<int, int>> stored = isNew() ? QList<QPair<int, int>>() : LinkedTargets(m_data, *l, m_interId.toInt());
        QList<QPair<int, int>> lines = stored;
        for (int r : plan.rows) {
            const int inter = TrimInput(cell(l->interField, r)).toInt(), entry = TrimInput(cell(l->entryField, r)).toInt();
            if (inter > 0 && entry > 0 && !lines.contains({inter, entry})) lines.append({inter, entry});
        }
        QList<int> documents;
        for (const auto& line : lines) documents << line.first;
        // The recount below then sees every delivery of these lines that others committed.
        LockDocuments(m_data, l->toTable, documents);
        const QString gone = goneSourceLine(*l, stored, plan.rows);
        if (!gone.isEmpty()) return fail(gone, QString());
        touched.append(lines);
    }
    if (isNew()) {
        // The lines go in under a number no document has; the real numbers replace it at the end.
        plan.interId = kProvisionalInterId;
    } else {
        plan.interId = m_interId.toInt();
        plan.billNo = billNo;
        // Another document of the kind may have been given this number since the check above.
        if (billNo != m_data.GetFieldText(m_kind.table, QStringLiteral("FBillNo"), QStringLiteral("where FInterID=?"), {plan.interId})
                          .trimmed() &&
            !ClaimRenamedBillNo(m_data, m_kind, billNo, plan.interId))
            return fail(QStringLiteral("单号已被使用。单号不允许重复，请更改！"), QStringLiteral("fbillno"));
        // A line that later documents deliver cannot go: their links would point at nothing, or
        // at another product once the lines are numbered anew.
        for (const DocumentLink* l : m_kind.referredBy)
            for (int entry : ReferredEntries(m_data, *l, plan.interId))
                if (!moved.contains(entry)) {
                    QSqlQuery q = m_data.exec("select fxinghao,fguige from " + m_kind.table + " where FInterID=? and FEntryID=?",
                                              {plan.interId, entry});
                    const QString product = q.next() ? QString(fieldText(q.value(0)) + QLatin1Char(' ') + fieldText(q.value(1))).trimmed()
                                                     : QString();
                    return fail(QStringLiteral("原第%1行【%2】已有后续单据引用（%3），不能删除！请恢复该行后再保存。")
                                    .arg(entry)
                                    .arg(product, l->fromTable == QLatin1String("cqsalebill") ? QStringLiteral("已送货")
                                                                                               : QStringLiteral("已出仓")),
                                QString());
                }
        m_data.exec("delete from " + m_kind.table + " where FInterID=?", {plan.interId});
        // Carry the links of later documents to the lines' new positions, through negative
        // numbers so that two lines trading places do not meet.
        for (const DocumentLink* l : m_kind.referredBy) {
            const QString set = "update " + l->fromTable + " set " + l->entryField + "=? where " + l->interField + "=? and " +
                                l->entryField + "=?";
            bool any = false;
            for (auto it = moved.constBegin(); it != moved.constEnd(); ++it)
                if (it.key() != it.value()) {
                    m_data.exec(set, {-it.value(), plan.interId, it.key()});
                    any = true;
                }
            if (any)
                m_data.exec("update " + l->fromTable + " set " + l->entryField + "=-" + l->entryField + " where " +
                                l->interField + "=? and " + l->entryField + "<0",
                            {plan.interId});
        }
    }

    // Several lines per statement: on a database server each statement is a round trip. The
    // rows of one statement stay under 999 bound values, the least limit an engine may have.
    const int fields = int(m_kind.insertOrder.size());
    const int perStatement = qMax(1, 999 / qMax(1, fields));
    QStringList marks;
    for (int i = 0; i < fields; ++i) marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    const QString head = "insert into " + m_kind.table + "(" + m_kind.insertOrder.join(QLatin1Char(',')) + ")values";
    for (int from = 0; from < plan.rows.size(); from += perStatement) {
        const int count = qMin(perStatement, int(plan.rows.size()) - from);
        QStringList rows;
        QVariantList binds;
        for (int i = from; i < from + count; ++i) {
            rows << row;
            for (int f = 0; f < fields; ++f) binds << valueFor(m_kind.insertOrder.at(f), plan.rows.at(i), plan, i + 1);
        }
        m_data.exec(head + rows.join(QLatin1Char(',')), binds);
    }

    for (const DocumentLink* l : m_kind.referredBy) RecountDocumentOutQty(m_data, *l, plan.interId);
    for (int li = 0; li < m_kind.refersTo.size(); ++li) RecountOutQty(m_data, *m_kind.refersTo.at(li), touched.at(li));
    if (m_kind.afterSave) m_kind.afterSave(*this, m_data);
    m_data.announceChange(m_kind.table);
    if (isNew()) {
        const DocumentNumbers n = AllocateNumber(m_data, m_paras, m_kind);
        m_data.exec("update " + m_kind.table + " set FInterID=?,FBillNo=? where FInterID=?", {n.interId, n.billNo, plan.interId});
        plan.interId = n.interId;
        plan.billNo = n.billNo;
        version = StartDocumentVersion(m_data, m_kind.table, n.interId, m_paras.LoginUserName);
    }
    tx.commit();
    m_version = version.version;

    // Only now does the window show the new numbers and lose its empty lines.
    m_interId = QString::number(plan.interId);
    m_header[QStringLiteral("fbillno")] = plan.billNo;
    for (int r = lastRow(); r >= 1 && lastRow() > 1; --r)
        if (!plan.rows.contains(r)) m_lines.removeRowsAt(r);
    m_lines.renumberRows();
    for (int r = 1; r <= lastRow(); ++r) {
        setCell(QStringLiteral("FInterID"), r, m_interId);
        setCell(QStringLiteral("FEntryID"), r, QString::number(r));
        for (auto it = m_kind.constants.constBegin(); it != m_kind.constants.constEnd(); ++it)
            if (m_cols.has(it.key())) m_lines.setCell(col(it.key()), r, it.value().toString());
    }
    result.saved = true;
    m_modified = false;
    Q_EMIT stateChanged();
    Q_EMIT headerChanged();
    Q_EMIT totalsChanged();
    return result;
}

DocumentModel::SaveResult DocumentModel::remove() {
    if (isNew()) return {};
    const SaveResult r = DeleteDocument(m_data, m_kind, m_interId.toInt(), m_paras.LoginUserName, m_version);
    if (r.conflict)
        return {false, {VersionConflictMessage(TrimInput(header(QStringLiteral("fbillno"))), LoadDocumentVersion(m_data, m_kind.table, m_interId.toInt())), QString()}, true};
    return r;
}

PrintVariables DocumentModel::printVariables() { return m_kind.printVariables ? m_kind.printVariables(*this) : PrintVariables(); }

std::unique_ptr<Dataset> DocumentModel::printDataset() {
    return std::make_unique<SqlDataset>(m_data, m_kind.printSql, QVariantList{m_interId.toInt()});
}
