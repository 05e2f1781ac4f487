// Saving documents: the checks, the numbers, one transaction, the links other documents hold to
// the lines, and the delivered quantities.

#include "documenttest.h"

#include "data/dberror.h"
#include "documents/crosstotals.h"
#include "documents/documentstore.h"

namespace {
// Runs a full save and keeps only the check's message from the result, so a test can compare the
// refusal text in one expression. If the check passes, the save still goes through.
QString saveMessage(DocumentModel& m) { return m.save().check.message; }
} // namespace

// Three refusals come in turn: no filled line, then a customer of spaces only (it counts as empty,
// and the result names field fcs), then an empty bill number. The unchanged dump shows the checks
// run before any write, the numbering counter included.
TEST_F(DocumentTest, ChecksRefuseBeforeAnythingIsWritten) {
    const QString before = DumpDatabase(db());
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    EXPECT_EQ(saveMessage(*quote), QStringLiteral("必须在表格至少录入一个产品！"));
    line(1, "YJV", "3*95", "1", "1");
    quote->setHeader("fcs", QStringLiteral("  "));
    const auto r = quote->save();
    EXPECT_EQ(r.check.message, QStringLiteral("必须输入【客户名称】！"));
    EXPECT_EQ(r.check.field, "fcs");
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    quote->setHeader("fbillno", QString());
    EXPECT_EQ(saveMessage(*quote), QStringLiteral("必须输入【单号】！"));
    EXPECT_EQ(DumpDatabase(db()), before) << "nothing written, the counter unchanged";
    EXPECT_TRUE(quote->isNew());
}

// With only FName set, NameModelSpecMode decides whether a line counts as filled. Modes 1 and 2
// and the unlisted 9 refuse it; mode 3 accepts a name alone.
TEST_F(DocumentTest, LineFilledByParameter) {
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    set("FName", QStringLiteral("只有名称"));
    struct Case {
        const char* mode;
        bool saves;
    } cases[] = {{"1", false}, {"2", false}, {"3", true}, {"9", false}};
    for (const Case& c : cases) {
        paras().NameModelSpecMode = c.mode;
        EXPECT_EQ(quote->isLineFilled(1), c.saves) << c.mode;
    }
    // In mode 2 the model alone is not enough; the line counts only once both model and spec are
    // set.
    paras().NameModelSpecMode = "2";
    set("FXinghao", "YJV");
    EXPECT_FALSE(quote->isLineFilled(1)) << "mode 2 needs model and spec";
    set("FGuige", "3*95");
    EXPECT_TRUE(quote->isLineFilled(1));
}

TEST_F(DocumentTest, NewSaveTakesNumbersAndResaveKeepsThem) {
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    line(1, "YJV", "3*95", "10", "250");
    line(3, "VV", "4*25", "5", "20");  // line 2 stays empty
    ASSERT_TRUE(quote->save().saved);
    EXPECT_EQ(quote->interId(), "1");
    EXPECT_EQ(quote->header("fbillno"), "BJ0001");
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(quote->title(), QStringLiteral(" 销售(报价)单 - 编辑"));
    EXPECT_EQ(quote->lastRow(), 2) << "the empty line is gone";
    EXPECT_EQ(cell("FEntryID", 2), "2");
    EXPECT_EQ(cell("FInterID", 2), "1");
    EXPECT_EQ(text("select group_concat(FEntryID||':'||fxinghao) from cqsalequote where FInterID=1"), "1:YJV,2:VV");
    // Again, after a move: same numbers, lines renumbered in grid order, counter untouched.
    quote->moveLines(2, 2, -1);
    // After VV moves up, the resave keeps FInterID and bill number and leaves the counter alone.
    // Entries are renumbered in grid order, and the table still holds two rows, so the old rows
    // are replaced, not added to.
    ASSERT_TRUE(quote->save().saved);
    EXPECT_EQ(quote->interId(), "1");
    EXPECT_EQ(quote->header("fbillno"), "BJ0001");
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(text("select group_concat(FEntryID||':'||fxinghao) from cqsalequote where FInterID=1"), "1:VV,2:YJV");
    EXPECT_EQ(text("select count(*) from cqsalequote"), "2");
}

// The number shown on a new quote is only a proposal. When BuildQuote takes BJ0001 first, the save
// checks the shown number again and takes BJ0002 instead.
TEST_F(DocumentTest, BillNumbersAreNeverShared) {
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    line(1, "YJV", "3*95", "1", "1");
    EXPECT_EQ(quote->header("fbillno"), "BJ0001");
    // Another window saved first: this one is saved under the next free number.
    BuildQuote({QStringLiteral("甲"), QString(), "2025-01-01", {{"VV", "4*25", "1", "1"}}});
    ASSERT_TRUE(quote->save().saved) << "the shown number is checked, then taken afresh";
    EXPECT_EQ(quote->header("fbillno"), "BJ0002");
    // A counter set back (a reset, an older backup) passes over numbers in use.
    db().exec("update pisysparameter set fparameter='0' where fname='单据编号(报价)'");
    const int third = BuildQuote({QStringLiteral("乙"), QString(), "2025-01-01", {{"VV", "4*25", "1", "1"}}});
    EXPECT_EQ(text("select fbillno from cqsalequote where FInterID=?", {third}), "BJ0003");
    EXPECT_EQ(counter(), 3);
    // Typing another document's number into a stored one is refused.
    quote->setHeader("fbillno", "BJ0003");
    EXPECT_EQ(saveMessage(*quote), QStringLiteral("单号已被使用。单号不允许重复，请更改！"));
    quote->setHeader("fbillno", "BJ0002");
    EXPECT_TRUE(quote->save().saved) << "its own number is no collision";
}

// RefuseWrites makes the insert of entry 2 fail with the given text, after entry 1 has already
// gone in. The DbError carries that text, and the dump still matches: the first row and the
// counter step are undone. The model stays new, keeps showing BJ0001 and gets no FInterID.
TEST_F(DocumentTest, AFailedSaveLeavesDatabaseCounterAndWindowAsTheyWere) {
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    line(1, "YJV", "3*95", "10", "250");
    line(2, "VV", "4*25", "5", "20");
    RefuseWrites(db(), "fail_second", "cqsalequote", "insert", "new.FEntryID=2", "第二行无法写入");
    const QString before = DumpDatabase(db());
    try {
        quote->save();
        FAIL() << "the second insert should fail";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("第二行无法写入")) << e.message().toStdString();
    }
    EXPECT_EQ(DumpDatabase(db()), before);
    EXPECT_TRUE(quote->isNew());
    EXPECT_EQ(quote->header("fbillno"), "BJ0001");
    EXPECT_EQ(cell("FInterID", 1), "");
    // A stored document: its old rows come back as they were.
    AllowWrites(db(), "fail_second", "cqsalequote");
    ASSERT_TRUE(quote->save().saved);
    RefuseWrites(db(), "fail_second", "cqsalequote", "insert", "new.FEntryID=2", "第二行无法写入");
    const QString stored = DumpDatabase(db());
    set("FDescription", QStringLiteral("改了"), 1);
    EXPECT_THROW(quote->save(), DbError);
    EXPECT_EQ(DumpDatabase(db()), stored);
}

// Quotes, double quotes, percent, underscore, backslash, emoji and SQL-like text come back
// unchanged after a save and a load into a second model. FChallenge alone is stored trimmed, and
// the customer print variable carries the exact text.
TEST_F(DocumentTest, TextsWithQuotesPercentAndEmojiComeBackExactly) {
    const QString customer = QStringLiteral("O'Brien \"电缆\" 100%_a\\b 😀");
    quote->setHeader("fcs", customer);
    quote->setHeader("fmemo", QStringLiteral("备注 '; drop table cqsalequote; --"));
    quote->setHeader("FChallenge", QStringLiteral("  对手  "));
    line(1, "YJV'22", "3*95%_", "1", "2");
    set("FDescription", QStringLiteral("行备注 😀 \\"));
    ASSERT_TRUE(quote->save().saved);
    DocumentModel again(QuoteKind(), db(), paras());
    ASSERT_TRUE(again.load(quote->interId()));
    EXPECT_EQ(again.header("fcs"), customer);
    EXPECT_EQ(again.header("fmemo"), QStringLiteral("备注 '; drop table cqsalequote; --"));
    EXPECT_EQ(again.header("FChallenge"), QStringLiteral("对手")) << "stored trimmed";
    EXPECT_EQ(again.cell("FXinghao", 1), "YJV'22");
    EXPECT_EQ(again.cell("FGuige", 1), "3*95%_");
    EXPECT_EQ(again.cell("FDescription", 1), QStringLiteral("行备注 😀 \\"));
    bool found = false;
    // Only the print variable named for the customer sets found, so the result depends on that one
    // entry's value.
    for (const auto& [name, value] : again.printVariables())
        if (name == QStringLiteral("客户")) found = value == customer;
    EXPECT_TRUE(found);
}

// Stored values are shown through masks on load. QtyPrecision 0.000 turns 2.5 into 2.500, price
// and amount take two decimals (2.5 × 250 = 625.00), and a stored 0 cost shows empty. Loading an
// id that does not exist returns false and leaves the loaded quote in place.
TEST_F(DocumentTest, LoadShowsMasksAndHidesZeros) {
    paras().QtyPrecision = "0.000";
    quote->setHeader("fcs", QStringLiteral("华南电力"));
    line(1, "YJV", "3*95", "2.5", "250");
    ASSERT_TRUE(quote->save().saved);
    DocumentModel again(QuoteKind(), db(), paras());
    ASSERT_TRUE(again.load("1"));
    EXPECT_EQ(again.cell("FQty", 1), "2.500");
    EXPECT_EQ(again.cell("FPrice", 1), "250.00");
    EXPECT_EQ(again.cell("FAmount", 1), "625.00");
    EXPECT_EQ(again.cell("FGRCB", 1), "") << "a stored 0 shows empty";
    EXPECT_EQ(again.lastRow(), 1);
    EXPECT_FALSE(again.load("77")) << "no such quote";
    EXPECT_EQ(again.interId(), "1");
}

// A quote of three lines, a sale bill bringing in lines 1 and 3 partly, an out-stock bill from it.
class LinkTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        quoteId = BuildQuote({QStringLiteral("华南电力"), "HT-9", "2025-03-01",
                              {{"YJV", "3*95", "100", "250"}, {"YJV", "3*70", "50", "200"}, {"VV", "4*25", "80", "90"}}});
        saleId = BuildSaleBillFromQuote(quoteId, {{1, 40}, {3, -1}});
        stockId = BuildOutStockFromSaleBill(saleId, {{1, 15}});
        ASSERT_TRUE(quote->load(QString::number(quoteId)));
    }
    // Each sale line must still point at the product it was brought in for.
    void expectLinksOnTheirProducts() {
        // The left join follows each sale line's FQuoteInterID and FQuoteEntryID to a quote line.
        // A link to an entry that no longer exists reads '?', so the comparison fails instead of
        // skipping the row.
        QSqlQuery q = db().exec("select s.fxinghao||s.fguige, coalesce(q.fxinghao||q.fguige,'?') from cqsalebill s "
                                "left join cqsalequote q on q.FInterID=s.FQuoteInterID and q.FEntryID=s.FQuoteEntryID");
        while (q.next()) EXPECT_EQ(q.value(0).toString(), q.value(1).toString());
    }
    // Ids of the documents SetUp built, used later for reloading and deleting.
    int quoteId = 0, saleId = 0, stockId = 0;
};

TEST_F(LinkTest, BuildersLinkAndCount) {
    EXPECT_EQ(outQty(), "1/1=40\n1/2=0\n1/3=80");
    EXPECT_EQ(outQty("cqsalebill"), "1/1=15\n1/2=0");
    EXPECT_EQ(text("select fqty from cqstockbill"), "-15");
    expectLinksOnTheirProducts();
}

// Changing only a description and resaving must not reset FOutQty, even though the quote's rows
// are rewritten.
TEST_F(LinkTest, ResavingAQuoteKeepsDeliveredQuantities) {
    set("FDescription", QStringLiteral("改一下"), 2);
    ASSERT_TRUE(quote->save().saved);
    EXPECT_EQ(outQty(), "1/1=40\n1/2=0\n1/3=80");
}

// After the two moves and the removal of the undelivered line, the links are rewritten to the new
// entry numbers. VV becomes entry 1 with its 80, and YJV 3*95 becomes entry 2 with its 40.
TEST_F(LinkTest, MovedAndRemovedLinesCarryTheirLinks) {
    quote->moveLines(3, 3, -1);  // VV now second
    quote->moveLines(2, 2, -1);  // VV first: VV, YJV 3*95, YJV 3*70
    quote->removeLine(3);        // YJV 3*70 was never delivered
    ASSERT_TRUE(quote->save().saved) << quote->save().check.message.toStdString();
    EXPECT_EQ(text("select group_concat(fxinghao||fguige) from cqsalequote"), "VV4*25,YJV3*95");
    expectLinksOnTheirProducts();
    EXPECT_EQ(outQty(), "1/1=80\n1/2=40");
}

TEST_F(LinkTest, ADeliveredLineCannotBeRemoved) {
    const QString before = DumpDatabase(db());
    quote->removeLine(1);
    const auto r = quote->save();
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.check.message.contains(QStringLiteral("原第1行【YJV 3*95】已有后续单据引用"))) << r.check.message.toStdString();
    EXPECT_EQ(DumpDatabase(db()), before);
    // Emptying the line's product is a removal too.
    ASSERT_TRUE(quote->load(QString::number(quoteId)));
    set("FXinghao", "", 3);
    set("FGuige", "", 3);
    EXPECT_FALSE(quote->save().saved);
}

TEST_F(LinkTest, PartialRecountsMatchAFullRecount) {
    // A second sale bill on quote line 1, then the first sale bill deleted: line 3 has no
    // delivery left and must read 0, not the 80 it had.
    BuildSaleBillFromQuote(quoteId, {{1, 10}});
    // A kind built by hand sets only the table and the link it refers through, and that is what
    // the delete uses to find the lines to recount.
    DocumentKind saleKind;
    saleKind.table = "cqsalebill";
    saleKind.refersTo = {&QuoteDeliveryLink()};
    DeleteDocument(db(), saleKind, saleId);
    EXPECT_EQ(outQty(), "1/1=10\n1/2=0\n1/3=0");
    DocumentKind stockKind;
    stockKind.table = "cqstockbill";
    stockKind.refersTo = {&SaleStockLink()};
    DeleteDocument(db(), stockKind, stockId);
    const QString partialQuote = outQty(), partialSale = outQty("cqsalebill");
    SyncQuoteOutQty(db());
    SyncSaleOutQty(db());
    EXPECT_EQ(outQty(), partialQuote);
    EXPECT_EQ(outQty("cqsalebill"), partialSale);
}
