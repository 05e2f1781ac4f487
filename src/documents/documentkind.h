#pragma once

// The shape every document shares (header repeated on every line row, a line grid, totals, save,
// print, export, product picking, bill numbers), described once. A document kind is a
// DocumentKind value plus its own rules in the hooks below; DocumentModel runs the shape and
// DocumentWindow shows it.
//
// How a new kind plugs in:
//   1. Write a function returning a `const DocumentKind&` (a static built once), naming the table,
//      the counter, the captions, the header fields, the line columns in the order the grid
//      settings of the table list them, the insert order, the print query and the variables.
//   2. Put its own rules into the hooks: cellRule (what an edited cell changes), checks (save
//      refusals beyond the shared ones), productAdded (after a picked product filled a line),
//      printVariables, and declare its links (which other document's lines its lines deliver,
//      which documents deliver its lines, which name its documents by bill number) so the save
//      carries and recounts them and a delete refuses while other documents refer to it.
//   3. Derive a window from DocumentWindow, add the header controls by field name, and register
//      it with RegisterDocumentWindow so that OpenDocument(kind, interId, caller) can open it.

#include "common/gridmodel.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DocumentModel;
class TfrmData;
struct TSysParas;

// How a number cell is shown.
enum class DocumentMask {
    None,   // text
    Qty,    // quantity mask (parameter "数量精度")
    Price,  // price mask (parameter "单价精度")
    Amount  // "0.00": amounts, profits, percentages
};

// A line column, addressed by its field name; its position comes from the grid settings.
struct DocumentColumn {
    enum class Editor { Text, Number, List, ListFree, None };
    QString field;  // as the settings name it (compared without regard to case)
    Editor editor = Editor::Text;
    GridModel::Align align = GridModel::Align::Default;  // Default keeps the settings' alignment
    DocumentMask mask = DocumentMask::None;
    // Stored as a number: an empty cell is written as 0.
    bool number = false;
    // Drop-down items, read when the editor opens (row = the line being edited).
    std::function<QStringList(const DocumentModel&, int row)> items;
};

// A header field: a control of the window bound to a column written on every line row.
struct DocumentHeaderField {
    enum class OnNew { Clear, Keep, Today, DefaultCustomer, FirstItem };
    QString field;
    OnNew onNew = OnNew::Clear;
    int daysAhead = 0;   // for Today: the date so many days on
    bool date = false;   // stored 'yyyy-mm-dd'
    bool trimmed = true; // trimmed when written (a few print variables are not)
    std::function<QStringList(const DocumentModel&)> items;  // drop-down, read when it opens
};

// A header field that must not be empty: its message when it is, in check order.
struct DocumentRequired {
    QString field;
    QString message;
};

// Lines of `fromTable` deliver lines of `toTable`: (interField, entryField) name the delivered
// line, `qty` is what one delivering line counts, and toTable.FOutQty holds the sum.
struct DocumentLink {
    QString fromTable;
    QString interField;
    QString entryField;
    QString qty;  // an expression over fromTable's columns, from code
    QString toTable;
    QString fromName;  // how messages name a delivering document: "出仓单"
};

// Documents of `table` that name a document of a kind by its bill number in `field` (a receipt
// names the sale bill it pays in foutstockno).
struct DocumentBillReference {
    QString name;  // how messages name such a document: "收款单"
    QString table;
    QString field;
};
// Sale bill lines brought in from quote lines; out-stock lines brought in from sale bill lines.
const DocumentLink& QuoteDeliveryLink();
const DocumentLink& SaleStockLink();

// What a save check found: the message and the header field (or "" for the grid) to focus.
struct DocumentCheck {
    QString message;
    QString field;
    bool failed() const { return !message.isEmpty(); }
};

// What a save did: saved, or the refusal that stopped it before anything was written.
struct DocumentSaveResult {
    bool saved = false;
    DocumentCheck check;
    // The refusal is an edit conflict: someone else saved or deleted the document since it was
    // loaded. The window offers to load it again.
    bool conflict = false;
};

// What an edited cell did: refused (the cell keeps its text; `message` says why when not empty),
// or accepted, and whether the totals and price history follow.
struct CellOutcome {
    bool accepted = true;
    bool refresh = true;
    QString message;
};

using PrintVariables = QList<QPair<QString, QString>>;

struct DocumentKind {
    QString id;              // "quote", "salebill", ...: the key windows register under
    QString table;           // cqsalequote
    QString counter;         // "单据编号(报价)"
    // Kinds that share a table (in- and out-stock bills) take their internal numbers (max + 1)
    // from it alike: the saves of all of them queue on this counter's row first.
    QString numbersGuard;
    int counterWidth = 4;
    QString caption;         // "销售(报价)单": window caption and the title's stem
    QString savedMessage;    // "销售(报价)单保存成功。"
    QString name;            // "报价单": how messages name a document of this kind
    QString exportTitle;     // "报价单"
    QString settingsCaption; // "表格设置-报价单"
    QString templateFile;    // "报价单.ept"

    QList<DocumentHeaderField> header;
    QList<DocumentRequired> required;  // checked before the bill number
    QList<DocumentColumn> columns;     // every column the settings list, in their order
    // Written on insert in this order: FInterID, FEntryID, header fields, line columns, constants.
    QStringList insertOrder;
    QHash<QString, QVariant> constants;  // e.g. ftype of the stock bills (lower-case keys)

    // Quantities stored with this sign (out-stock -1) for the fields named; shown as absolute values.
    int sign = 1;
    QStringList signedFields;

    // Product columns: filled from cqproduct on a pick (line field -> product field).
    QList<QPair<QString, QString>> productFields;
    // Line fields whose content makes a line "filled" (name, model, spec).
    QString nameField = QStringLiteral("FName");
    QString modelField = QStringLiteral("FXinghao");
    QString specField = QStringLiteral("FGuige");
    QString qtyField = QStringLiteral("FQty");
    QString priceField = QStringLiteral("FPrice");
    QString amountField = QStringLiteral("FAmount");
    QString unitField = QStringLiteral("FUnit");
    QString profitField;  // "" when the kind has no profit column
    // Enter from the last column goes to the next row at the first of these that is shown.
    QStringList enterColumns;
    // The column titles show the settings' hints (FHint).
    bool headerHints = false;
    // Numbers that are 0 are shown empty when a document is loaded.
    bool zeroShowsEmpty = false;

    // Links carried and recounted by the save (see DocumentLink).
    QList<const DocumentLink*> refersTo;    // this kind's lines deliver these
    QList<const DocumentLink*> referredBy;  // these deliver this kind's lines
    // Documents naming this kind's documents by bill number. With referredBy, what a delete must
    // not leave pointing at nothing.
    QList<DocumentBillReference> namedBy;

    // --- The kind's own rules -----------------------------------------------------------------
    // An edited cell: the kind's line rules. Empty: the shared rule (StandardCellRule).
    std::function<CellOutcome(DocumentModel&, int col, int row, const QString& text)> cellRule;
    // After a picked product filled `row`.
    std::function<void(DocumentModel&, int row)> productAdded;
    // Refusals of this kind, after the shared checks and before anything is written.
    std::function<DocumentCheck(DocumentModel&)> checks;
    // Inside the save's transaction, after the lines were inserted.
    std::function<void(DocumentModel&, TfrmData&)> afterSave;
    // A line's value as written (after the shared conversion); may change it.
    std::function<QVariant(const DocumentModel&, int row, const QString& field, const QVariant& value)> writeValue;
    // Print: the line query (one bound value, the internal number) and the variables.
    QString printSql;
    std::function<PrintVariables(DocumentModel&)> printVariables;
    // Price history of a line (quote, sale bill): "select distinct(fdate),fprice ... " with the
    // model and spec bound; empty for none.
    QString priceHistorySql;
};

// Builders for a kind's description.
DocumentHeaderField HeaderField(const char* field, DocumentHeaderField::OnNew onNew,
                                std::function<QStringList(const DocumentModel&)> items = {});
// A line column; a mask makes it a number column.
DocumentColumn LineColumn(const char* field, DocumentColumn::Editor editor, GridModel::Align align = GridModel::Align::Default,
                          DocumentMask mask = DocumentMask::None,
                          std::function<QStringList(const DocumentModel&, int)> items = {});

// Field names compared without regard to case, as the database compares them.
inline QString FieldKey(const QString& field) { return field.toLower(); }

// The columns of a kind found by field name in the laid-out grid. Built from the settings of the
// kind's table; code asks for a column by field and never writes a bare number.
class DocumentColumns {
public:
    DocumentColumns() = default;
    // Checks the settings' visible fields against the kind's columns (same fields, same order) and
    // throws AppError naming the first difference.
    DocumentColumns(const DocumentKind& kind, const QStringList& settingsFields);

    // Grid column of a field, -1 when the kind has none.
    int col(const QString& field) const { return m_cols.value(FieldKey(field), -1); }
    bool has(const QString& field) const { return m_cols.contains(FieldKey(field)); }
    // The kind's description of a grid column (nullptr for column 0 or beyond).
    const DocumentColumn* at(int col) const;
    QString field(int col) const;
    int count() const { return int(m_list.size()); }

private:
    QHash<QString, int> m_cols;
    QList<const DocumentColumn*> m_list;  // index = grid column - 1
};
