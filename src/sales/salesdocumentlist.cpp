/*
 * Builds the history-list spec for quotes, sale bills and receipts, the question asked before a
 * delete, and the deletion itself. Quotes and sale bills share one grouped query over their line
 * table. Receipts are laid out from the grid-setting rows of cqsaleshoukuan, which supply both the
 * selected fields and the columns in the same order. Both paths first put the three period and
 * customer binds into spec.binds, in placeholder order.
 */
#include "sales/salesdocumentlist.h"
#include "data/likematch.h"

#include "common/gridmodel.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "sales/quotekind.h"
#include "sales/receiptkind.h"
#include "sales/salebillkind.h"

#include <QSqlQuery>

namespace {
using Align = GridModel::Align;

const QString kReceipts = QStringLiteral("cqsaleshoukuan");

// The visible columns of the receipt grid settings: field, title, width, alignment.
struct SettingsColumn {
    QString field;
    ListColumn column;
};
QList<SettingsColumn> receiptColumns(TfrmData& data) {
    // Hidden columns are skipped and the rest come in findex order, so field i of the select list
    // fills column i.
    QSqlQuery q = data.exec(QStringLiteral("select ffieldname,fshowname,fwidth,falign from picxGridsetting "
                                           "where ftablename=? and fhide=0 order by findex asc"),
                            {kReceipts});
    QList<SettingsColumn> out;
    while (q.next()) {
        const QString a = fieldText(q.value(3)).trimmed();
        // falign "-1", "0" and "1" map to left, centre and right; any other text, empty included,
        // gives the default alignment.
        const Align align = a == QLatin1String("-1")  ? Align::Left
                            : a == QLatin1String("0") ? Align::Center
                            : a == QLatin1String("1") ? Align::Right
                                                      : Align::Default;
        // The width is stored as text; a value that does not parse becomes 0 through toInt.
        SettingsColumn c{fieldText(q.value(0)).trimmed(), ListColumn(fieldText(q.value(1)), fieldText(q.value(2)).toInt(), align)};
        // The amount column, whatever its case, gets the money mask and a footer sum.
        if (FieldKey(c.field) == QLatin1String("famount")) {
            c.column.mask = QStringLiteral("0.00");
            c.column.sum = true;
        }
        out << c;
    }
    return out;
}

// Period and customer: the same conditions for every kind.
QString conditions(QVariantList& binds, const QDate& from, const QDate& to, const QString& customer) {
    // The dates are bound as yyyy-MM-dd text, and >= and <= make both ends inclusive.
    binds << from.toString(QStringLiteral("yyyy-MM-dd")) << to.toString(QStringLiteral("yyyy-MM-dd"))
          << LikeWord(customer);
    return QStringLiteral(" where FDate>=? and FDate<=? and ") + LikeNoCase(QStringLiteral("fcs"));
}
} // namespace

// Receipts have no line document kind, so this returns nullptr and DeleteSalesDocument falls back
// to ReceiptKind.
const DocumentKind* SalesDocumentKind(SalesDocumentType type) {
    switch (type) {
    case SalesDocumentType::Quote: return &QuoteKind();
    case SalesDocumentType::SaleBill: return &SaleBillKind();
    case SalesDocumentType::Receipt: break;
    }
    return nullptr;
}

ListSpec SalesDocumentListSpec(SalesDocumentType type, TfrmData& data, const TSysParas& paras, const QDate& from,
                               const QDate& to, const QString& customer) {
    ListSpec spec;
    spec.title = QStringLiteral("单据列表");
    const QString where = conditions(spec.binds, from, to, customer);
    if (type == SalesDocumentType::Receipt) {
        QStringList fields;
        for (const SettingsColumn& c : receiptColumns(data)) {
            fields << c.field;
            spec.columns << c.column;
        }
        // Receipts sort by date and then customer; the footer has two decimals for the summed
        // amount.
        spec.sql = "select " + fields.join(QLatin1Char(',')) + " from " + kReceipts + where + " order by fdate asc,fcs asc";
        spec.footerDecimals = 2;
        return spec;
    }

    // The quantity column uses the quantity precision from the system parameters as its mask.
    ListColumn qty(QStringLiteral("数量"), 85, Align::Right, paras.QtyPrecision);
    ListColumn amount(QStringLiteral("金额"), 90, Align::Right, QStringLiteral("0.00"));
    qty.sum = amount.sum = true;
    // These columns follow the select below: ID (width 0), bill number, date, customer, summed
    // quantity, summed amount, contract, fchepai shown as 发票号, then the three people and the
    // remark.
    spec.columns = {ListColumn(QStringLiteral("ID"), 0),        ListColumn(QStringLiteral("单号"), 64),
                    ListColumn(QStringLiteral("日期"), 80),     ListColumn(QStringLiteral("客户名称"), 150),
                    qty,                                       amount,
                    ListColumn(QStringLiteral("合同号"), 60),   ListColumn(QStringLiteral("发票号"), 60),
                    ListColumn(QStringLiteral("制单人"), 55),   ListColumn(QStringLiteral("经手人"), 55),
                    ListColumn(QStringLiteral("业务员"), 55),   ListColumn(QStringLiteral("备注"), 150)};
    // A document's header is written on every line, so grouping by it gives one row per document.
    const QString header = QStringLiteral("FInterID,fbillno,FDate,fcs,fcontractno,fchepai,fzhidan,fjingshou,fyewuyuan,fmemo");
    // The lines are summed per document, and rows are ordered by date and then internal number.
    spec.sql = "select FInterID,fbillno,FDate,fcs,sum(fqty),sum(FAmount),fcontractno,fchepai,fzhidan,fjingshou,fyewuyuan,fmemo"
               " from " + SalesDocumentKind(type)->table + where + " group by " + header + " order by FDate asc,FInterID asc";
    // Footer decimals are worked out from the two summed columns' masks.
    spec.footerDecimals = FooterDecimals({paras.QtyPrecision, QStringLiteral("0.00")});
    return spec;
}

QString SalesDeleteQuestion(SalesDocumentType type, const QStringList& cells) {
    switch (type) {
    case SalesDocumentType::SaleBill:
        // In the quote and sale bill layouts, column 2 is the bill number and column 4 the
        // customer; value() gives "" for a missing index.
        return QStringLiteral("确实要删除销售(送货)单【%1-%2】吗？").arg(cells.value(2), cells.value(4));
    case SalesDocumentType::Quote:
        return QStringLiteral("确实要删除销售(报价)单【%1-%2】吗？").arg(cells.value(2), cells.value(4));
    case SalesDocumentType::Receipt: break;
    }
    // A receipt is named by the two columns after its number (date and bill number as delivered).
    return QStringLiteral("确实要删除销售(回款)单【%1-%2】吗？").arg(cells.value(2), cells.value(3));
}

QString DeleteSalesDocument(TfrmData& data, SalesDocumentType type, int interId) {
    const DocumentKind* kind = SalesDocumentKind(type);
    // Only the refusal text is returned; the rest of the delete result is dropped here.
    return DeleteDocument(data, kind ? *kind : ReceiptKind(), interId).check.message;
}
