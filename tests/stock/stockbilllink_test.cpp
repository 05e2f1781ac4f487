// Out-stock lines brought in from delivery notes: the import, and the quantities taken out that
// every save and delete recounts on the sale lines, in one transaction with the change.
#include "stockbilltest.h"
#include "support/rowtext.h"

#include "data/dberror.h"
#include "documents/crosstotals.h"
#include "documents/documentstore.h"

class StockLinkTest : public StockBillTest {
protected:
    void SetUp() override {
        StockBillTest::SetUp();
        addSaleLine(1, 1, "XS0001", "YJV", "3*95+1*50", 3, 40);
        addSaleLine(1, 2, "XS0001", "VV", "3*4", 2, 10);
        addSaleLine(2, 1, "XS0002", "BV", "2.5", 10, 3);
    }

    // Every sale line's FOutQty, to compare a partial recount with the full one.
    QString outQtys() { return text("select group_concat(FInterID||'.'||FEntryID||'='||FOutQty, ' ') from cqsalebill"); }
    void expectSameAsFullRecount() {
        const QString partial = outQtys();
        SyncSaleOutQty(db());
        EXPECT_EQ(partial, outQtys());
    }
};

TEST_F(StockLinkTest, ImportFillsRemainingQuantitiesAtTheSalePriceWithLinks) {
    db().exec("update cqsalebill set FOutQty=1.5 where FInterID=1 and FEntryID=2");
    auto out = bill(OutStockBillKind());
    typeLine(*out, 1, "typed", "before", "9", "9");
    EXPECT_EQ(ImportSaleLines(*out, picks({{1, 1}, {1, 2}})), "");
    ASSERT_EQ(out->lastRow(), 2);
    EXPECT_EQ(out->cell("FXinghao", 1), "YJV");
    EXPECT_EQ(out->cell("FQty", 1), "3.00");
    EXPECT_EQ(out->cell("FPrice", 1), "40.00");
    EXPECT_EQ(out->cell("FAmount", 1), "120.00");
    EXPECT_EQ(out->cell("FColor", 1), "黑");
    EXPECT_EQ(out->cell("FDescription", 1), "行1");
    EXPECT_EQ(out->cell("FSaleInterID", 1) + "/" + out->cell("FSaleEntryID", 1), "1/1");
    EXPECT_EQ(out->cell("FQty", 2), "0.50");
    EXPECT_EQ(out->cell("FAmount", 2), "5.00");
    EXPECT_EQ(out->cell("FSaleEntryID", 2), "2");
    EXPECT_EQ(out->totals().amount, "125.00");
    EXPECT_EQ(out->lines().isCellEditable(out->col("FSaleInterID"), 1), false);

    expectSaved(*out);
    EXPECT_EQ(outQty(1, 1), 3);
    EXPECT_EQ(outQty(1, 2), 0.5);  // derived from the stock lines alone
    EXPECT_EQ(RowsText(db(), "select fqty,FSaleInterID,FSaleEntryID from cqstockbill order by FEntryID"), "-3|1|1 -0.5|1|2");
    expectSameAsFullRecount();
}

TEST_F(StockLinkTest, LinesDeletedChangedOrTakenOutMeanwhileAreSkippedWithAMessage) {
    const QList<PickedLine> listed = picks({{1, 1}, {1, 2}, {2, 1}});
    auto out = bill(OutStockBillKind());
    typeLine(*out, 1, "typed", "before", "9", "9");
    // Nothing left to bring in: the bill stays as it was.
    db().exec("update cqsalebill set FOutQty=fqty");
    EXPECT_FALSE(ImportSaleLines(*out, listed).isEmpty());
    EXPECT_EQ(out->cell("FXinghao", 1), "typed");

    db().exec("update cqsalebill set FOutQty=0");
    db().exec("delete from cqsalebill where FInterID=1 and FEntryID=2");
    db().exec("update cqsalebill set FOutQty=10 where FInterID=2");
    db().exec("update cqsalebill set fguige='3*120' where FInterID=1 and FEntryID=1");
    addSaleLine(3, 1, "XS0003", "BV", " 4 ", 6, 2);
    const QString message = ImportSaleLines(*out, listed + picks({{3, 1}}));
    EXPECT_EQ(message, "送货单行【XS0001 YJV 3*95+1*50】已被修改为其他产品，未引入。\n"
                       "送货单行【XS0001 VV 3*4】已被删除，未引入。\n"
                       "送货单行【XS0002 BV 2.5】已全部出仓，未引入。");
    ASSERT_EQ(out->lastRow(), 1);
    EXPECT_EQ(out->cell("FXinghao", 1), "BV");
    EXPECT_EQ(out->cell("FQty", 1), "6.00");
}

// The recount follows the lines a change touched, and a sale line nothing refers to any more
// goes back to 0 instead of keeping the old figure.
TEST_F(StockLinkTest, SaveAndDeleteRecountTheSaleLinesTheyTouch) {
    auto first = bill(OutStockBillKind());
    ImportSaleLines(*first, picks({{1, 1}, {1, 2}}));
    first->setCell("FQty", 1, "1.00");
    expectSaved(*first);
    auto second = bill(OutStockBillKind());
    ImportSaleLines(*second, picks({{1, 1}, {2, 1}}));
    expectSaved(*second);
    EXPECT_EQ(second->cell("FQty", 1), "2.00");  // what the first left
    EXPECT_EQ(outQty(1, 1), 3);
    EXPECT_EQ(outQty(1, 2), 2);
    EXPECT_EQ(outQty(2, 1), 10);
    expectSameAsFullRecount();

    // The first bill drops its second line: that sale line is no longer taken out.
    first->removeLine(2);
    expectSaved(*first);
    EXPECT_EQ(outQty(1, 2), 0);
    EXPECT_EQ(outQty(1, 1), 3);
    expectSameAsFullRecount();

    // Deleting the second bill leaves what the first takes out.
    DeleteDocument(db(), OutStockBillKind(), second->interId().toInt());
    EXPECT_EQ(text("select count(*) from cqstockbill where FInterID=?", {second->interId()}), "0");
    EXPECT_EQ(outQty(1, 1), 1);
    EXPECT_EQ(outQty(2, 1), 0);
    expectSameAsFullRecount();

    // An in-stock bill touches no sale line.
    auto in = bill(InStockBillKind());
    typeLine(*in, 1, "YJV", "3*95+1*50", "100", "1");
    expectSaved(*in);
    DeleteDocument(db(), InStockBillKind(), in->interId().toInt());
    EXPECT_EQ(outQty(1, 1), 1);
}

// A failure half-way (here the engine refusing a statement) leaves lines, counter and
// quantities taken out as they were, for a save as for a delete.
TEST_F(StockLinkTest, AFailingSaveOrDeleteChangesNothing) {
    auto out = bill(OutStockBillKind());
    ImportSaleLines(*out, picks({{1, 1}, {1, 2}}));
    expectSaved(*out);
    RefuseWrites(db(), "refuse", "cqstockbill", "insert", "new.fbianma='BOOM'", "boom");
    const QString before = DumpDatabase(db());

    out->removeLine(2);
    out->setCell("FBianma", 1, "BOOM");
    EXPECT_THROW(out->save(), DbError);
    EXPECT_EQ(DumpDatabase(db()), before);

    auto fresh = bill(OutStockBillKind());
    typeLine(*fresh, 1, "YJV", "3*95", "1", "1");
    fresh->setCell("FBianma", 1, "BOOM");
    EXPECT_THROW(fresh->save(), DbError);
    EXPECT_TRUE(fresh->isNew());
    EXPECT_EQ(DumpDatabase(db()), before);

    AllowWrites(db(), "refuse", "cqstockbill");
    RefuseWrites(db(), "refuse", "cqsalebill", "update of FOutQty", "", "boom");
    const QString stored = DumpDatabase(db());
    EXPECT_THROW(DeleteDocument(db(), OutStockBillKind(), out->interId().toInt()), DbError);
    EXPECT_EQ(DumpDatabase(db()), stored);
}
