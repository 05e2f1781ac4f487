/*
 * Compares quote lines' saved structural cost with a fresh one and re-costs the quotes chosen from
 * the comparison. CheckQuoteRecost turns a typed query into a QuoteRecostInput, and the
 * comparison's constructor reads the lines, costs each distinct model + spec once and records a
 * fingerprint of every quote. QuoteRecostSpec builds the list from that comparison. RecostQuotes
 * later rewrites each chosen quote through its own document save, but only while its stored lines
 * still match the fingerprint taken when the comparison read them. Both fingerprint readers use
 * kLineFields and addField, so the two texts are equal while the lines are unchanged.
 */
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
#include <cstring>

namespace {
using A = GridModel::Align;
const QString kMoney = QStringLiteral("0.00");
const QColor kBelow(255, 176, 176);

// Everything of a line the comparison shows or a re-cost rewrites, so that the fingerprint of the
// lines read for the comparison tells whether a re-cost would work on what the clerk saw.
const char* const kLineFields = "select FInterID,FEntryID,fbillno,FDate,FValidDate,fcs,fname,fxinghao,fguige,fqty,fprice,"
                                "famount,FJGCB,FGRCB,FCBMLL,FBJMLL,FRL,FMaterialPrice,fcontractno from cqsalequote ";
// Positions in kLineFields: Inter..CostThen name the columns read by position, and FieldCount is
// the full count of 19 selected columns, so fingerprints also cover the columns after FJGCB.
enum Field { Inter, Entry, BillNo, Date, ValidDate, Customer, Name, Model, Spec, Qty, Price, Amount, CostThen, FieldCount = 19 };

// A stored number goes in as its bits (no text to format for it), a text as it stands.
void addField(QString& print, const RowReader& r, int k, QString* text = nullptr) {
    // The double's 64 bits go in as four 16-bit chars, lowest first, so a fingerprint depends on
    // no number formatting and tells apart values that would print alike.
    if (r.isNumber(k)) {
        const double d = r.number(k);
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 4; ++i) print += QChar(ushort(bits >> (16 * i)));
        if (text) *text = r.text(k);
    } else {
        const QString t = r.text(k);
        print += t;
        if (text) *text = t;
    }
    // 0x1F ends each field and 0x1E ends each line, so "ab"+"c" and "a"+"bc" give different
    // prints.
    print += QChar(0x1F);
}

void addToFingerprint(QString& print, const RowReader& r) {
    // Starts at 1: FInterID is the quote's key and is the same on every line, so it adds nothing.
    for (int k = 1; k < FieldCount; ++k) addField(print, r, k);
    print += QChar(0x1E);
}

// A column stored as text is trimmed and parsed, so both storage forms give a double.
double number(const RowReader& r, int k) { return r.isNumber(k) ? r.number(k) : ParseNumber(TrimInput(r.text(k))); }

ListColumn col(const QString& title, int width, A align = A::Left, const QString& mask = QString()) {
    return ListColumn(title, width, align, mask);
}
// A grouped column sits under a shared header; a summed one also gets money subtotals.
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

// Returns "" and fills `input` only when every part passes; on the first fault it returns the
// message, sets `field`, and leaves `input` untouched.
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
    // Both the ASCII '%' and the full-width '％' (U+FF05) are dropped, so "5%" and "5％" both give
    // 5; an empty entry keeps the threshold at 0.
    if (t.endsWith(QLatin1Char('%')) || t.endsWith(QChar(0xFF05))) t.chop(1);
    if (!t.isEmpty()) {
        bool ok = false;
        in.threshold = ParseNumber(t, &ok);
        // The open range (-1e6, 1e6) also turns away inf and huge inputs that ParseNumber would
        // accept.
        if (!ok || in.threshold <= -1e6 || in.threshold >= 1e6)
            return at("threshold", QStringLiteral("【毛利率下限】“%1”不是数字，请输入百分数，如 0、5 或 -3。").arg(TrimInput(query.threshold)));
    }
    QString message;
    if (!ParsePriceChanges(query.changes, &in.changes, &message) || !ResolvePriceChanges(data, in.changes, &in.prices, &message))
        return at("changes", message);
    if (input) *input = in;
    return QString();
}

// When what-if changes are given, the book gets the resolved price set and m_set is 1; otherwise
// it gets none and m_set is 0. Every cost lookup passes m_set.
QuoteRecostComparison::QuoteRecostComparison(TfrmData& data, const TSysParas& paras, const QuoteRecostInput& input)
    : m_input(input), m_book(data, paras, input.whatIf() ? QList<MaterialPriceSet>{input.prices} : QList<MaterialPriceSet>{}),
      m_set(input.whatIf() ? 1 : 0) {
    const QuoteRecostQuery& q = input.query;
    const QString dateField = q.byQuoteDate ? QStringLiteral("FDate") : QStringLiteral("FValidDate");
    QVariantList binds{q.from.toString(QStringLiteral("yyyy-MM-dd")), q.to.toString(QStringLiteral("yyyy-MM-dd"))};
    QString sql = QString::fromLatin1(kLineFields) + "where " + dateField + ">=? and " + dateField + "<=?";
    if (!q.customer.isEmpty()) {
        // The customer is a substring match; LikeWord prepares the typed text for the LIKE, with
        // backslash as the escape.
        sql += QStringLiteral(" and fcs like ? escape '\\'");
        binds << LikeWord(q.customer);
    }
    // Ordering by FInterID keeps a quote's lines together, so a quote gets a new fingerprint slot
    // only when the id changes. Ordering by FEntryID matches QuoteLinesFingerprint, so an
    // unchanged quote gives the same text both ways.
    sql += QStringLiteral(" order by FInterID, FEntryID");

    // Each distinct model + spec (as typed on the lines) is looked up once; the lines point to it.
    QList<QPair<QString, QString>> products;
    QHash<QPair<QString, QString>, int> productOf;
    std::vector<int> lineProduct;
    {
        RowReader r(data, sql, binds);
        QString* print = nullptr;
        int current = -1;
        QString t[FieldCount];
        while (r.next()) {
            const int inter = int(r.integer(Inter));
            if (inter != current) {
                current = inter;
                m_order << current;
                print = &m_fingerprints[current];
            }
            // Only the texts the line keeps are made; the numbers are read as numbers.
            for (int k = 1; k < FieldCount; ++k) addField(*print, r, k, k >= BillNo && k <= Spec ? &t[k] : nullptr);
            *print += QChar(0x1E);
            QuoteRecostLine l;
            l.interId = inter;
            l.entryId = int(r.integer(Entry));
            l.billNo = TrimInput(t[BillNo]);
            l.date = TrimInput(t[Date]);
            l.validDate = TrimInput(t[ValidDate]);
            l.customer = TrimInput(t[Customer]);
            l.name = TrimInput(t[Name]);
            l.model = TrimInput(t[Model]);
            l.spec = TrimInput(t[Spec]);
            l.qty = number(r, Qty);
            l.price = number(r, Price);
            l.amount = number(r, Amount);
            l.costThen = number(r, CostThen);
            // A quote's bill number is taken from its first line.
            if (!m_billNos.contains(inter)) m_billNos.insert(inter, l.billNo);
            int product = -1;
            // A line lacking model or spec gets product -1 and is never costed. Example: lines
            // A/1, B/2, A/1 become products 0, 1, 0, so A/1 is looked up once.
            if (!l.model.isEmpty() && !l.spec.isEmpty()) {
                const QPair<QString, QString> key(l.model, l.spec);
                const auto it = productOf.constFind(key);
                if (it != productOf.constEnd()) {
                    product = it.value();
                } else {
                    product = int(products.size());
                    productOf.insert(key, product);
                    products.append(key);
                }
            }
            lineProduct.push_back(product);
            m_lines.push_back(std::move(l));
        }
    }
    m_book.load(products);
    std::vector<double> costs;
    std::vector<char> known;
    costs.reserve(size_t(products.size()));
    for (const auto& [model, spec] : products) {
        const StructureCostDetail d = m_book.cost(model, spec, m_set);
        known.push_back(!d.cost.isEmpty());
        // An empty cost means the book knows no such product; 0 is stored only to keep costs
        // aligned with products, and `known` stops it from being used.
        costs.push_back(d.cost.isEmpty() ? 0 : ParseNumber(d.cost));
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const int p = lineProduct[i];
        if (p < 0 || !known[size_t(p)]) continue;
        m_lines[i].costed = true;
        m_lines[i].costNow = costs[size_t(p)];
    }
}

bool QuoteRecostComparison::isBelow(const QuoteRecostLine& l) const {
    // Example: price 100, costNow 97 gives a margin now of 3; with a threshold of 5 the line is
    // below. A line with price 0 or no cost is never below.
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
    // The "now" columns are headed 假设 under what-if prices and 今日 otherwise.
    const QString now = comparison->input().whatIf() ? QStringLiteral("假设") : QStringLiteral("今日");
    const QString cost = QStringLiteral("结构成本"), margin = QStringLiteral("毛利率%"), profit = QStringLiteral("利润");
    ListColumn amount = col(QStringLiteral("金额"), 70, A::Right, kMoney);
    amount.sum = true;
    amount.subtotalMask = kMoney;
    // The figures the comparison is for come first, so that they show without scrolling on the
    // smallest screen; the product name and the quote date close the row.
    s.columns = {col(QStringLiteral("ID"), 0),
                 repeated(col(QStringLiteral("单号"), 70)),
                 repeated(col(QStringLiteral("有效日期"), 78, A::Center)),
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
                 repeated(col(QStringLiteral("日期"), 78, A::Center))};
    // Rows group on cell RecostIdColumn (the quote's internal number), and each group's subtotal
    // label goes in position 4.
    s.grouping = ListGrouping({RecostIdColumn}, 4, QStringLiteral("本单小计"));
    s.footerLabelColumn = 4;
    s.footerLabel = QStringLiteral("所有合计");
    s.footerDecimals = 2;
    s.fill = [comparison, qty, price](TfrmData&, ListRows& rows) {
        // Cells 1..19 follow the 19 columns above in order, and cell 0 stays empty; changing the
        // columns means changing these indexes too.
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
            // An uncosted line leaves the "now" cost, margin, profit and change cells blank rather
            // than showing 0. It is marked 无此产品 only if a model or spec was typed.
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
                // Set after the 无此产品 case, so this mark wins. A negative margin now reads 亏损, any
                // other margin below the threshold reads 低于下限.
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
        // The bill number the comparison read names the quote in messages, falling back to its
        // internal number.
        const QString bill = comparison.billNo(id).isEmpty() ? QString::number(id) : comparison.billNo(id);
        Transaction tx(data);
        // Read under the transaction's write lock: nobody can change the quote between this look
        // and the save.
        const QString stored = QuoteLinesFingerprint(data, id);
        if (stored.isEmpty()) {
            result.skipped << QStringLiteral("报价单【%1】已被删除，未重算。").arg(bill);
            continue;
        }
        // A quote changed since the comparison is skipped, because its figures were shown for
        // lines that no longer exist as read.
        if (stored != comparison.fingerprint(id)) {
            result.skipped << QStringLiteral("报价单【%1】在复核之后已被修改，未重算；请重新生成复核后再重算。").arg(bill);
            continue;
        }
        DocumentModel quote(QuoteKind(), data, paras);
        quote.load(QString::number(id));
        // Costs come from the comparison's own book, so the quote is rewritten at the prices the
        // clerk saw, what-if ones included, not at whatever prices hold now.
        RecalcQuote(quote, [&comparison](const QString& model, const QString& spec) { return comparison.cost(model, spec); });
        const DocumentSaveResult saved = quote.save();
        if (!saved.saved) {
            result.skipped << QStringLiteral("报价单【%1】未重算：%2").arg(bill, saved.check.message);
            continue;
        }
        // Commits only after a successful save; every skip above returns before it.
        tx.commit();
        result.recosted << bill;
    }
    return result;
}

QDate LastQuoteValidDate(TfrmData& data) {
    // Invalid when the table has no validity date or the largest one is not in yyyy-MM-dd form.
    return QDate::fromString(fieldText(data.scalar(QStringLiteral("select max(FValidDate) from cqsalequote"))),
                             QStringLiteral("yyyy-MM-dd"));
}
