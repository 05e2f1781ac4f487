// Several clerks saving at once, each in a process of its own as on its own workstation: new
// quotes, sale bills brought in from a shared set of quotes, out-stock bills from those sale bills,
// receipts against them, in- and out-stock bills of the same products, re-saves and deletes of
// their own documents. Afterwards every save that
// reported success is there as it was saved, nothing else is, no two documents share a number,
// and every derived figure equals a recount. A client killed in the middle of a save leaves
// nothing half-written and the others are not disturbed.

#include "documenttest.h"

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/datacheck.h"
#include "data/dberror.h"
#include "data/homefolder.h"
#include "documents/crosstotals.h"
#include "documents/docversion.h"
#include "documents/documentstore.h"
#include "sales/receipt.h"
#include "sales/receiptkind.h"
#include "sales/salebillkind.h"
#include "stock/stockbillkind.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

const char* const kCustomer = "华南电力";
const char* const kProducts[][2] = {{"YJV", "3*95"}, {"YJV", "3*70"}, {"VV", "4*25"}, {"BV", "2.5"}};

// What one client saved, as it reports it: table, internal number, lines, amount in cents, quantity.
struct Saved {
    int lines = 0;
    qint64 cents = 0;
    double qty = 0;
};

qint64 centsOf(const QString& text) { return qint64(std::llround(ParseNumber(TrimInput(text)) * 100)); }

// One clerk's work: `saves` actions, each reported on stdout once it is committed ("OK table id
// lines cents qty", "DEL table id"), or why it was refused or failed.
class Clerk {
public:
    Clerk(int number, QList<int> quotes) : m_quotes(std::move(quotes)), m_rnd(quint32(number * 7919 + QCoreApplication::applicationPid())) {
        m_paras = SysParas();
        m_paras.LoginUserName = QStringLiteral("clerk%1").arg(number);
        m_paras.DefaultCustomer = QString::fromUtf8(kCustomer);
    }

    void act(bool victim) {
        const int op = int(m_rnd.bounded(victim ? 5 : 12));
        try {
            if (op <= 1) newQuote(victim);
            else if (op <= 4) newSaleBill(victim);
            else if (op <= 6) newOutStock();
            else if (op == 7) newReceipt();
            else if (op == 8) resave();
            else if (op == 9) remove();
            else newStockBill(op == 10);
        } catch (const AppError& e) {
            report(QStringLiteral("FAIL %1").arg(e.message()).simplified());
        }
    }

private:
    struct Mine {
        const DocumentKind* kind;
        int id;
    };

    void report(const QString& line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
    void reportSaved(const DocumentModel& m) {
        qint64 cents = 0;
        double qty = 0;
        for (int r = 1; r <= m.lastRow(); ++r) {
            if (m.columns().has(QStringLiteral("FAmount"))) cents += centsOf(m.cell("FAmount", r));
            qty += ParseNumber(TrimInput(m.cell("FQty", r)));
        }
        // Stock leaves with an out-stock bill: reported negative, as it is stored.
        if (&m.kind() == &OutStockBillKind()) qty = -qty;
        report(QStringLiteral("OK %1 %2 %3 %4 %5").arg(m.kind().table, m.interId()).arg(m.lastRow()).arg(cents).arg(qty));
    }
    std::unique_ptr<DocumentModel> model(const DocumentKind& kind) {
        auto m = std::make_unique<DocumentModel>(kind, frmData(), m_paras);
        m->layOut();
        m->newDocument();
        m->setHeader("fcs", QString::fromUtf8(kCustomer));
        m->setHeader("fstock", QStringLiteral("成品仓"));
        m->setCell("FName", 1, QStringLiteral("电力电缆"));
        return m;
    }
    void line(DocumentModel& m, int row, const QString& model, const QString& spec, int qty, const QString& price) {
        while (m.lastRow() < row) m.appendLine();
        m.setCell("FName", row, QStringLiteral("电力电缆"));
        m.cellEdited(m.col("FXinghao"), row, model);
        m.cellEdited(m.col("FGuige"), row, spec);
        m.cellEdited(m.col("FQty"), row, QString::number(qty));
        if (!price.isEmpty()) m.cellEdited(m.col("FPrice"), row, price);
    }
    bool save(DocumentModel& m) {
        const DocumentModel::SaveResult r = m.save();
        if (!r.saved) {
            report(QStringLiteral("REFUSED %1").arg(r.check.message).simplified());
            return false;
        }
        reportSaved(m);
        return true;
    }

    void newQuote(bool victim) {
        auto m = model(QuoteKind());
        const int lines = int(m_rnd.bounded(1, 4));
        for (int r = 1; r <= lines; ++r) {
            const auto& p = kProducts[m_rnd.bounded(4)];
            line(*m, r, p[0], p[1], int(m_rnd.bounded(1, 100)), QString::number(m_rnd.bounded(1, 500)));
        }
        m->setHeader("fmemo", QString::number(lines));
        if (save(*m) && !victim) m_mine.append({&QuoteKind(), m->interId().toInt()});
    }

    void newSaleBill(bool victim) {
        const int quote = m_quotes.at(int(m_rnd.bounded(int(m_quotes.size()))));
        QSqlQuery q = frmData().exec("select FEntryID,FXinghao,FGuige,FPrice from cqsalequote where FInterID=? order by FEntryID", {quote});
        QList<QStringList> source;
        while (q.next()) source.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), fieldText(q.value(3))});
        if (source.isEmpty()) return;
        auto m = model(SaleBillKind());
        const int lines = int(m_rnd.bounded(1, 3));
        for (int r = 1; r <= lines; ++r) {
            const QStringList& s = source.at(int(m_rnd.bounded(int(source.size()))));
            line(*m, r, s.at(1), s.at(2), int(m_rnd.bounded(1, 4)), s.at(3));
            m->setCell("FQuoteInterID", r, QString::number(quote));
            m->setCell("FQuoteEntryID", r, s.at(0));
        }
        m->setHeader("fmemo", QString::number(lines));
        if (save(*m) && !victim) m_mine.append({&SaleBillKind(), m->interId().toInt()});
    }

    void newOutStock() {
        const int bill = frmData().scalar("select FInterID from cqsalebill order by random() limit 1").toInt();
        if (bill == 0) return;
        QSqlQuery q = frmData().exec("select FEntryID,FXinghao,FGuige from cqsalebill where FInterID=? order by FEntryID", {bill});
        QList<QStringList> source;
        while (q.next()) source.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        if (source.isEmpty()) return;
        auto m = model(OutStockBillKind());
        const QStringList& s = source.at(int(m_rnd.bounded(int(source.size()))));
        line(*m, 1, s.at(1), s.at(2), int(m_rnd.bounded(1, 3)), QString());
        m->setCell("FSaleInterID", 1, QString::number(bill));
        m->setCell("FSaleEntryID", 1, s.at(0));
        if (save(*m)) m_mine.append({&OutStockBillKind(), m->interId().toInt()});
    }

    // Several lines of the shared products in a random order, so that clerks change the same
    // stock balances at once, in differing orders.
    void newStockBill(bool in) {
        auto m = model(in ? InStockBillKind() : OutStockBillKind());
        QList<int> products{0, 1, 2, 3};
        for (int i = 3; i > 0; --i) products.swapItemsAt(i, int(m_rnd.bounded(i + 1)));
        const int lines = int(m_rnd.bounded(2, 5));
        for (int r = 1; r <= lines; ++r) {
            const auto& p = kProducts[products.at(r - 1)];
            line(*m, r, p[0], p[1], int(m_rnd.bounded(1, 20)), in ? QString::number(m_rnd.bounded(1, 50)) : QString());
        }
        if (save(*m)) m_mine.append({in ? &InStockBillKind() : &OutStockBillKind(), m->interId().toInt()});
    }

    void newReceipt() {
        ReceiptModel m(frmData(), m_paras);
        m.newReceipt(QDate(2025, 5, 6));
        m.setValue("fcs", QString::fromUtf8(kCustomer));
        m.setValue("foutstockno", frmData().GetFieldText("cqsalebill", "fbillno", "order by random() limit 1").trimmed());
        m.setValue("famount", QString::number(m_rnd.bounded(1, 50)));
        saveReceipt(m);
    }
    void saveReceipt(ReceiptModel& m) {
        const ReceiptModel::SaveResult r = m.save();
        if (!r.saved) {
            report(QStringLiteral("REFUSED %1").arg(r.check.message).simplified());
            return;
        }
        report(QStringLiteral("OK cqsaleshoukuan %1 1 %2 0").arg(m.interId()).arg(centsOf(m.value("famount"))));
        bool known = false;
        for (const Mine& d : m_mine) known |= d.kind == &ReceiptKind() && d.id == m.interId().toInt();
        if (!known) m_mine.append({&ReceiptKind(), m.interId().toInt()});
    }

    void resave() {
        if (m_mine.isEmpty()) return;
        const Mine d = m_mine.at(int(m_rnd.bounded(int(m_mine.size()))));
        if (d.kind == &ReceiptKind()) {
            ReceiptModel m(frmData(), m_paras);
            if (!m.load(QString::number(d.id))) return report(QStringLiteral("FAIL receipt %1 gone").arg(d.id));
            m.setValue("famount", QString::number(m_rnd.bounded(1, 50)));
            return saveReceipt(m);
        }
        DocumentModel m(*d.kind, frmData(), m_paras);
        m.layOut();
        if (!m.load(QString::number(d.id))) return report(QStringLiteral("FAIL %1 %2 gone").arg(d.kind->table).arg(d.id));
        m.cellEdited(m.col("FQty"), 1, QString::number(m_rnd.bounded(1, 4)));
        save(m);
    }

    // Sale bills stay: other clerks deliver them and pay them.
    void remove() {
        QList<int> candidates;
        for (int i = 0; i < m_mine.size(); ++i)
            if (m_mine.at(i).kind != &SaleBillKind()) candidates << i;
        if (candidates.isEmpty()) return;
        const int at = candidates.at(int(m_rnd.bounded(int(candidates.size()))));
        const Mine d = m_mine.at(at);
        const int version = LoadDocumentVersion(frmData(), d.kind->table, d.id).version;
        const DocumentSaveResult r = DeleteDocument(frmData(), *d.kind, d.id, m_paras.LoginUserName, version);
        if (!r.saved) return report(QStringLiteral("REFUSED %1").arg(r.check.message).simplified());
        report(QStringLiteral("DEL %1 %2").arg(d.kind->table).arg(d.id));
        m_mine.removeAt(at);
    }

    QList<int> m_quotes;
    QRandomGenerator m_rnd;
    TSysParas m_paras;
    QList<Mine> m_mine;
};

// The client: runs only when LoadTest starts it.
TEST(LoadClient, Run) {
    const QString home = qEnvironmentVariable("COSALE_LOAD_HOME");
    if (home.isEmpty()) GTEST_SKIP() << "a client of LoadTest";
    ScriptedMessages quiet;
    SetMessageService(&quiet);
    InitSystem(frmData(), SysParas(), home);
    QList<int> quotes;
    for (const QString& q : qEnvironmentVariable("COSALE_LOAD_QUOTES").split(',', Qt::SkipEmptyParts)) quotes << q.toInt();
    const bool victim = qEnvironmentVariableIsSet("COSALE_LOAD_VICTIM");
    Clerk clerk(qEnvironmentVariableIntValue("COSALE_LOAD_CLIENT"), quotes);
    std::printf("ready\n");
    std::fflush(stdout);
    const int saves = qEnvironmentVariableIntValue("COSALE_LOAD_SAVES");
    for (int i = 0; victim || i < saves; ++i) clerk.act(victim);
    frmData().close();
}

class LoadTest : public DocumentTest {
protected:
    // The shared quotes the clerks deliver, recorded as saved.
    void sharedQuotes(int count) {
        for (int i = 0; i < count; ++i) {
            QuoteSpec spec;
            spec.customer = QString::fromUtf8(kCustomer);
            for (const auto& p : kProducts) spec.lines.append({p[0], p[1], "1000", "100"});
            m_quotes << BuildQuote(spec);
        }
        for (int id : m_quotes) expected["cqsalequote"][id] = stored("cqsalequote", id);
    }
    Saved stored(const QString& table, int id) {
        QSqlQuery q = db().exec("select count(*),coalesce(sum(cast(round(FAmount*100) as bigint)),0),coalesce(sum(abs(FQty)),0) from " +
                                    table + " where FInterID=?",
                                {id});
        q.next();
        return {q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toDouble()};
    }

    std::unique_ptr<QProcess> start(int client, int saves, bool victim = false) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("COSALE_LOAD_HOME", home());
        env.insert("COSALE_LOAD_CLIENT", QString::number(client));
        env.insert("COSALE_LOAD_SAVES", QString::number(saves));
        QStringList ids;
        for (int id : m_quotes) ids << QString::number(id);
        env.insert("COSALE_LOAD_QUOTES", ids.join(','));
        if (victim) env.insert("COSALE_LOAD_VICTIM", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LoadClient.Run"});
        EXPECT_TRUE(p->waitForStarted(20000));
        return p;
    }

    // Takes in what a client reported; counts the refusals and failures.
    // A number freed by one clerk's delete may be taken by another's new document (max + 1), so
    // each client's reports are replayed on their own and only what stays is merged.
    void collect(const QByteArray& out) {
        QMap<QString, QMap<int, Saved>> mine;
        for (const QByteArray& raw : out.split('\n')) {
            const QStringList f = QString::fromUtf8(raw).split(' ');
            if (f.value(0) == "OK" && f.size() == 6) {
                mine[f.at(1)][f.at(2).toInt()] = {f.at(3).toInt(), f.at(4).toLongLong(), f.at(5).toDouble()};
                ++saves;
            } else if (f.value(0) == "DEL" && f.size() == 3) {
                mine[f.at(1)].remove(f.at(2).toInt());
                ++saves;
            } else if (f.value(0) == "FAIL" || (f.value(0) == "REFUSED" && raw.contains("不能覆盖"))) {
                // A check that refuses (more delivered than ordered, ...) writes nothing and is no
                // fault; a failed statement or an edit conflict among own documents is.
                failures << QString::fromUtf8(raw);
            }
        }
        for (auto t = mine.constBegin(); t != mine.constEnd(); ++t)
            for (auto d = t->constBegin(); d != t->constEnd(); ++d) {
                if (expected[t.key()].contains(d.key()))
                    failures << QStringLiteral("two clerks both hold %1 %2").arg(t.key()).arg(d.key());
                expected[t.key()][d.key()] = d.value();
            }
    }

    // Every document as its last successful save left it, nothing else; numbers unique; derived
    // figures equal to their recount. Tables in `loose` may hold further documents (a killed
    // client's), which must be whole.
    void checkDatabase(const QStringList& loose = {}) {
        for (const char* t : {"cqsalequote", "cqsalebill", "cqstockbill", "cqsaleshoukuan"}) {
            const QString table = QString::fromLatin1(t);
            SCOPED_TRACE(t);
            const QString qty = table == "cqsaleshoukuan" ? QStringLiteral("0") : QStringLiteral("coalesce(sum(abs(FQty)),0)");
            QSqlQuery q = db().exec("select FInterID,count(*),coalesce(sum(cast(round(FAmount*100) as bigint)),0)," + qty +
                                    ",count(distinct fbillno) from " + table + " group by FInterID");
            QMap<int, Saved> found;
            while (q.next()) {
                found[q.value(0).toInt()] = {q.value(1).toInt(), q.value(2).toLongLong(), q.value(3).toDouble()};
                EXPECT_EQ(q.value(4).toInt(), 1) << "document " << q.value(0).toInt() << " has one bill number";
            }
            const QMap<int, Saved>& want = expected.value(table);
            for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
                ASSERT_TRUE(found.contains(it.key())) << "saved and then lost: " << it.key();
                const Saved& s = found.value(it.key());
                EXPECT_EQ(s.lines, it->lines) << it.key();
                if (table != "cqstockbill") {
                    EXPECT_EQ(s.cents, it->cents) << it.key();
                }
                if (table != "cqsaleshoukuan") {
                    EXPECT_NEAR(s.qty, std::abs(it->qty), 0.005) << it.key();
                }
            }
            if (!loose.contains(table)) {
                for (auto it = found.constBegin(); it != found.constEnd(); ++it)
                    EXPECT_TRUE(want.contains(it.key())) << "left by a save that did not succeed: " << it.key();
            }
            // Entries 1..n in every document (one row per receipt), also the ones nobody reported.
            const QString whole = table == "cqsaleshoukuan"
                                      ? QStringLiteral("count(*)<>1")
                                      : QStringLiteral("max(FEntryID)<>count(*) or count(distinct FEntryID)<>count(*)");
            EXPECT_EQ(text("select count(*) from (select FInterID from " + table + " group by FInterID having " + whole + ") x"), "0");
            EXPECT_EQ(text("select count(*) from (select fbillno from " + table +
                           " group by fbillno having count(distinct FInterID)>1) x"),
                      "0")
                << "a bill number taken twice";
        }
        // Quote and sale lines a killed client's documents left carry their line count in fmemo.
        for (const QString& table : loose)
            EXPECT_EQ(text("select count(*) from (select FInterID from " + table +
                           " where fmemo<>'' group by FInterID having max(fmemo)<>cast(count(*) as text)) x"),
                      "0")
                << table.toStdString() << ": a document lost lines";
        // Delivered quantities equal a full recount.
        EXPECT_EQ(text("select count(*) from cqsalequote q where abs(FOutQty-coalesce((select sum(FQty) from cqsalebill d"
                       " where d.FQuoteInterID=q.FInterID and d.FQuoteEntryID=q.FEntryID),0))>0.0001"),
                  "0");
        EXPECT_EQ(text("select count(*) from cqsalebill s where abs(FOutQty-coalesce((select sum(abs(FQty)) from cqstockbill d"
                       " where d.FSaleInterID=s.FInterID and d.FSaleEntryID=s.FEntryID),0))>0.0001"),
                  "0");
        // The stock balances (and the delivered quantities again) equal a recount of the lines.
        EXPECT_EQ(CheckData(db()).report(), "数据一致");
        // The receivables and the stock equal the sums over what the clerks saved.
        if (loose.isEmpty()) {
            qint64 sales = 0, receipts = 0;
            double stock = 0;
            for (const Saved& s : expected.value("cqsalebill")) sales += s.cents;
            for (const Saved& s : expected.value("cqsaleshoukuan")) receipts += s.cents;
            for (const Saved& s : expected.value("cqstockbill")) stock += s.qty;
            EXPECT_EQ(GetReceivable(db(), QString::fromUtf8(kCustomer), ByCustomer), CentsText(sales - receipts));
            EXPECT_NEAR(db().scalar("select coalesce(sum(FQty),0) from cqstockbill").toDouble(), stock, 0.005);
            EXPECT_NEAR(db().scalar("select coalesce(sum(FQty),0) from cqstockbal").toDouble(), stock, 0.005);
        }
        // Every counter at or past the highest number its documents carry.
        const struct {
            const char* table;
            const DocumentKind& kind;
        } counters[] = {{"cqsalequote", QuoteKind()}, {"cqsalebill", SaleBillKind()}, {"cqsaleshoukuan", ReceiptKind()}};
        for (const auto& c : counters) {
            const qlonglong counter = text("select fparameter from pisysparameter where fname=?", {c.kind.counter}).toLongLong();
            qlonglong highest = 0;
            QSqlQuery n = db().exec("select distinct fbillno from " + QString::fromLatin1(c.table));
            static const QRegularExpression prefix(QStringLiteral("^\\D+"));
            while (n.next()) highest = std::max(highest, n.value(0).toString().trimmed().remove(prefix).toLongLong());
            EXPECT_GE(counter, highest) << c.table;
        }
    }

    QList<int> m_quotes;
    QMap<QString, QMap<int, Saved>> expected;
    QStringList failures;
    int saves = 0;
};

// PostgreSQL: eight clerks at once; SQLite, which lets one writer in at a time: two.
TEST_F(LoadTest, ConcurrentClerksLoseNothingAndDerivedFiguresHold) {
    sharedQuotes(6);
    const int clients = TestEngine::postgres() ? 8 : 2, each = 100;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int c = 1; c <= clients; ++c) running.push_back(start(c, each));
    for (auto& p : running) {
        ASSERT_TRUE(p->waitForFinished(240000)) << "a client did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        collect(p->readAllStandardOutput());
        const QByteArray err = p->readAllStandardError();
        EXPECT_EQ(p->exitCode(), 0) << err.toStdString();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_GT(saves, clients * each / 2) << "too few actions to judge";
    checkDatabase();
}

// A clerk's program killed at random moments of its saves, twenty times, while three others go on.
TEST_F(LoadTest, AClientKilledInTheMiddleOfASaveLeavesNothingHalfWritten) {
    sharedQuotes(4);
    std::vector<std::unique_ptr<QProcess>> others;
    // SQLite lets one writer in at a time: one other clerk there.
    for (int c = 1; c <= (TestEngine::postgres() ? 3 : 1); ++c) others.push_back(start(c, 60));
    QRandomGenerator rnd(20261213);
    int killed = 0;
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<QProcess> victim = start(100 + round, 0, true);
        QByteArray out;
        while (!out.contains("ready") && victim->waitForReadyRead(20000)) out += victim->readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << victim->readAllStandardError().toStdString();
        QThread::msleep(rnd.bounded(20, 300));
        ::kill(pid_t(victim->processId()), SIGKILL);
        victim->waitForFinished(10000);
        killed += victim->exitStatus() == QProcess::CrashExit;
    }
    EXPECT_EQ(killed, 20);
    for (auto& p : others) {
        ASSERT_TRUE(p->waitForFinished(240000));
        collect(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    checkDatabase({"cqsalequote", "cqsalebill"});
}

} // namespace
