#include "salestest.h"

#include "documents/crosstotals.h"
#include "documents/documentstore.h"

#include <QSqlQuery>

namespace {
class QuoteImportTest : public SalesTest {
protected:
    // A contract quote of three lines, one of them with a personal cost.
    int threeLineQuote(const QString& customer = "华东电力", const QString& contract = "HT-001") {
        return makeQuote(customer, contract,
                         {{"YJV", "3*95", "100", "85.5", "70"}, {"BVR", "2.5", "500", "2.1"}, {"VV", "4*10", "30", "40"}});
    }
    QList<PickedLine> lines(int quote, const QList<int>& entries) {
        QList<PickedLine> out;
        for (int e : entries) {
            QSqlQuery q = data().exec("select fbillno,fxinghao,fguige from cqsalequote where FInterID=? and FEntryID=?", {quote, e});
            if (q.next()) out.append({quote, e, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
            else out.append({quote, e, "BJ?", "?", "?"});
        }
        return out;
    }
};
} // namespace

TEST_F(QuoteImportTest, LinesComeInWithWhatIsLeftToDeliverAndTheirLink) {
    const int quote = threeLineQuote();
    data().exec("update cqsalequote set faddress='杭州',fchepai='FP9',fmemo='备',fzhidan='甲',fjingshou='乙',fyewuyuan='丙',"
                "fcolor='黑',fpack='盘',funit='米',fcompany='澜川',fdescription='说明',fbianma='B1' where FInterID=?",
                {quote});
    data().exec("update cqsalequote set FOutQty=40 where FInterID=? and FEntryID=1", {quote});

    auto b = model(SaleBillKind());
    b->setHeader("FDate", "2024-03-01");
    b->setHeader("finvoice", "出货已开票");
    const QString billNo = b->header("fbillno");
    EXPECT_EQ(BringInQuoteLines(*b, lines(quote, {1, 3})), "");
    EXPECT_EQ(b->lastRow(), 2);
    EXPECT_EQ(b->header("fcs"), "华东电力");
    EXPECT_EQ(b->header("fcontractno"), "HT-001");
    EXPECT_EQ(b->header("faddress"), "杭州");
    EXPECT_EQ(b->header("fchepai"), "FP9");
    EXPECT_EQ(b->header("fyewuyuan"), "丙");
    // Bill number, date and invoice state stay.
    EXPECT_EQ(b->header("fbillno"), billNo);
    EXPECT_EQ(b->header("FDate"), "2024-03-01");
    EXPECT_EQ(b->header("finvoice"), "出货已开票");

    const QStringList fields = {"FBianma", "FName", "FXinghao", "FGuige", "FColor", "FPack", "FQty", "FUnit", "FPrice",
                                "FAmount", "fcompany", "FDescription", "FQuoteInterID", "FQuoteEntryID", "FGRCB"};
    const QStringList row1 = {"B1", "电力电缆", "YJV", "3*95", "黑", "盘", "60.00", "米", "85.50", "5130.00", "澜川", "说明",
                              QString::number(quote), "1", "70"};
    for (int i = 0; i < fields.size(); ++i) EXPECT_EQ(b->cell(fields[i], 1), row1[i]) << fields[i].toStdString();
    EXPECT_EQ(b->cell("FQuoteEntryID", 2), "3");
    EXPECT_EQ(b->cell("FQty", 2), "30.00");
    EXPECT_EQ(b->cell("FGRCB", 2), "0");
    EXPECT_EQ(b->cell("FInterID", 1), "");
    EXPECT_EQ(b->totals().amount, "6330.00");
    EXPECT_TRUE(b->isNew());  // nothing is saved until the clerk saves
    EXPECT_EQ(text("select count(*) from cqsalebill"), "0");
}

// A contract quote of three lines: two brought into a first bill in part, the rest into a second;
// the quote's delivered quantities follow every save and delete.
TEST_F(QuoteImportTest, DeliveredQuantitiesFollowSavesAndDeletes) {
    const int quote = threeLineQuote();
    auto first = billFromQuote(quote, {1, 2}, {"60", "200"});
    EXPECT_EQ(delivered(quote), QList<double>({60, 200, 0}));

    // Bringing in again offers what is left: 40, 300 and 30.
    auto second = billFromQuote(quote);
    EXPECT_EQ(second->cell("FQty", 1), "40.00");
    EXPECT_EQ(second->cell("FQty", 2), "300.00");
    EXPECT_EQ(delivered(quote), QList<double>({100, 500, 30}));

    // A re-save with a changed quantity recounts; the same line brought into two bills counts both.
    first->cellEdited(first->col("FQty"), 1, "50");
    ASSERT_TRUE(first->save().saved);
    EXPECT_EQ(delivered(quote), QList<double>({90, 500, 30}));

    // Removing a line recounts the quote line it delivered, down to 0 when nothing else does.
    first->removeLine(2);
    ASSERT_TRUE(first->save().saved);
    EXPECT_EQ(delivered(quote), QList<double>({90, 300, 30}));

    // Deleting a bill recounts in the same transaction: the quote falls back to the other bill.
    DeleteDocument(data(), SaleBillKind(), second->interId().toInt());
    EXPECT_EQ(delivered(quote), QList<double>({50, 0, 0}));
    DeleteDocument(data(), SaleBillKind(), first->interId().toInt());
    EXPECT_EQ(delivered(quote), QList<double>({0, 0, 0}));

    // The partial recounts equal a full one.
    const QString partial = DumpDatabase(data());
    SyncQuoteOutQty(data());
    EXPECT_EQ(DumpDatabase(data()), partial);
}

TEST_F(QuoteImportTest, LinesChangedSinceTheyWereListedAreLeftOutByName) {
    const int quote = threeLineQuote();
    const QList<PickedLine> picked = lines(quote, {1, 2, 3});
    const QString billNo = picked.first().billNo;
    // Since the list was read: line 2 was delivered in full elsewhere, the quote lost its last
    // line and line 1 now holds another product.
    data().exec("update cqsalequote set FOutQty=fqty where FInterID=? and FEntryID=2", {quote});
    data().exec("delete from cqsalequote where FInterID=? and FEntryID=3", {quote});

    auto b = model(SaleBillKind());
    const QString message = BringInQuoteLines(*b, picked);
    EXPECT_EQ(message, QString("报价单行【%1 BVR 2.5】已全部送货，未引入。\n报价单行【%1 VV 4*10】已被删除，未引入。").arg(billNo));
    EXPECT_EQ(b->lastRow(), 1);
    EXPECT_EQ(b->cell("FXinghao", 1), "YJV");

    data().exec("update cqsalequote set fxinghao='YJV22' where FInterID=? and FEntryID=1", {quote});
    b->setHeader("fcs", "原客户");
    b->setCell("FXinghao", 1, "手工");
    EXPECT_EQ(BringInQuoteLines(*b, {PickedLine{quote, 1, billNo, "YJV", "3*95"}}),
              QString("报价单行【%1 YJV 3*95】已被修改为其他产品，未引入。").arg(billNo));
    // Nothing came in: the bill stays as it was.
    EXPECT_EQ(b->header("fcs"), "原客户");
    EXPECT_EQ(b->cell("FXinghao", 1), "手工");
}

// Lines taken out of stock keep what was taken out and their out-stock links through a re-save
// that moves them; such a line cannot be removed.
TEST_F(QuoteImportTest, ResaveKeepsOutStockQuantitiesAndLinks) {
    const int quote = threeLineQuote();
    auto bill = billFromQuote(quote);
    const int id = bill->interId().toInt();
    takeOut(id, 2, 120);  // BVR 2.5
    takeOut(id, 3, 30, 901);

    // Move BVR to the top and re-save: its out-stock line follows it to position 1.
    ASSERT_TRUE(bill->moveLines(2, 2, -1));
    ASSERT_TRUE(bill->save().saved);
    EXPECT_EQ(text("select fxinghao from cqsalebill where FInterID=? and FEntryID=1", {id}), "BVR");
    EXPECT_EQ(text("select FOutQty from cqsalebill where FInterID=? and FEntryID=1", {id}), "120");
    EXPECT_EQ(text("select FOutQty from cqsalebill where FInterID=? and FEntryID=3", {id}), "30");
    EXPECT_EQ(text("select FSaleEntryID from cqstockbill where FInterID=900"), "1");
    EXPECT_EQ(text("select FSaleEntryID from cqstockbill where FInterID=901"), "3");
    EXPECT_EQ(delivered(quote), QList<double>({100, 500, 30}));

    // Removing a line out-stock refers to is refused and writes nothing.
    const QString before = DumpDatabase(data());
    bill->removeLine(1);
    const DocumentModel::SaveResult r = bill->save();
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.check.message.contains("BVR 2.5")) << r.check.message.toStdString();
    EXPECT_EQ(DumpDatabase(data()), before);
}
