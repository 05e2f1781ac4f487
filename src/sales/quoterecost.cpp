#include "sales/quoterecost.h"

#include "common/numberformat.h"
#include "common/quickdaterange.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/rowreader.h"
#include "data/sysparas.h"
#include "data/transaction.h"
#include "documents/documentmodel.h"
#include "sales/quotekind.h"

#include <QSet>

namespace {
using A = GridModel::Align;
const QString kMoney = QStringLiteral("0.00");
const QColor kBelow(255, 176, 176);

// Everything of a line the comparison shows or a re-cost rewrites, so that the fingerprint of the
// lines read for the comparison tells whether a re-cost would work on what the clerk saw.
const char* const kLineFields = "select FInterID,FEntryID,fbillno,FDate,FValidDate,fcs,fname,fxinghao,fguige,fqty,fprice,"
                                "famount,FJGCB,FGRCB,FCBMLL,FBJMLL,FRL,FMaterialPrice,fcontractno from cqsalequote ";
enum Field { Inter, Entry, BillNo, Date, ValidDate, Customer, Name, Model, Spec, Qty, Price, Amount, CostThen, FieldCount = 19 };

void addToFingerprint(QString& print, const RowReader& r) {
    for (int k = 1; k < FieldCount; ++k) {
        print += r.text(k);
        print += QChar(0x1F);
    }
    print += QChar(0x1E);
}

double number(const RowReader& r, int k) { return r.isNumber(k) ? r.number(k) : ParseNumber(TrimInput(r.text(k))); }

ListColumn col(const QString& title, int width, A align = A::Left, const QString& mask = QString()) {
    return ListColumn(title, width, align, mask);
}
ListColumn grouped(ListColumn c, const QString& group, bool sum = false) {
    c.group = group;
    c.sum = sum;
    if (sum) c.subtotalMask = kMoney;
    return c;
}
ListColumn repeated(ListColumn c) {
    c.repeated = true;
    return c;
}
} // namespace

QString QuoteRecostInput::basisText() const {
    return whatIf() ? QStringLiteral("假设材料价格：") + DescribePriceChanges(changes) : QStringLiteral("今日材料价格");
}

QString CheckQuoteRecost(TfrmData& data, const QuoteRecostQuery& query, QuoteRecostInput* input, QString* field) {
    const auto at = [field](const char* name, const QString& message) {
        if (field) *field = QString::fromLatin1(name);
        return message;
    };
    QuoteRecostInput in;
    in.query = query;
    in.query.customer = TrimInput(query.customer);
    if (!query.from.isValid() || !query.to.isValid()) return at("period", QStringLiteral("请选择复核的日期范围。"));
    const QString period = PeriodProblem(query.from, query.to);
    if (!period.isEmpty()) return at("period", period);
    QString t = TrimInput(query.threshold);
    if (t.endsWith(QLatin1Char('%')) || t.endsWith(QChar(0xFF05))) t.chop(1);
    if (!t.isEmpty()) {
        bool ok = false;
        in.threshold = ParseNumber(t, &ok);
        if (!ok || in.threshold <= -1e6 || in.threshold >= 1e6)
            return at("threshold", QStringLiteral("【毛利率下限】“%1”不是数字，请输入百分数，如 0、5 或 -3。").arg(TrimInput(query.threshold)));
    }
    QString message;
    if (!ParsePriceChanges(query.changes, &in.changes, &message) || !ResolvePriceChanges(data, in.changes, &in.prices, &message))
        return at("changes", message);
    if (input) *input = in;
    return QString();
}

QuoteRecostComparison::QuoteRecostComparison(TfrmData& data, const TSysParas& paras, const QuoteRecostInput& input)
    : m_input(input), m_book(data, paras, input.whatIf() ? QList<MaterialPriceSet>{input.prices} : QList<MaterialPriceSet>{}),
      m_set(input.whatIf() ? 1 : 0) {
    const QuoteRecostQuery& q = input.query;
    const QString dateField = q.byQuoteDate ? QStringLiteral("FDate") : QStringLiteral("FValidDate");
    QVariantList binds{q.from.toString(QStringLiteral("yyyy-MM-dd")), q.to.toString(QStringLiteral("yyyy-MM-dd"))};
    QString sql = QString::fromLatin1(kLineFields) + "where " + dateField + ">=? and " + dateField + "<=?";
    if (!q.customer.isEmpty()) {
        sql += QStringLiteral(" and fcs like ? escape '\\'");
        binds << LikeWord(q.customer);
    }
    sql += QStringLiteral(" order by FInterID, FEntryID");

    QList<QPair<QString, QString>> products;
    QSet<QString> seen;
    {
        RowReader r(data, sql, binds);
        QString* print = nullptr;
        int current = -1;
        while (r.next()) {
            QuoteRecostLine l;
            l.interId = int(r.integer(Inter));
            l.entryId = int(r.integer(Entry));
            l.billNo = TrimInput(r.text(BillNo));
            l.date = TrimInput(r.text(Date));
            l.validDate = TrimInput(r.text(ValidDate));
            l.customer = TrimInput(r.text(Customer));
            l.name = TrimInput(r.text(Name));
            l.model = TrimInput(r.text(Model));
            l.spec = TrimInput(r.text(Spec));
            l.qty = number(r, Qty);
            l.price = number(r, Price);
            l.amount = number(r, Amount);
            l.costThen = number(r, CostThen);
            if (l.interId != current) {
                current = l.interId;
                m_order << current;
                m_billNos.insert(current, l.billNo);
                print = &m_fingerprints[current];
            }
            addToFingerprint(*print, r);
            if (!l.model.isEmpty() && !l.spec.isEmpty()) {
                const QString k = l.model + QChar(0x1F) + l.spec;
                if (!seen.contains(k)) {
                    seen.insert(k);
                    products.append({l.model, l.spec});
                }
            }
            m_lines.push_back(std::move(l));
        }
    }
    m_book.load(products);
    for (QuoteRecostLine& l : m_lines) {
        if (l.model.isEmpty() || l.spec.isEmpty()) continue;
        const StructureCostDetail d = m_book.cost(l.model, l.spec, m_set);
        if (d.cost.isEmpty()) continue;
        l.costed = true;
        l.costNow = ParseNumber(d.cost);
    }
}

bool QuoteRecostComparison::isBelow(const QuoteRecostLine& l) const {
    return l.costed && l.hasMargin() && l.marginNow() < m_input.threshold;
}

StructureCostDetail QuoteRecostComparison::cost(const QString& model, const QString& spec) {
    return m_book.cost(model, spec, m_set);
}

QString QuoteLinesFingerprint(TfrmData& data, int interId) {
    RowReader r(data, QString::fromLatin1(kLineFields) + QStringLiteral("where FInterID=? order by FEntryID"), {interId});
    QString print;
    while (r.next()) addToFingerprint(print, r);
    return print;
}

ListSpec QuoteRecostSpec(std::shared_ptr<QuoteRecostComparison> comparison, const TSysParas& paras) {
    ListSpec s;
    s.title = QStringLiteral("报价成本复核");
    const QString qty = paras.QtyPrecision, price = paras.PricePrecision;
    const QString now = comparison->input().whatIf() ? QStringLiteral("假设") : QStringLiteral("今日");
    const QString cost = QStringLiteral("结构成本"), margin = QStringLiteral("毛利率%"), profit = QStringLiteral("利润");
    ListColumn amount = col(QStringLiteral("金额"), 70, A::Right, kMoney);
    amount.sum = true;
    amount.subtotalMask = kMoney;
    // The figures the comparison is for come first, so that they show without scrolling on the
    // smallest screen; the product name and the quote date close the row.
    s.columns = {col(QStringLiteral("ID"), 0),
                 repeated(col(QStringLiteral("单号"), 70)),
                 repeated(col(QStringLiteral("有效日期"), 72, A::Center)),
                 repeated(col(QStringLiteral("客户名称"), 100)),
                 col(QStringLiteral("型号"), 55),
                 col(QStringLiteral("规格"), 55),
                 col(QStringLiteral("数量"), 55, A::Right, qty),
                 col(QStringLiteral("单价"), 55, A::Right, price),
                 amount,
                 grouped(col(QStringLiteral("报价时"), 55, A::Right, price), cost),
                 grouped(col(now, 55, A::Right, price), cost),
                 grouped(col(QStringLiteral("报价时"), 52, A::Right, kMoney), margin),
                 grouped(col(now, 52, A::Right, kMoney), margin),
                 grouped(col(QStringLiteral("报价时"), 65, A::Right, kMoney), profit, true),
                 grouped(col(now, 65, A::Right, kMoney), profit, true),
                 grouped(col(QStringLiteral("变化"), 65, A::Right, kMoney), profit, true),
                 col(QStringLiteral("提示"), 60),
                 col(QStringLiteral("产品名称"), 80),
                 repeated(col(QStringLiteral("日期"), 72, A::Center))};
    s.grouping = ListGrouping({RecostIdColumn}, 4, QStringLiteral("本单小计"));
    s.footerLabelColumn = 4;
    s.footerLabel = QStringLiteral("所有合计");
    s.footerDecimals = 2;
    s.fill = [comparison, qty, price](TfrmData&, ListRows& rows) {
        const int cols = 20;
        rows.reserve(comparison->lines().size());
        for (const QuoteRecostLine& l : comparison->lines()) {
            ListRow r;
            r.cells = QStringList(cols);
            QString* c = r.cells.data();
            c[1] = QString::number(l.interId);
            c[2] = l.billNo;
            c[3] = l.validDate;
            c[4] = l.customer;
            c[5] = l.model;
            c[6] = l.spec;
            c[7] = FormatMask(l.qty, qty);
            c[8] = FormatMask(l.price, price);
            c[9] = FormatDecimals(l.amount, 2);
            c[10] = FormatMask(l.costThen, price);
            if (l.hasMargin()) c[12] = FormatDecimals(l.marginThen(), 2);
            c[14] = FormatDecimals(l.profitThen(), 2);
            if (l.costed) {
                c[11] = FormatMask(l.costNow, price);
                if (l.hasMargin()) c[13] = FormatDecimals(l.marginNow(), 2);
                c[15] = FormatDecimals(l.profitNow(), 2);
                c[16] = FormatDecimals(l.profitNow() - l.profitThen(), 2);
            } else if (!l.model.isEmpty() || !l.spec.isEmpty()) {
                c[17] = QStringLiteral("无此产品");
            }
            if (comparison->isBelow(l)) {
                r.color = kBelow;
                c[17] = l.marginNow() < 0 ? QStringLiteral("亏损") : QStringLiteral("低于下限");
            }
            c[18] = l.name;
            c[19] = l.date;
            rows.push_back(std::move(r));
        }
    };
    return s;
}

QuoteRecostResult RecostQuotes(TfrmData& data, TSysParas& paras, QuoteRecostComparison& comparison, const QList<int>& interIds) {
    QuoteRecostResult result;
    for (int id : interIds) {
        const QString bill = comparison.billNo(id).isEmpty() ? QString::number(id) : comparison.billNo(id);
        Transaction tx(data);
        // Read under the transaction's write lock: nobody can change the quote between this look
        // and the save.
        const QString stored = QuoteLinesFingerprint(data, id);
        if (stored.isEmpty()) {
            result.skipped << QStringLiteral("报价单【%1】已被删除，未重算。").arg(bill);
            continue;
        }
        if (stored != comparison.fingerprint(id)) {
            result.skipped << QStringLiteral("报价单【%1】在复核之后已被修改，未重算；请重新生成复核后再重算。").arg(bill);
            continue;
        }
        DocumentModel quote(QuoteKind(), data, paras);
        quote.load(QString::number(id));
        RecalcQuote(quote, [&comparison](const QString& model, const QString& spec) { return comparison.cost(model, spec); });
        const DocumentSaveResult saved = quote.save();
        if (!saved.saved) {
            result.skipped << QStringLiteral("报价单【%1】未重算：%2").arg(bill, saved.check.message);
            continue;
        }
        tx.commit();
        result.recosted << bill;
    }
    return result;
}
