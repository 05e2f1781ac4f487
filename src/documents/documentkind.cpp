/*
 * Builds the parts of a kind's description. HeaderField and LineColumn fill a struct from a field
 * name and its options. Two static links say that sale bill lines deliver quote lines and that
 * stock bill lines deliver sale bill lines. DocumentColumns checks the grid settings' field list
 * against the kind's columns and maps each field to its grid column, counted from 1.
 */
#include "documents/documentkind.h"

#include "data/dberror.h"

DocumentHeaderField HeaderField(const char* field, DocumentHeaderField::OnNew onNew,
                                std::function<QStringList(const DocumentModel&)> items) {
    DocumentHeaderField h;
    h.field = QString::fromLatin1(field);
    h.onNew = onNew;
    h.items = std::move(items);
    return h;
}

DocumentColumn LineColumn(const char* field, DocumentColumn::Editor editor, GridModel::Align align, DocumentMask mask,
                          std::function<QStringList(const DocumentModel&, int)> items) {
    DocumentColumn c;
    c.field = QString::fromLatin1(field);
    c.editor = editor;
    c.align = align;
    c.mask = mask;
    // A mask alone makes the column numeric: Qty, Price or Amount columns write an empty cell as
    // 0, and None columns stay text.
    c.number = mask != DocumentMask::None;
    c.items = std::move(items);
    return c;
}

// The link is built on the first call and kept, so the pointers that kinds store in refersTo and
// referredBy stay valid. The values follow DocumentLink's field order: fromTable, interField,
// entryField, qty, toTable, fromName.
const DocumentLink& QuoteDeliveryLink() {
    static const DocumentLink link{QStringLiteral("cqsalebill"), QStringLiteral("FQuoteInterID"),
                                   QStringLiteral("FQuoteEntryID"), QStringLiteral("FQty"), QStringLiteral("cqsalequote"),
                                   QStringLiteral("送货单")};
    return link;
}

const DocumentLink& SaleStockLink() {
    // Out-stock quantities are stored negative; a delivery counts what left the warehouse.
    static const DocumentLink link{QStringLiteral("cqstockbill"), QStringLiteral("FSaleInterID"),
                                   QStringLiteral("FSaleEntryID"), QStringLiteral("abs(FQty)"), QStringLiteral("cqsalebill"),
                                   QStringLiteral("出仓单")};
    return link;
}

DocumentColumns::DocumentColumns(const DocumentKind& kind, const QStringList& settingsFields) {
    // The rules address columns by field; a settings table that lists other fields, or the same
    // ones in another order, would put a price into the quantity. Say which, instead.
    const int n = int(std::max(settingsFields.size(), kind.columns.size()));
    for (int i = 0; i < n; ++i) {
        const QString want = i < kind.columns.size() ? kind.columns.at(i).field : QString();
        const QString have = i < settingsFields.size() ? settingsFields.at(i) : QString();
        if (FieldKey(want) != FieldKey(have.trimmed()))
            throw AppError(QStringLiteral("表格设置【%1】的第%2列应为“%3”，实为“%4”。请恢复该表的表格设置。")
                               .arg(kind.table)
                               .arg(i + 1)
                               .arg(want.isEmpty() ? QStringLiteral("（无）") : want,
                                    have.isEmpty() ? QStringLiteral("（无）") : have));
    }
    // Column 0 of the grid holds the row number, so field i goes to column i+1. m_list points into
    // kind.columns, so the kind must outlive this object.
    for (int i = 0; i < kind.columns.size(); ++i) {
        m_cols.insert(FieldKey(kind.columns.at(i).field), i + 1);
        m_list.append(&kind.columns.at(i));
    }
}

const DocumentColumn* DocumentColumns::at(int col) const {
    return col >= 1 && col <= m_list.size() ? m_list.at(col - 1) : nullptr;
}

QString DocumentColumns::field(int col) const {
    const DocumentColumn* c = at(col);
    return c ? c->field : QString();
}
