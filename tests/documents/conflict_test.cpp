// Several clerks on one database: a save or delete of a document someone else changed since it was
// loaded is refused and names who did it; 自动收款 never spreads money from figures that changed
// under it; the lists of the receivables window write nothing.

#include "documenttest.h"

#include "data/dberror.h"
#include "data/transaction.h"
#include "documents/docversion.h"
#include "documents/documentstore.h"
#include "sales/autocollect.h"
#include "sales/receipt.h"
#include "sales/receiptkind.h"
#include "sales/salebillkind.h"
#include "sales/unpaidbills.h"
#include "stock/stockbillkind.h"

#include <cmath>

namespace {

class ConflictTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        first = paras();
        first.LoginUserName = QStringLiteral("张三");
        second = paras();
        second.LoginUserName = QStringLiteral("李四");
        // The other clerk works through a connection of its own, as another workstation does.
        other.open(db().location());
    }
    void TearDown() override {
        other.close();
        DocumentTest::TearDown();
    }

    // A stored document of `kind` with one line of 10 m, saved by the first clerk.
    int saveNew(const DocumentKind& kind) {
        DocumentModel m(kind, db(), first);
        m.layOut();
        m.newDocument();
        m.setHeader("fcs", QStringLiteral("华南电力"));
        m.setHeader("fstock", QStringLiteral("成品仓"));
        m.setCell("FName", 1, QStringLiteral("电力电缆"));
        m.cellEdited(m.col("FXinghao"), 1, "YJV");
        m.cellEdited(m.col("FGuige"), 1, "3*95");
        m.cellEdited(m.col("FQty"), 1, "10");
        const DocumentModel::SaveResult r = m.save();
        EXPECT_TRUE(r.saved) << r.check.message.toStdString();
        return m.interId().toInt();
    }
    double storedQty(const DocumentKind& kind, int id) {
        return std::fabs(db().scalar("select sum(FQty) from " + kind.table + " where FInterID=?", {id}).toDouble());
    }
    int rows(const QString& table, int id) {
        return db().scalar("select count(*) from " + table + " where FInterID=?", {id}).toInt();
    }

    TSysParas first, second;
    TfrmData other;
};

struct KindCase {
    const char* name;
    const DocumentKind& (*kind)();
};
const KindCase kKinds[] = {{"quote", &QuoteKind},
                           {"sale bill", &SaleBillKind},
                           {"in-stock bill", &InStockBillKind},
                           {"out-stock bill", &OutStockBillKind}};

TEST_F(ConflictTest, ASaveOrDeleteOfADocumentChangedSinceLoadingIsRefusedAndNamesWhoChangedIt) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const DocumentKind& kind = c.kind();
        const int id = saveNew(kind);
        const QString billNo = text("select max(fbillno) from " + kind.table + " where FInterID=?", {id});
        DocumentModel a(kind, db(), first), b(kind, other, second);
        a.layOut();
        b.layOut();
        ASSERT_TRUE(a.load(QString::number(id)));
        ASSERT_TRUE(b.load(QString::number(id)));

        // Both edit, the first saves, the second is refused and nothing of it is written.
        a.cellEdited(a.col("FQty"), 1, "20");
        ASSERT_TRUE(a.save().saved);
        b.cellEdited(b.col("FQty"), 1, "30");
        DocumentModel::SaveResult r = b.save();
        EXPECT_FALSE(r.saved);
        EXPECT_TRUE(r.conflict);
        EXPECT_TRUE(r.check.message.startsWith(QStringLiteral("单据 %1 已被张三于 ").arg(billNo))) << r.check.message.toStdString();
        EXPECT_TRUE(r.check.message.endsWith(QStringLiteral("修改，不能覆盖。请重新打开后再改。"))) << r.check.message.toStdString();
        EXPECT_EQ(storedQty(kind, id), 20);

        // Reopened, the second clerk's change goes in; the first one's window is now the stale one.
        ASSERT_TRUE(b.load(QString::number(id)));
        b.cellEdited(b.col("FQty"), 1, "30");
        ASSERT_TRUE(b.save().saved);
        EXPECT_EQ(storedQty(kind, id), 30);
        // Delete against edit: the stale window cannot delete what it has not seen.
        r = a.remove();
        EXPECT_TRUE(r.conflict);
        EXPECT_TRUE(r.check.message.contains(QStringLiteral("已被李四于 "))) << r.check.message.toStdString();
        EXPECT_EQ(rows(kind.table, id), 1);

        // Edit against delete: once deleted, a window still holding the document cannot save it back.
        ASSERT_TRUE(a.load(QString::number(id)));
        EXPECT_TRUE(a.remove().saved);
        EXPECT_EQ(rows(kind.table, id), 0);
        b.cellEdited(b.col("FQty"), 1, "40");
        r = b.save();
        EXPECT_TRUE(r.conflict);
        EXPECT_TRUE(r.check.message.contains(QStringLiteral("已被张三于 "))) << r.check.message.toStdString();
        EXPECT_TRUE(r.check.message.contains(QStringLiteral("删除"))) << r.check.message.toStdString();
        EXPECT_EQ(rows(kind.table, id), 0) << "the refused save wrote nothing";
    }
}

TEST_F(ConflictTest, TwoWindowsOfOneWorkstationAndDocumentsFromBeforeVersions) {
    const int id = saveNew(QuoteKind());
    // Stored before versions existed: no version row at all.
    db().exec("delete from cqdocversion");
    DocumentModel a(QuoteKind(), db(), first), b(QuoteKind(), db(), first);
    a.layOut();
    b.layOut();
    ASSERT_TRUE(a.load(QString::number(id)));
    ASSERT_TRUE(b.load(QString::number(id)));
    EXPECT_EQ(a.version(), 0);
    ASSERT_TRUE(a.save().saved);
    ASSERT_TRUE(a.save().saved) << "a window's own saves follow each other";
    const DocumentModel::SaveResult r = b.save();
    EXPECT_TRUE(r.conflict) << "the other window of the same clerk is refused too";
    EXPECT_TRUE(r.check.message.contains(QStringLiteral("已被张三于 ")));

    // A list deletes what it shows; a window still holding the document learns who deleted it.
    ASSERT_TRUE(b.load(QString::number(id)));
    TSysParas lister = second;
    DeleteDocument(db(), QuoteKind(), id, lister.LoginUserName);
    EXPECT_TRUE(b.save().conflict);

    // A new document that takes the number of a deleted one starts past its version, so the old
    // window still refuses to save.
    const int reused = saveNew(QuoteKind());
    EXPECT_EQ(reused, id);
    EXPECT_TRUE(b.save().conflict);
}

TEST_F(ConflictTest, ReceiptsAreGuardedLikeTheOtherDocuments) {
    ReceiptModel seed(db(), first);
    seed.newReceipt(QDate(2025, 5, 6));
    seed.setValue("fcs", QStringLiteral("华南电力"));
    seed.setValue("famount", "100");
    ASSERT_TRUE(seed.save().saved);
    const QString id = seed.interId();

    ReceiptModel a(db(), first), b(other, second);
    ASSERT_TRUE(a.load(id));
    ASSERT_TRUE(b.load(id));
    a.setValue("famount", "120");
    ASSERT_TRUE(a.save().saved);
    b.setValue("famount", "130");
    ReceiptModel::SaveResult r = b.save();
    EXPECT_TRUE(r.conflict);
    EXPECT_TRUE(r.check.message.contains(QStringLiteral("已被张三于 "))) << r.check.message.toStdString();
    EXPECT_EQ(text("select famount from cqsaleshoukuan where FInterID=?", {id.toInt()}), "120");

    // Deleted from the list by the second clerk: the first one's window cannot put it back.
    ASSERT_TRUE(b.load(id));
    DeleteDocument(other, ReceiptKind(), id.toInt(), second.LoginUserName);
    a.setValue("famount", "140");
    r = a.save();
    EXPECT_TRUE(r.conflict);
    EXPECT_TRUE(r.check.message.contains(QStringLiteral("已被李四于 "))) << r.check.message.toStdString();
    EXPECT_EQ(text("select count(*) from cqsaleshoukuan where FInterID=?", {id.toInt()}), "0");
}

// The server drops the connection in the middle of a save (here the save's own server process is
// ended by a trigger while the lines go in, as a server restart ends it): the save ends with the
// server's message and leaves nothing half-written.
TEST_F(ConflictTest, AConnectionLostInTheMiddleOfASaveLeavesNothingHalfWritten) {
    if (!TestEngine::postgres()) GTEST_SKIP() << "a connection to a server is PostgreSQL's";
    db().exec("create function cosale_test_cut() returns trigger language plpgsql as $$ begin"
              " if NEW.fmemo='cut' then perform pg_terminate_backend(pg_backend_pid()); end if; return NEW; end $$");
    db().exec("create trigger cosale_test_cut before insert on cqsalequote for each row execute function cosale_test_cut()");
    const int id = saveNew(QuoteKind());
    const QString before = DumpDatabase(other);
    DocumentModel a(QuoteKind(), db(), first);
    a.layOut();
    ASSERT_TRUE(a.load(QString::number(id)));
    a.setHeader("fmemo", "cut");
    a.cellEdited(a.col("FQty"), 1, "77");
    EXPECT_THROW(a.save(), DbError) << "the server's message ends the save";
    EXPECT_EQ(DumpDatabase(other), before) << "nothing half-written";
    // Another workstation's save of the same document goes on as before.
    DocumentModel b(QuoteKind(), other, second);
    b.layOut();
    ASSERT_TRUE(b.load(QString::number(id)));
    b.cellEdited(b.col("FQty"), 1, "55");
    EXPECT_TRUE(b.save().saved);
    EXPECT_EQ(std::fabs(other.scalar("select sum(FQty) from cqsalequote where FInterID=?", {id}).toDouble()), 55);
}

TEST(VersionMessage, NamesTheTimeAloneTodayAndTheDateOtherwise) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(VersionConflictMessage("XS0012", {3, QStringLiteral("王五"), today + " 10:42:07", false}),
              QStringLiteral("单据 XS0012 已被王五于 10:42 修改，不能覆盖。请重新打开后再改。"));
    EXPECT_EQ(VersionConflictMessage("XS0012", {4, QStringLiteral("王五"), "2024-01-02 08:05:00", true}),
              QStringLiteral("单据 XS0012 已被王五于 2024-01-02 08:05 删除，不能覆盖。请重新打开后再改。"));
}

// 自动收款 decides from what the bills owe when it writes, not from what the clerk was shown.
TEST_F(ConflictTest, AutoCollectWritesNothingWhenWhatTheBillsOweChangedMeanwhile) {
    const auto bill = [&](const QString& no, double amount) {
        const int id = db().scalar("select coalesce(max(FInterID),0)+1 from cqsalebill").toInt();
        db().exec("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,FQty,FPrice,FAmount,FOutQty)"
                  "values(?,1,?,'2025-05-01','华南电力',1,?,?,0)",
                  {id, no, amount, amount});
    };
    bill("XS0001", 100);
    bill("XS0002", 50);
    const AutoCollectPlan plan = PlanAutoCollection(db(), "华南电力", "120");
    ASSERT_TRUE(plan.ok()) << plan.message.toStdString();
    ASSERT_EQ(plan.lines.size(), 2);

    // Another clerk takes a payment against the first bill before this one confirms.
    ReceiptModel manual(other, second);
    manual.newReceipt(QDate(2025, 5, 6));
    manual.setValue("fcs", QStringLiteral("华南电力"));
    manual.setValue("foutstockno", "XS0001");
    manual.setValue("famount", "100");
    ASSERT_TRUE(manual.save().saved);

    QString changed;
    EXPECT_TRUE(WriteAutoCollection(db(), first, plan, QDate(2025, 5, 6), &changed).isEmpty());
    EXPECT_TRUE(changed.contains(QStringLiteral("重新计算"))) << changed.toStdString();
    EXPECT_EQ(text("select count(*) from cqsaleshoukuan"), "1") << "only the manual receipt";

    // Planned again from what is owed now, it pays the second bill only, and never a bill twice.
    const AutoCollectPlan again = PlanAutoCollection(db(), "华南电力", "50");
    ASSERT_TRUE(again.ok()) << again.message.toStdString();
    EXPECT_EQ(WriteAutoCollection(db(), first, again, QDate(2025, 5, 6), &changed).size(), 1);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(BillBalances(db(), "华南电力", BillFilter::Unpaid).isEmpty());
}

TEST_F(ConflictTest, TheReceivablesListsWriteNothing) {
    db().exec("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,FQty,FPrice,FAmount,FOutQty)"
              "values(1,1,'XS0001','2025-05-01','华南电力',1,100,100,0)");
    db().exec("insert into TJ_CHDSK(FInterID,FBillNo) values(99,'left over')");
    const QString before = DumpDatabase(db());
    // Inside a transaction a write would be visible to this connection; a list read twice, in and
    // out of one, finds the same and the database stays as it was.
    EXPECT_EQ(BillBalances(db(), "", BillFilter::All).size(), 1);
    EXPECT_EQ(BillBalances(db(), "华南电力", BillFilter::Unpaid).size(), 1);
    EXPECT_EQ(DumpDatabase(db()), before);
}

} // namespace
