/*
 * Checks the sale report specs page by page. spec() turns a page, mode, customer text and period
 * into a SaleReportQuery, SaleReportSpec builds the list spec, and page() fills a grid that the
 * tests read back as row texts and footers. Rows go straight into the tables through the
 * ReportsTest helpers, so bills and quotes share one id counter and their numbers follow it. The
 * tests cover the literal customer filter, totals that add the rounded figures shown, receivables
 * that ignore the period, and AppError for a page or mode that does not exist.
 */
#include "data/dberror.h"
#include "documents/crosstotals.h"
#include "reports/salereport.h"
#include "reportstest.h"

namespace {
// March 2025 holds the helpers' default dates: 2025-03-10 for lines and 2025-03-20 for receipts.
const QDate kFrom(2025, 3, 1), kTo(2025, 3, 31);

class SaleReportTest : public ReportsTest {
protected:
    // Throws AppError while building the spec, before any grid exists, for a page or mode that
    // does not exist.
    ListSpec spec(int page, int mode = 0, const QString& customer = QString(), QDate from = kFrom, QDate to = kTo) {
        SaleReportQuery q;
        q.page = page;
        q.mode = mode;
        q.from = from;
        q.to = to;
        q.customer = customer;
        return SaleReportSpec(q, db(), paras());
    }
    Grid page(int page, int mode = 0, const QString& customer = QString()) { return filled(spec(page, mode, customer)); }

    // Two customers, one contract shared by both, invoice numbers and states, a bill without any.
    void totalsFixture() {
        bill({{.date = "2025-03-01", .contract = "HT1", .invoiceNo = "FP1", .invoiceState = "已开票", .qty = 10, .price = 10, .cost = 8},
              {.date = "2025-03-01", .contract = "HT1", .invoiceNo = "FP1", .invoiceState = "已开票", .model = "BV", .spec = "2.5",
               .qty = 100, .price = 1, .cost = 0.5}});
        sale({.date = "2025-03-05", .customer = "乙公司", .contract = "HT1", .invoiceNo = "FP2", .invoiceState = "未开票", .qty = 5,
              .price = 12, .cost = 8});
        sale({.date = "2025-03-06", .model = "BV", .spec = "2.5", .qty = 50, .price = 1, .cost = 0.5});
        receipt({.amount = 70, .contract = "HT1", .invoiceNo = "FP1"});
        receipt({.customer = "乙公司", .amount = 20, .contract = "HT1", .invoiceNo = "FP2"});
        receipt({.amount = 5});
    }
};
} // namespace

TEST_F(SaleReportTest, DeliveryRecordsGroupPerBillWithSubtotalsAndBlankedRepeats) {
    bill({{.date = "2025-03-01", .qty = 10, .price = 10, .cost = 8}, {.date = "2025-03-01", .qty = 5, .price = 20, .cost = 20}});
    sale({.date = "2025-03-31", .customer = "乙公司", .qty = 1, .price = 0, .cost = 0});
    sale({.date = "2025-04-01", .qty = 999}); // after the period
    sale({.date = "2025-02-28", .qty = 999}); // before it
    Grid g = page(DeliveryRecords);
    // Bill 1's second line shows blanks where the header repeats. Row 4 is numbered after subtotal
    // row 3. 乙公司's zero sale shows 0.00 on its line but an empty subtotal.
    EXPECT_EQ(rows(g, {0, 2, 5, 6, 12, 15, 16, 18}),
              QStringList({"1|XS0001||甲公司|10.00|100.00|20.00|张三", "2||||5.00|100.00|0.00|", "||本单小计||15.00|200.00|20.00|",
                           "4|XS0002||乙公司|1.00|0.00|0.00|张三", "||本单小计||1.00|||"}))
        << "a subtotal that adds up to 0 stays empty";
    EXPECT_EQ(g->cell(1, 2), "1") << "the hidden key stays on every line";
    EXPECT_EQ(g->columnWidth(1), 0);
    EXPECT_EQ(g->color(5, 3), QColor(220, 217, 211));
    // Quantity 16 = 10 + 5 + 1; the sales outside March add nothing.
    EXPECT_EQ(footer(g, {5, 12, 15, 16}), "所有合计|16.00|200.00|20.00");
}

TEST_F(SaleReportTest, AnEmptyPeriodShowsOnlyZeroSums) {
    Grid g = page(DeliveryRecords);
    // With nothing in the period, one empty data row remains and the footer shows zeros, not
    // blanks.
    EXPECT_EQ(g->lastDataRow(), 1);
    EXPECT_EQ(g->cell(2, 1), "");
    EXPECT_EQ(footer(g, {12, 15, 16}), "0.00|0.00|0.00");
}

TEST_F(SaleReportTest, QuoteRecordsByContractState) {
    quote({{.contract = "HT9"}});
    quote({{.contract = ""}});
    // Mode 0 lists quotes with a contract, mode 1 those without and mode 2 both; each quote is
    // followed by an empty row.
    EXPECT_EQ(rows(page(QuoteRecords, 0), {2, 4}), QStringList({"XS0001|HT9", "|"}));
    EXPECT_EQ(rows(page(QuoteRecords, 1), {2, 4}), QStringList({"XS0002|", "|"}));
    EXPECT_EQ(rows(page(QuoteRecords, 2), {2}), QStringList({"XS0001", "", "XS0002", ""}));
}

TEST_F(SaleReportTest, CustomerFilterIsALiteralSubstring) {
    // The names hold % and _ (SQL LIKE wildcards), a quote and a backslash, so a filter passes
    // only when matched as plain text.
    for (const char* name : {"abc公司", "a%c公司", "a_c公司", "O'Neil 公司", "a\\b公司", "总公司abc"}) sale({.customer = name});
    const struct {
        QString filter;
        QStringList names;
    } cases[] = {
        {"bc", {"abc公司", "总公司abc"}},
        {"%", {"a%c公司"}},
        {"_", {"a_c公司"}},
        {"O'Neil", {"O'Neil 公司"}},
        {"a\\b", {"a\\b公司"}},
        {"'", {"O'Neil 公司"}},
        {"x%' or '1'='1", {}},
    };
    for (const auto& c : cases) {
        QStringList names = rows(page(SaleTotals, 0, c.filter), {1});
        // Blank name cells are dropped and both lists sorted, so only which customers matched is
        // compared.
        names.removeAll(QString());
        names.sort();
        QStringList expected = c.names;
        expected.sort();
        EXPECT_EQ(names, expected) << c.filter.toStdString();
    }
}

TEST_F(SaleReportTest, SaleTotalsInEveryMode) {
    totalsFixture();
    // 甲公司's 160 = 10 + 100 + 50 and 95 = 20 + 50 + 25. In mode 4, HT1 was sold for 100 + 100 + 60
    // = 260 and paid 70 + 20 = 90. That leaves 170, which both customers' HT1 rows show as the
    // contract's figure.
    const struct {
        int mode;
        QList<int> cols;
        QStringList rows;
        QString footer;
    } cases[] = {
        {0, {1, 2, 3, 4}, {"乙公司|5.00|60.00|20.00", "甲公司|160.00|250.00|95.00"}, "合计|165.00|310.00|115.00"},
        {1, {1, 2, 3, 4, 5, 6}, {"电力电缆|BV|2.5|150.00|150.00|75.00", "电力电缆|YJV|3*95|15.00|160.00|40.00"}, "合计||||||"},
        {2, {2, 4, 6, 7, 8, 9},
         {"乙公司|YJV|5.00|米|60.00|20.00", "客户小计||5.00||60.00|20.00", "甲公司|BV|150.00|米|150.00|75.00",
          "|YJV|10.00|米|100.00|20.00", "客户小计||160.00||250.00|95.00"},
         "所有合计||165.00||310.00|115.00"},
        {3, {2, 3, 5, 6, 8},
         {"电力电缆|BV|甲公司|150.00|150.00", "产品小计|||150.00|150.00", "电力电缆|YJV|乙公司|5.00|60.00", "||甲公司|10.00|100.00",
          "产品小计|||15.00|160.00"},
         "所有合计|||165.00|310.00"},
        {4, {2, 3, 4, 5, 6, 7},
         {"乙公司|HT1|60.00|20.00|90.00|170.00", "客户小计||60.00|20.00|90.00|170.00", "甲公司||50.00|25.00|0.00|0.00",
          "|HT1|200.00|70.00|90.00|170.00", "客户小计||250.00|95.00|90.00|170.00"},
         "所有合计||310.00|115.00|180.00|340.00"},
        {5, {2, 3, 4, 5}, {"乙公司|未开票|60.00|20.00", "客户小计||60.00|20.00", "甲公司||50.00|25.00", "|已开票|200.00|70.00",
                           "客户小计||250.00|95.00"},
         "所有合计||310.00|115.00"},
        {6, {2, 3, 4, 5, 6, 7},
         {"乙公司|FP2|60.00|20.00|20.00|40.00", "客户小计||60.00|20.00|20.00|40.00", "甲公司||50.00|25.00|0.00|0.00",
          "|FP1|200.00|70.00|70.00|130.00", "客户小计||250.00|95.00|70.00|130.00"},
         "所有合计||310.00|115.00|90.00|170.00"},
    };
    for (const auto& c : cases) {
        Grid g = page(SaleTotals, c.mode);
        EXPECT_EQ(rows(g, c.cols), c.rows) << "mode " << c.mode;
        // Mode 1's footer is left unchecked.
        if (c.mode != 1) {
            EXPECT_EQ(footer(g, c.cols), c.footer) << "mode " << c.mode;
        }
    }
    // The grouped paid and owed figures are those of the per-contract and per-invoice totals.
    EXPECT_EQ(GetReceived(db(), "HT1", ByContract), "90.00");
    EXPECT_EQ(GetReceivable(db(), "HT1", ByContract), "170.00");
    // FP1 stands at 200 − 70 = 130.
    EXPECT_EQ(GetReceivable(db(), "FP1", ByInvoice), "130.00");
    // Contract and invoice modes ignore the period: they are standing figures.
    GridModel later;
    // A period in 2030 holds none of the sales, yet the contract mode still reads 170.
    fill(later, spec(SaleTotals, 4, QString(), QDate(2030, 1, 1), QDate(2030, 1, 2)));
    EXPECT_EQ(later.cell(7, 1), "170.00");
}

// A product sold as "YJV" and as "yjv " is one product in the totals, and one group with one
// subtotal by product, shown in the spelling of its first line.
TEST_F(SaleReportTest, ProductTotalsCountAProductOnceWhateverItsCase) {
    sale({.date = "2025-03-02", .qty = 10});
    sale({.date = "2025-03-03", .customer = "乙公司", .model = "yjv ", .spec = " 3*95", .qty = 5});
    // By product the two lines merge under the first line's spelling: 10 + 5 = 15.
    EXPECT_EQ(rows(page(SaleTotals, 1), {2, 3, 4}), QStringList({"YJV|3*95|15.00"}));
    // Grouped by customer, each group shows its own line's spelling, trimmed to yjv.
    EXPECT_EQ(rows(page(SaleTotals, 2), {2, 4, 6}), QStringList({"乙公司|yjv|5.00", "客户小计||5.00", "甲公司|YJV|10.00",
                                                                 "客户小计||10.00"}));
    EXPECT_EQ(rows(page(SaleTotals, 3), {2, 3, 5, 6}),
              QStringList({"电力电缆|yjv|乙公司|5.00", "||甲公司|10.00", "产品小计|||15.00"}));
}

TEST_F(SaleReportTest, FootersAndSubtotalsAddTheFiguresShown) {
    // Three sales of 0.333 show 0.33 each; their total must read 0.99, not the 1.00 of the
    // stored values.
    for (const char* c : {"甲公司", "乙公司", "丙公司"}) sale({.customer = c, .qty = 1, .price = 0.333, .cost = 0});
    // Each 1 × 0.333 shows as 0.33; the stored sum 0.999 would round to 1.00.
    Grid g = page(SaleTotals, 0);
    EXPECT_EQ(rows(g, {3}), QStringList({"0.33", "0.33", "0.33"}));
    EXPECT_EQ(footer(g, {3}), "0.99");
    // One bill of three such lines: its subtotal adds the shown lines.
    bill({{.customer = "丁公司", .qty = 1, .price = 0.333}, {.customer = "丁公司", .qty = 1, .price = 0.333},
          {.customer = "丁公司", .qty = 1, .price = 0.333}});
    g = page(DeliveryRecords, 0, "丁公司");
    // Rows 1 to 3 are the bill's lines, and row 4 is its subtotal.
    EXPECT_EQ(g->cell(15, 4), "0.99");
    EXPECT_EQ(footer(g, {15}), "0.99");
    g = page(Receivables, 0);
    // Three customers at 0.33 give 0.99, plus 丁公司's bill at 0.99, for 1.98.
    EXPECT_EQ(footer(g, {2}), "1.98");
}

TEST_F(SaleReportTest, ReceiptRecordsInTheReceiptGridColumns) {
    receipt({.date = "2025-03-02", .amount = 30.5});
    receipt({.date = "2025-03-03", .customer = "乙公司", .amount = 10});
    receipt({.date = "2025-04-03", .amount = 99});
    Grid g = page(ReceiptRecords);
    EXPECT_EQ(g->cell(1, 0), "ID");
    EXPECT_EQ(g->columnWidth(1), 0);
    EXPECT_EQ(rows(g, {1}), QStringList({"1", "2"}));
    // The amount column is found by its title, not by a fixed index.
    const int amount = [&] {
        for (int c = 1; c < g->colCount(); ++c)
            if (g->cell(c, 0) == "收款金额") return c;
        return -1;
    }();
    ASSERT_GT(amount, 0);
    EXPECT_EQ(g->cell(amount, 1), "30.50");
    // 30.50 + 10 = 40.50; the April receipt of 99 lies outside the period.
    EXPECT_EQ(g->cell(amount, g->footerRow()), "40.50");
    EXPECT_EQ(rows(page(ReceiptRecords, 0, "乙"), {1}), QStringList({"2"}));
}

TEST_F(SaleReportTest, ReceivablesPerCustomerAndContractWhateverThePeriod) {
    totalsFixture();
    customer("甲公司");
    customer("丙公司");                                          // in the list, never sold to
    sale({.date = "2024-01-01", .customer = "丁公司", .qty = 1}); // sold to, not in the list
    sale({.date = "2024-01-01", .customer = "", .qty = 1});       // a bill without a customer
    Grid g = page(Receivables, 0);
    // 甲公司 owes 250 − 70 − 5 = 175, 乙公司 60 − 20 = 40, and 丁公司 its 2024 sale of 10. 丙公司 shows 0 from
    // the customer list. The bill without a customer gets no row, so the total is 10 + 0 + 40 +
    // 175 = 225.
    EXPECT_EQ(rows(g, {1, 2}), QStringList({"丁公司|10.00", "丙公司|0.00", "乙公司|40.00", "甲公司|175.00"}));
    for (int r = 1; r <= g->lastDataRow(); ++r)
        EXPECT_EQ(g->cell(2, r), GetReceivable(db(), g->cell(1, r), ByCustomer)) << r;
    EXPECT_EQ(footer(g, {1, 2}), "所有合计|225.00");
    GridModel other;
    fill(other, spec(Receivables, 0, QString(), QDate(2030, 1, 1), QDate(2030, 2, 1)));
    // A 2030 period gives the same rows: receivables are standing figures.
    EXPECT_EQ(rows(other, {1, 2}), rows(g, {1, 2}));
    EXPECT_EQ(rows(page(Receivables, 0, "甲"), {1, 2}), QStringList({"甲公司|175.00"}));

    g = page(Receivables, 1);
    EXPECT_EQ(g->cell(1, 0), "合同号");
    EXPECT_EQ(rows(g, {1, 2}), QStringList({"|0.00", "HT1|170.00"}));
    // In contract mode the box filters contract numbers.
    EXPECT_EQ(rows(page(Receivables, 1, "HT"), {1, 2}), QStringList({"HT1|170.00"}));
}

TEST_F(SaleReportTest, PagesAndModesThatDoNotExistAreRefused) {
    // Page 5 does not exist, totals have no mode 7 and delivery records refuse mode 1, while
    // receivables accept mode 1.
    EXPECT_THROW(spec(5), AppError);
    EXPECT_THROW(spec(SaleTotals, 7), AppError);
    EXPECT_THROW(spec(DeliveryRecords, 1), AppError);
    EXPECT_NO_THROW(spec(Receivables, 1));
}
