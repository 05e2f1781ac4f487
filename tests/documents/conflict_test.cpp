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

#include <QSemaphore>
#include <QThread>
#include <cmath>
#include <exception>
#include <functional>
#include <thread>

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

// Another workstation's save in progress: `work` runs on a connection of its own in another
// thread inside a transaction, which then stays open a while before it commits. What the test
// does meanwhile meets it as two clerks saving at the same moment do.
class SaveInProgress {
public:
    SaveInProgress(const DatabaseLocation& where, std::function<void(TfrmData&)> work)
        : m_thread([this, where, work] {
              try {
                  TfrmData d;
                  d.open(where);
                  Transaction tx(d);
                  work(d);
                  m_started.release();
                  QThread::msleep(400);
                  tx.commit();
              } catch (const std::exception& e) {
                  m_error = e.what();
                  m_started.release();
              }
          }) {
        m_started.acquire();
    }
    ~SaveInProgress() { finish(); }
    // Waits for the commit; the other workstation's failure, if any.
    std::string finish() {
        if (m_thread.joinable()) m_thread.join();
        return m_error;
    }

private:
    QSemaphore m_started;
    std::string m_error;
    std::thread m_thread;
};

// Two clerks at once, each race decided by the engine's locks inside the saves: a rename to a
// number another rename is taking, a sale bill bringing in a quote line the quote's save is
// removing, a counter row two saves make at the same moment.
TEST_F(ConflictTest, RacingSavesNeverShareANumberOrKeepALinkToALineThatIsGone) {
    {
        SCOPED_TRACE("two renames to one bill number");
        const int a = saveNew(QuoteKind()), b = saveNew(QuoteKind());
        DocumentModel m(QuoteKind(), db(), first);
        m.layOut();
        ASSERT_TRUE(m.load(QString::number(b)));
        m.setHeader("fbillno", "BJ9001");
        SaveInProgress renaming(db().location(), [&](TfrmData& d) {
            if (!ClaimRenamedBillNo(d, QuoteKind(), "BJ9001", a)) throw std::runtime_error("refused");
            d.exec("update cqsalequote set fbillno='BJ9001' where FInterID=?", {a});
        });
        const DocumentModel::SaveResult r = m.save();
        EXPECT_EQ(renaming.finish(), "");
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.check.message, QStringLiteral("单号已被使用。单号不允许重复，请更改！"));
        EXPECT_EQ(text("select count(distinct FInterID) from cqsalequote where fbillno='BJ9001'"), "1");
    }
    {
        SCOPED_TRACE("a quote line removed while a sale bill brings it in");
        DocumentModel q(QuoteKind(), db(), first);
        q.layOut();
        q.newDocument();
        q.setHeader("fcs", QStringLiteral("华南电力"));
        for (int r = 1; r <= 2; ++r) {
            while (q.lastRow() < r) q.appendLine();
            q.setCell("FName", r, QStringLiteral("电力电缆"));
            q.cellEdited(q.col("FXinghao"), r, r == 1 ? "YJV" : "VV");
            q.cellEdited(q.col("FGuige"), r, r == 1 ? "3*95" : "4*25");
            q.cellEdited(q.col("FQty"), r, "100");
        }
        ASSERT_TRUE(q.save().saved);
        const int quoteId = q.interId().toInt();
        DocumentModel bill(SaleBillKind(), db(), first);
        bill.layOut();
        bill.newDocument();
        bill.setHeader("fcs", QStringLiteral("华南电力"));
        bill.setCell("FName", 1, QStringLiteral("电力电缆"));
        bill.cellEdited(bill.col("FXinghao"), 1, "VV");
        bill.cellEdited(bill.col("FGuige"), 1, "4*25");
        bill.cellEdited(bill.col("FQty"), 1, "10");
        bill.setCell("FQuoteInterID", 1, QString::number(quoteId));
        bill.setCell("FQuoteEntryID", 1, "2");
        // The quote's save, as it runs: its version claimed, then its second line gone.
        SaveInProgress quoteSave(db().location(), [&](TfrmData& d) {
            DocumentVersion now;
            if (!ClaimDocumentVersion(d, "cqsalequote", quoteId, q.version(), QStringLiteral("李四"), false, &now))
                throw std::runtime_error("claim refused");
            d.exec("delete from cqsalequote where FInterID=? and FEntryID=2", {quoteId});
        });
        const DocumentModel::SaveResult r = bill.save();
        EXPECT_EQ(quoteSave.finish(), "");
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.check.message, QStringLiteral("第1行引入的报价单行已被删除，或已不是该行的产品，不能保存。请删除该行后重新引入。"));
        EXPECT_EQ(text("select count(*) from cqsalebill"), "0");
    }
    {
        SCOPED_TRACE("a missing counter row made by two saves at once");
        db().exec("delete from pisysparameter where fname='单据编号(报价)'");
        QString taken;
        SaveInProgress numbering(db().location(), [&](TfrmData& d) {
            const DocumentNumbers n = AllocateNumber(d, first, QuoteKind());
            d.exec("insert into cqsalequote(FInterID,FEntryID,fbillno,fcs) values(?,1,?,'华南电力')", {n.interId, n.billNo});
            taken = n.billNo;
        });
        const int id = saveNew(QuoteKind());
        EXPECT_EQ(numbering.finish(), "");
        EXPECT_NE(text("select max(fbillno) from cqsalequote where FInterID=?", {id}), taken);
        EXPECT_EQ(text("select count(*) from (select fbillno from cqsalequote group by fbillno having count(distinct FInterID)>1) d"), "0");
        EXPECT_EQ(text("select count(*) from pisysparameter where fname='单据编号(报价)'"), "1");
    }
}

// A counter behind the numbers in use (reset in the settings, a restored or migrated database):
// no window proposes a number a document carries, and no save takes one.
TEST_F(ConflictTest, ANumberInUseIsNeverProposedNorTakenWhenTheCounterLags) {
    ReceiptModel paid(db(), first);
    paid.newReceipt(QDate(2025, 5, 6));
    paid.setValue("fcs", QStringLiteral("华南电力"));
    paid.setValue("famount", "100");
    ASSERT_TRUE(paid.save().saved);
    const int quote = saveNew(QuoteKind());
    const QString quoteNo = text("select max(fbillno) from cqsalequote where FInterID=?", {quote});
    db().exec("update pisysparameter set fparameter='0' where fname in ('单据编号(收款)','单据编号(报价)')");

    ReceiptModel receipt(db(), first);
    receipt.newReceipt(QDate(2025, 5, 6));
    EXPECT_EQ(receipt.value("fbillno"), "SK0002");
    DocumentModel q(QuoteKind(), db(), first);
    q.layOut();
    q.newDocument();
    EXPECT_NE(q.header("fbillno"), quoteNo);
    EXPECT_EQ(q.header("fbillno").right(4), "0002");

    // Saved with the counter reset again after the proposal: the save passes over what is used.
    db().exec("update pisysparameter set fparameter='0' where fname in ('单据编号(收款)','单据编号(报价)')");
    receipt.setValue("fcs", QStringLiteral("华南电力"));
    receipt.setValue("famount", "50");
    ASSERT_TRUE(receipt.save().saved);
    EXPECT_EQ(receipt.value("fbillno"), "SK0002");
    EXPECT_EQ(counter(QStringLiteral("单据编号(收款)")), 2);
    const int again = saveNew(QuoteKind());
    EXPECT_NE(text("select max(fbillno) from cqsalequote where FInterID=?", {again}), quoteNo);
    EXPECT_EQ(counter(), 2);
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
