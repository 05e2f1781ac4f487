#pragma once

#include "documents/documentkind.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <memory>

class Dataset;
class TfrmData;
struct TSysParas;

// One document as a clerk edits it, without widgets: the internal number ("0" for a document
// never saved), the header as field -> text, the lines in a GridModel laid out from the settings
// of the kind's table, and every operation of the document windows. Windows bind to it; tests
// drive it directly.
class DocumentModel : public QObject {
    Q_OBJECT
public:
    DocumentModel(const DocumentKind& kind, TfrmData& data, TSysParas& paras, QObject* parent = nullptr);
    ~DocumentModel() override;

    const DocumentKind& kind() const { return m_kind; }
    TfrmData& data() const { return m_data; }
    TSysParas& paras() const { return m_paras; }
    GridModel& lines() { return m_lines; }
    const GridModel& lines() const { return m_lines; }
    const DocumentColumns& columns() const { return m_cols; }
    int col(const QString& field) const { return m_cols.col(field); }

    QString interId() const { return m_interId; }
    bool isNew() const { return m_interId == QLatin1String("0"); }
    // " 销售(报价)单 - 新增" or " ... - 编辑".
    QString title() const;

    QString header(const QString& field) const { return m_header.value(FieldKey(field)); }
    // A header field as the clerk has it now: windows pass every edit of a header control on as
    // it is made, so the line rules (a customer's last personal cost) never read a stale header.
    void setHeader(const QString& field, const QString& text);

    // Edited since it was loaded, saved or made new: a header field changed, or a line's cells
    // (typed, picked, brought in, recomputed, removed or moved).
    bool isModified() const { return m_modified; }
    QStringList headerItems(const QString& field) const;

    // Line cells by field.
    QString cell(const QString& field, int row) const { return m_lines.cell(col(field), row); }
    void setCell(const QString& field, int row, const QString& text) { m_lines.setCell(col(field), row, text); }
    QString cellTrimmed(const QString& field, int row) const;
    int lastRow() const { return m_lines.lastDataRow(); }

    // Lays the grid out from the settings of the kind's table (one empty line) and checks them.
    void layOut();
    // Titles, widths and hints from the settings again (after the settings dialog), lines kept.
    void refreshLayout();
    // A new document: number "0", two empty lines, the next bill number (not taken), the header
    // fields set as the kind says.
    void newDocument();
    // Loads a stored document; false when it has no rows (the window then stays as it was).
    bool load(const QString& interId);
    // The stored version the model holds (0 for a new document or one never saved with a version).
    int version() const { return m_version; }

    // A picked product goes into the line after the last filled one (a line is appended when
    // that is the last). Returns the line, 0 when the product does not exist.
    int addProduct(int modelId);
    // The product a scanned or typed barcode names: 0 when the code is shorter than parameter
    // "条形码最短长度" (a scanner is still typing) or no product carries it.
    int productForBarcode(const QString& text) const;
    // Line commands of the function bar; the grid always keeps one data line.
    void appendLine();
    void removeLine(int row);
    bool moveLines(int first, int last, int delta);
    // A line counts as filled by parameter "名称型号规格".
    bool isLineFilled(int row) const;

    // A cell edit committed with `text`: the kind's rule (or the shared one) writes the cell and
    // what depends on it. Emits totalsChanged when the totals follow.
    CellOutcome cellEdited(int col, int row, const QString& text);
    // Drop-down items of a cell.
    QStringList listItems(int col, int row) const;
    // Enter in the grid: the next cell, skipping columns under 5 px; from the last column the next
    // line (appended at the end) at the first shown column of kind.enterColumns.
    QPoint nextCell(int col, int row);

    // Totals of the bar: sums of quantity, amount and (when the kind has one) profit, and the
    // amount in capitals.
    struct Totals {
        QString qty, amount, profit, capitals;
    };
    Totals totals() const;

    // Price history of a line: up to five (date, price) pairs and the ratio text ("" when none).
    struct PriceHistory {
        QList<QPair<QString, QString>> rows;
        QString ratio;
    };
    PriceHistory priceHistory(const QString& model, const QString& spec, const QString& price) const;

    // Saves: the shared checks and the kind's, then one transaction (numbers for a new document,
    // old rows deleted, links carried to the lines' new positions, lines inserted, delivered
    // quantities recounted for the lines touched). On failure nothing is written and the model's
    // numbers stay; a database failure throws after the rollback.
    using SaveResult = DocumentSaveResult;
    SaveResult save();
    // Deletes the stored document when nobody else saved or deleted it since it was loaded; the
    // refusal names who did and when (conflict set). Recounts what it delivered.
    SaveResult remove();

    // What the print runtime gets: the variables of the kind and the line rows of the stored
    // document. Call after a successful save.
    PrintVariables printVariables();
    std::unique_ptr<Dataset> printDataset();

    // The shared cell rule: model/spec fill the default unit, quantity and price reformat and
    // give the amount. Kinds call it from their own rule for the columns they do not change.
    CellOutcome standardCellRule(int col, int row, const QString& text);
    // Parses a number typed into a cell: empty counts 0, letters, "1,000", "-" or a number beyond
    // what an amount can hold are refused with the message to show.
    static bool parseCellNumber(const QString& text, double* value, QString* message, const QString& title);
    QString columnTitle(int col) const { return m_lines.cell(col, 0); }
    QString format(double value, DocumentMask mask) const;

Q_SIGNALS:
    // The internal number, the bill number or the title changed (load, new, save).
    void stateChanged();
    // Header fields changed by the model (load, new, save).
    void headerChanged();
    void totalsChanged();

private:
    struct Plan;
    void fillHeaderOnNew();
    QVariant valueFor(const QString& field, int row, const Plan& plan, int entry) const;
    // Inside the save, after the source documents were locked: the message when a link new in
    // this save points at a source line that is gone or now holds another product; "" when every
    // link holds.
    QString goneSourceLine(const DocumentLink& link, const QList<QPair<int, int>>& stored, const QList<int>& rows) const;

    const DocumentKind& m_kind;
    TfrmData& m_data;
    TSysParas& m_paras;
    GridModel m_lines;
    DocumentColumns m_cols;
    QString m_interId = QStringLiteral("0");
    QMap<QString, QString> m_header;
    bool m_modified = false;
    // The stored version this model was loaded at (or saved as); 0 for a new document.
    int m_version = 0;
};
