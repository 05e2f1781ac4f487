/*
 * Exercises the sales document list and document deletion against a test database. The fixture
 * fills one GridModel from a SalesDocumentListSpec over a period and an optional customer, and
 * reads it back as column-joined rows. bill() saves a sale bill through its document model, while
 * receipt() writes a receipt row straight into its table. The tests check which documents fall in
 * the period, their summed lines and footers, and the delete confirmation texts. They also check
 * that DeleteSalesDocument either removes a document and returns an empty string, or refuses with
 * a message naming the documents that refer to it and changes nothing.
 */
#include "salestest.h"

#include "common/gridmodel.h"
#include "common/listfill.h"
#include "documents/documentstore.h"
#include "sales/salesdocumentlist.h"
#include "stock/stockbillkind.h"
#include "support/documentbuilders.h"

namespace {
class DocumentListTest : public SalesTest {
protected:
    // Refilled by each list() call, so every check reads only the latest listing.
    GridModel grid;
    void list(SalesDocumentType type, const QDate& from, const QDate& to, const QString& customer = QString()) {
        FillList(grid, SalesDocumentListSpec(type, data(), paras(), from, to, customer), data());
    }
    QStringList rows(const QList<int>& cols) const { return GridRows(grid, cols); }
    // Fixed contract, invoice and memo headers let the list test expect them on every row; returns
    // the saved bill's internal id.
    int bill(const QString& customer, const QString& date, const QList<TestLine>& lines) {
        auto b = model(SaleBillKind());
        b->setHeader("fcs", customer);
        b->setHeader("FDate", date);
        b->setHeader("fcontractno", "HT");
        b->setHeader("fchepai", "FP");
        b->setHeader("fmemo", "备注");
        fill(*b, lines);
        EXPECT_TRUE(b->save().saved);
        return b->interId().toInt();
    }
    void receipt(int id, const QString& customer, const QString& date, double amount) {
        // Goes past any document model, and the bill number is SK followed by the id.
        data().exec("insert into cqsaleshoukuan(finterid,fdate,fbillno,fcs,famount) values(?,?,?,?,?)",
                    {id, date, QString("SK%1").arg(id), customer, amount});
    }
};
} // namespace

TEST_F(DocumentListTest, OneRowPerDocumentWithItsLinesSummedOldestFirst) {
    // Quote, percent, underscore, backslash, Chinese text and an emoji check that the name
    // survives storage and filtering unchanged.
    const QString odd = QStringLiteral("O'Neil 50%_客\\户😀");
    // Saved first, so it takes XS0001 though dated later; it comes to 10 × 2.5 + 5.5 × 1 = 30.50
    // over a quantity of 15.50.
    const int late = bill("华东电力", "2024-02-29", {{"YJV", "3*95", "10", "2.5"}, {"BVR", "2.5", "5.5", "1"}});
    const int early = bill(odd, "2024-02-01", {{"VV", "1", "1", "100"}});
    bill("华东电力", "2024-03-01", {{"VV", "1", "1", "1"}});  // after the period
    bill("华东电力", "2024-01-31", {{"VV", "1", "1", "1"}});  // before it

    list(SalesDocumentType::SaleBill, QDate(2024, 2, 1), QDate(2024, 2, 29));
    // Ordered by date, not by number: XS0002 of 2024-02-01 comes first.
    EXPECT_EQ(rows({1, 2, 3, 4, 5, 6, 7, 8, 12}),
              QStringList({QString::number(early) + "|XS0002|2024-02-01|" + odd + "|1.00|100.00|HT|FP|备注",
                           QString::number(late) + "|XS0001|2024-02-29|华东电力|15.50|30.50|HT|FP|备注"}));
    // Footers sum the period's documents only: 1 + 15.5 = 16.50 and 100 + 30.50 = 130.50.
    EXPECT_EQ(grid.cell(5, grid.footerRow()), "16.50");
    EXPECT_EQ(grid.cell(6, grid.footerRow()), "130.50");
    // The id column stays in the grid but is hidden by a zero width; row 0 holds the captions.
    EXPECT_EQ(grid.columnWidth(SalesListIdColumn), 0);
    EXPECT_EQ(grid.cell(11, 0), "业务员");

    // The customer box matches a part of the name; "%" and "_" are matched as themselves.
    for (const auto& [typed, count] : {std::pair{"50%_", 1}, {"%", 1}, {"_", 1}, {"华东", 1}, {"", 2}, {"0_客", 0}, {"\\户", 1}}) {
        list(SalesDocumentType::SaleBill, QDate(2024, 2, 1), QDate(2024, 2, 29), typed);
        EXPECT_EQ(rows({1}).filter(QRegularExpression(".")).size(), count) << typed;
    }
    // The whole odd name as the filter still finds its own bill.
    list(SalesDocumentType::SaleBill, QDate(2024, 2, 1), QDate(2024, 2, 29), odd);
    EXPECT_EQ(rows({4}), QStringList({odd}));

    // Quotes list the same way from their own table.
    makeQuote("华东电力", "HT-9", {{"YJV", "3*95", "2", "3"}}, QDate(2024, 2, 10));
    list(SalesDocumentType::Quote, QDate(2024, 2, 1), QDate(2024, 2, 29));
    // 6.00 is 2 × 3, and the quote's contract shows in the column where bills show theirs.
    EXPECT_EQ(rows({2, 4, 5, 6, 7}), QStringList({"BJ0001|华东电力|2.00|6.00|HT-9"}));
}

TEST_F(DocumentListTest, ReceiptsAreLaidOutFromTheirGridSettings) {
    receipt(1, "华东电力", "2024-02-03", 100.1);
    receipt(2, "乙", "2024-02-03", 0.2);
    receipt(3, "华东电力", "2024-03-03", 5);
    list(SalesDocumentType::Receipt, QDate(2024, 2, 1), QDate(2024, 2, 29));
    // Captions come from the receipt grid's settings, not from the bill list's.
    EXPECT_EQ(grid.cell(1, 0), "单据内码");
    EXPECT_EQ(grid.cell(8, 0), "收款金额");
    // By date, then customer.
    EXPECT_EQ(rows({1, 2, 3, 4, 8}), QStringList({"2|2024-02-03|SK2|乙|0.20", "1|2024-02-03|SK1|华东电力|100.10"}));
    // The March receipt lies outside the period: 100.1 + 0.2 = 100.30.
    EXPECT_EQ(grid.cell(8, grid.footerRow()), "100.30");
    // The receipt question takes the date and number from the third and fourth cells of the row.
    EXPECT_EQ(SalesDeleteQuestion(SalesDocumentType::Receipt, {"1", "1", "2024-02-03", "SK1", "华东电力"}),
              "确实要删除销售(回款)单【2024-02-03-SK1】吗？");
}

TEST_F(DocumentListTest, DeletingADocument) {
    const int quote = makeQuote("华东电力", "HT-1", {{"YJV", "3*95", "100", "1"}, {"BVR", "2.5", "50", "1"}});
    auto first = billFromQuote(quote, {}, {"60", "50"});
    auto second = billFromQuote(quote, {1});
    EXPECT_EQ(delivered(quote), QList<double>({100, 50}));
    receipt(7, "华东电力", "2024-02-03", 1);

    EXPECT_EQ(SalesDeleteQuestion(SalesDocumentType::SaleBill, {"", "1", "XS0001", "2024-02-03", "华东电力"}),
              "确实要删除销售(送货)单【XS0001-华东电力】吗？");
    EXPECT_EQ(SalesDeleteQuestion(SalesDocumentType::Quote, {"", "1", "BJ0001", "2024-02-03", "华东电力"}),
              "确实要删除销售(报价)单【BJ0001-华东电力】吗？");

    // A sale bill goes with its lines, and the quote lines fall back to what other bills deliver.
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::SaleBill, first->interId().toInt()), "");
    // Deleting the first bill gives back its 60 and 50: 100 − 60 = 40 and 50 − 50 = 0 stay
    // delivered.
    EXPECT_EQ(text("select count(*) from cqsalebill where FInterID=?", {first->interId()}), "0");
    EXPECT_EQ(delivered(quote), QList<double>({40, 0}));

    // A quote goes once no sale bill is brought in from it any more.
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::Quote, quote), "报价单 BJ0001 已被送货单 XS0002 引用，不能删除。");
    // With the second bill gone no bill refers to the quote, so it can go.
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::SaleBill, second->interId().toInt()), "");
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::Quote, quote), "");
    EXPECT_EQ(text("select count(*) from cqsalequote"), "0");

    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::Receipt, 7), "");
    EXPECT_EQ(text("select count(*) from cqsaleshoukuan"), "0");
    // Receipts have no document kind; sale bills share the one SaleBillKind instance.
    EXPECT_EQ(SalesDocumentKind(SalesDocumentType::Receipt), nullptr);
    EXPECT_EQ(SalesDocumentKind(SalesDocumentType::SaleBill), &SaleBillKind());
}

// Deleting a document that later documents refer to would leave them pointing at nothing, offer
// shipped goods again on the quote and set the customer's balance apart from his unpaid bills:
// the delete is refused, naming them, and nothing changes. Deleting them first allows it.
TEST_F(DocumentListTest, ADocumentOthersReferToStays) {
    const int quote = makeQuote("华东电力", "HT-1", {{"YJV", "3*95", "100", "1"}, {"BVR", "2.5", "50", "1"}});
    const int sale = billFromQuote(quote)->interId().toInt();
    const int stock = BuildOutStockFromSaleBill(sale, {{1, 30}});
    const QString stockNo = text("select max(fbillno) from cqstockbill where FInterID=?", {stock});
    ASSERT_EQ(stockNo, "CC0001");
    // This receipt names XS0001 in foutstockno and so refers to the sale bill.
    data().exec("insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,famount) values(7,'2024-02-03','SK0001','XS0001','华东电力',20)");
    receipt(8, "华东电力", "2024-02-04", 5);  // names no bill

    // Comparing dumps before and after shows that a refused delete writes nothing.
    const QString before = DumpDatabase(data());
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::SaleBill, sale), "送货单 XS0001 已被出仓单 CC0001、收款单 SK0001 引用，不能删除。");
    // The quote is held by the sale bill alone; the stock bill and the receipt refer to the sale
    // bill, not to the quote.
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::Quote, quote), "报价单 BJ0001 已被送货单 XS0001 引用，不能删除。");
    EXPECT_EQ(DumpDatabase(data()), before);

    // The out-stock bill first: the receipt still holds the bill.
    EXPECT_EQ(DeleteDocument(data(), OutStockBillKind(), stock).check.message, "");
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::SaleBill, sale), "送货单 XS0001 已被收款单 SK0001 引用，不能删除。");
    // Many receipts: the first few and how many.
    for (int id = 20; id < 26; ++id)
        data().exec("insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,famount) values(?,'2024-02-05',?,'XS0001','华东电力',1)",
                    {id, QString("SK%1").arg(id)});
    // Seven receipts now refer to the bill; the message names the first five, SK0001 and SK20 to
    // SK23, and the total.
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::SaleBill, sale),
              "送货单 XS0001 已被收款单 SK0001、SK20、SK21、SK22、SK23 等7张引用，不能删除。");
    // Removes all seven referring receipts and leaves receipt 8, as the final count of 1 shows.
    data().exec("delete from cqsaleshoukuan where foutstockno='XS0001'");

    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::SaleBill, sale), "");
    EXPECT_EQ(delivered(quote), QList<double>({0, 0})) << "the quote offers its goods again";
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::Quote, quote), "");
    // Deleting an id that no longer exists is no error.
    EXPECT_EQ(DeleteSalesDocument(data(), SalesDocumentType::Quote, quote), "") << "a document gone already";
    EXPECT_EQ(text("select count(*) from cqsaleshoukuan"), "1");
}
