#include "salestest.h"

#include "common/gridmodel.h"
#include "common/listfill.h"
#include "sales/salesdocumentlist.h"

namespace {
class DocumentListTest : public SalesTest {
protected:
    GridModel grid;
    void list(SalesDocumentType type, const QDate& from, const QDate& to, const QString& customer = QString()) {
        FillList(grid, SalesDocumentListSpec(type, data(), paras(), from, to, customer), data());
    }
    QStringList rows(const QList<int>& cols) const {
        QStringList out;
        for (int r = 1; r <= grid.lastDataRow(); ++r) {
            QStringList cells;
            for (int c : cols) cells << grid.cell(c, r);
            out << cells.join('|');
        }
        return out;
    }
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
        data().exec("insert into cqsaleshoukuan(finterid,fdate,fbillno,fcs,famount) values(?,?,?,?,?)",
                    {id, date, QString("SK%1").arg(id), customer, amount});
    }
};
} // namespace

TEST_F(DocumentListTest, OneRowPerDocumentWithItsLinesSummedOldestFirst) {
    const QString odd = QStringLiteral("O'Neil 50%_客\\户😀");
    const int late = bill("华东电力", "2024-02-29", {{"YJV", "3*95", "10", "2.5"}, {"BVR", "2.5", "5.5", "1"}});
    const int early = bill(odd, "2024-02-01", {{"VV", "1", "1", "100"}});
    bill("华东电力", "2024-03-01", {{"VV", "1", "1", "1"}});  // after the period
    bill("华东电力", "2024-01-31", {{"VV", "1", "1", "1"}});  // before it

    list(SalesDocumentType::SaleBill, QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(rows({1, 2, 3, 4, 5, 6, 7, 8, 12}),
              QStringList({QString::number(early) + "|XS0002|2024-02-01|" + odd + "|1.00|100.00|HT|FP|备注",
                           QString::number(late) + "|XS0001|2024-02-29|华东电力|15.50|30.50|HT|FP|备注"}));
    EXPECT_EQ(grid.cell(5, grid.footerRow()), "16.50");
    EXPECT_EQ(grid.cell(6, grid.footerRow()), "130.50");
    EXPECT_EQ(grid.columnWidth(SalesListIdColumn), 0);
    EXPECT_EQ(grid.cell(11, 0), "业务员");

    // The customer box matches a part of the name; "%" and "_" are matched as themselves.
    for (const auto& [typed, count] : {std::pair{"50%_", 1}, {"%", 1}, {"_", 1}, {"华东", 1}, {"", 2}, {"0_客", 0}, {"\\户", 1}}) {
        list(SalesDocumentType::SaleBill, QDate(2024, 2, 1), QDate(2024, 2, 29), typed);
        EXPECT_EQ(rows({1}).filter(QRegularExpression(".")).size(), count) << typed;
    }
    list(SalesDocumentType::SaleBill, QDate(2024, 2, 1), QDate(2024, 2, 29), odd);
    EXPECT_EQ(rows({4}), QStringList({odd}));

    // Quotes list the same way from their own table.
    makeQuote("华东电力", "HT-9", {{"YJV", "3*95", "2", "3"}}, QDate(2024, 2, 10));
    list(SalesDocumentType::Quote, QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(rows({2, 4, 5, 6, 7}), QStringList({"BJ0001|华东电力|2.00|6.00|HT-9"}));
}

TEST_F(DocumentListTest, ReceiptsAreLaidOutFromTheirGridSettings) {
    receipt(1, "华东电力", "2024-02-03", 100.1);
    receipt(2, "乙", "2024-02-03", 0.2);
    receipt(3, "华东电力", "2024-03-03", 5);
    list(SalesDocumentType::Receipt, QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(grid.cell(1, 0), "单据内码");
    EXPECT_EQ(grid.cell(8, 0), "收款金额");
    // By date, then customer.
    EXPECT_EQ(rows({1, 2, 3, 4, 8}), QStringList({"2|2024-02-03|SK2|乙|0.20", "1|2024-02-03|SK1|华东电力|100.10"}));
    EXPECT_EQ(grid.cell(8, grid.footerRow()), "100.30");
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
    DeleteSalesDocument(data(), SalesDocumentType::SaleBill, first->interId().toInt());
    EXPECT_EQ(text("select count(*) from cqsalebill where FInterID=?", {first->interId()}), "0");
    EXPECT_EQ(delivered(quote), QList<double>({40, 0}));

    // A quote goes alone: the sale lines it delivered keep their link.
    DeleteSalesDocument(data(), SalesDocumentType::Quote, quote);
    EXPECT_EQ(text("select count(*) from cqsalequote"), "0");
    EXPECT_EQ(text("select FQuoteInterID from cqsalebill where FInterID=?", {second->interId()}), QString::number(quote));

    DeleteSalesDocument(data(), SalesDocumentType::Receipt, 7);
    EXPECT_EQ(text("select count(*) from cqsaleshoukuan"), "0");
    EXPECT_EQ(SalesDocumentKind(SalesDocumentType::Receipt), nullptr);
    EXPECT_EQ(SalesDocumentKind(SalesDocumentType::SaleBill), &SaleBillKind());
}
