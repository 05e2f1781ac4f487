#include "data/dberror.h"
#include "data/delivered.h"
#include "data/homefolder.h"
#include "data/schema.h"
#include "support/testhome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

class SchemaTest : public HomeTest {
protected:
    QString field(const QString& table, int index) {
        return data().GetFieldText("picxGridsetting", "ffieldname", "where ftablename=? and findex=? and fhide=0",
                                   {table, index});
    }
    // Reopens the home as the program does at its next start.
    void restart() {
        data().close();
        InitSystem(data(), paras(), home());
    }
};

TEST_F(SchemaTest, NewHomeHasTheDeliveredDatabase) {
    for (const char* table : {"pisysparameter", "picxGridsetting", "cqfriendhint", "cqprintpara", "piknowledgeindex",
                              "TJ_CHDSK", "cqmaterial", "cqchangeprice", "cqrelate", "cqproductclass", "cqproduct",
                              "cqconsume", "picuslink", "piperlink", "cqunit", "cqcolor", "cqpack", "cqstock",
                              "cqstandard", "cqsalequote", "cqsalebill", "cqsaleshoukuan", "cqstockbill", "cqdocversion"})
        EXPECT_TRUE(data().hasTable(QString::fromLatin1(table))) << table;

    for (const ParameterDefault& p : deliveredParameters())
        EXPECT_EQ(data().GetFieldText("pisysparameter", "fparameter", "where fname=? and fitemid=? and fhide=0",
                                      {p.name, p.id}),
                  p.value)
            << p.name.toStdString();
    EXPECT_EQ(paras().LoginPassword, QString::fromLatin1(kEmptyPasswordMd5));
    EXPECT_EQ(paras().DefaultUnitName, QStringLiteral("米"));
    EXPECT_EQ(data().GetCount("cqstock", "FItemID"), 1);
    EXPECT_GE(data().GetCount("cqfriendhint", "finterid"), 14);
    EXPECT_EQ(data().GetFieldText("cqprintpara", "FValue", "where FName=?", {QStringLiteral("公司名称")}).isEmpty(), false);

    // The columns the windows address by position.
    const struct {
        const char* table;
        int count;
        QList<QPair<int, const char*>> at;
    } layouts[] = {
        {"cqsalequote", 20, {{1, "FInterID"}, {9, "FQty"}, {14, "FPrice"}, {17, "FRL"}, {20, "FMaterialPrice"}}},
        {"cqsalebill", 17, {{1, "FInterID"}, {12, "FAmount"}, {15, "FQuoteInterID"}, {17, "FGRCB"}}},
        {"cqstockbill", 18, {{3, "ftype"}, {10, "FQty"}, {17, "FSaleInterID"}, {18, "FSaleEntryID"}}},
        {"cqsaleshoukuan", 12, {{1, "FInterID"}, {7, "FInvoiceNo"}, {8, "famount"}}},
        {"cqmaterial", 9, {{1, "FItemID"}, {3, "FName"}, {4, "FPrice"}}},
        {"cqproduct", 18, {{1, "FModelID"}, {4, "FName"}, {5, "FXinghao"}, {6, "FGuige"}}},
        {"picuslink", 18, {{1, "FItemID"}, {3, "FName"}}},
        {"piperlink", 18, {{1, "FItemID"}, {3, "FName"}}},
    };
    for (const auto& l : layouts) {
        const QString t = QString::fromLatin1(l.table);
        EXPECT_EQ(data().GetCount("picxGridsetting", "fitemid", "where ftablename=? and fhide=0", {t}), l.count) << l.table;
        for (const auto& [index, name] : l.at) EXPECT_EQ(field(t, index), QString::fromLatin1(name)) << l.table << index;
        // Positions are 1..n without gaps, every column has a title.
        EXPECT_EQ(data().GetCount("picxGridsetting", "fitemid", "where ftablename=? and (findex<1 or findex>?)", {t, l.count}), 0);
        EXPECT_EQ(data().GetCount("picxGridsetting", "fitemid", "where ftablename=? and fshowname=''", {t}), 0);
    }
    EXPECT_EQ(data().GetFieldText("picxGridsetting", "falign", "where ftablename='cqsalebill' and ffieldname='FGRCB'"), "1");
    EXPECT_EQ(data().GetCount("picxGridsetting", "fitemid", "where ftablename='cqsalequote' and FHint=''"), 2)
        << "every visible quote column has a hint";
}

TEST_F(SchemaTest, SecondStartChangesNothing) {
    const QString before = DumpDatabase(data());
    restart();
    EXPECT_EQ(DumpDatabase(data()), before);
}

// An older database: what the upgrade adds is taken out again.
TEST_F(SchemaTest, UpgradeBringsAnOlderDatabaseUpToDate) {
    data().exec("delete from pisysparameter where fitemid in (18,19,20,21,28,31,32)");
    data().exec("update pisysparameter set fparameter='1' where fname='国标还是实际消耗'");
    data().exec("alter table cqsaleshoukuan drop column FInvoiceNo");
    data().exec("delete from picxGridsetting where ftablename='cqsaleshoukuan' and ffieldname='FInvoiceNo'");
    for (int i = 8; i <= 12; ++i)
        data().exec("update picxGridsetting set findex=? where ftablename='cqsaleshoukuan' and findex=?", {i - 1, i});
    data().exec("alter table cqsalebill drop column FGRCB");
    data().exec("delete from picxGridsetting where ftablename='cqsalebill' and ffieldname='FGRCB'");
    for (const char* c : {"FMinStock", "FMaxStock", "FStockQty"})
        data().exec(QStringLiteral("alter table cqproduct drop column %1").arg(QString::fromLatin1(c)));
    data().exec("drop table cqfriendhint");
    data().exec("drop table cqchangeprice");
    ASSERT_EQ(field("cqsaleshoukuan", 7), "famount");

    restart();

    EXPECT_EQ(data().GetFieldText("pisysparameter", "fparameter", "where fname='打印时自动保存'"), "0");
    EXPECT_EQ(data().GetFieldText("pisysparameter", "findex", "where fname='送货单自动填写个人成本'"), "20");
    EXPECT_EQ(paras().PadEmptyRows, "1");
    EXPECT_EQ(paras().AutoCollectPreview, "1") << "自动收款 shows its allocation unless switched off";
    EXPECT_EQ(paras().AgeingBands, "30,60,90,180");
    EXPECT_EQ(paras().ConsumptionBasis, "1") << "an existing row keeps its value";
    EXPECT_TRUE(data().hasField("cqsaleshoukuan", "FInvoiceNo"));
    EXPECT_TRUE(data().hasField("cqsalebill", "FGRCB"));
    for (const char* c : {"FMinStock", "FMaxStock", "FStockQty"}) EXPECT_TRUE(data().hasField("cqproduct", c)) << c;
    const QStringList receipt = {"FInterID", "fdate", "fbillno", "fcs", "fcontractno", "foutstockno",
                                 "FInvoiceNo", "famount", "fzhidan", "fjingshou", "fyewuyuan", "fmemo"};
    for (int i = 0; i < receipt.size(); ++i) EXPECT_EQ(field("cqsaleshoukuan", i + 1), receipt[i]) << i + 1;
    EXPECT_EQ(data().GetFieldText("picxGridsetting", "fshowname", "where ftablename='cqsaleshoukuan' and findex=7"), "发票号");
    EXPECT_EQ(data().GetFieldText("picxGridsetting", "fwidth", "where ftablename='cqsaleshoukuan' and findex=7"), "64");
    EXPECT_EQ(field("cqsalebill", 17), "FGRCB");
    // Rows the upgrade inserts are shown, offered in the settings, with an empty hint.
    EXPECT_EQ(data().GetCount("picxGridsetting", "fitemid",
                              "where ffieldname in ('FInvoiceNo','FGRCB') and ftablename in ('cqsaleshoukuan','cqsalebill')"
                              " and fhide=0 and fsethide=0 and FHint=''"),
              2);
    EXPECT_EQ(data().GetFieldText("picxGridsetting", "falign", "where ftablename='cqsaleshoukuan' and ffieldname='FInvoiceNo'"), "");
    // The hint table and both hints in the same start.
    EXPECT_EQ(data().GetCount("cqfriendhint", "finterid"), 2);
    EXPECT_EQ(data().GetFieldText("cqfriendhint", "fhint", "where finterid=2"),
              QStringLiteral("想更改表格标题栏的文字吗？双击标题栏试试看..."));
    EXPECT_TRUE(data().hasTable("cqchangeprice"));

    const QString upgraded = DumpDatabase(data());
    restart();
    EXPECT_EQ(DumpDatabase(data()), upgraded) << "the next start repeats nothing";
}

TEST_F(SchemaTest, FailedUpgradeLeavesTheDatabaseAsItWas) {
    data().exec("delete from pisysparameter where fitemid in (18,19)");
    data().exec("alter table cqsalebill drop column FGRCB");
    data().exec("delete from picxGridsetting where ftablename='cqsalebill' and ffieldname='FGRCB'");
    // The engine refuses one of the later statements.
    RefuseWrites(data(), "refuse", "picxGridsetting", "insert", "new.ffieldname='FGRCB'", "disk is full");
    const QString before = DumpDatabase(data());
    data().close();
    try {
        InitSystem(data(), paras(), home());
        FAIL() << "the upgrade should have failed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("disk is full")) << e.message().toStdString();
    }
    EXPECT_EQ(DumpDatabase(data()), before);
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(DatabaseFile, ForeignOrBrokenFilesAreRefusedAndLeftAlone) {
    QTemporaryDir dir;
    const QString file = DatabaseFile(dir.path());
    QDir().mkpath(dir.path() + "/data");
    const struct {
        const char* what;
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {"text file",
         [&] {
             QFile f(file);
             f.open(QIODevice::WriteOnly);
             f.write("this is not a database\n");
         },
         "file is not a database"},
        {"another program's database",
         [&] {
             QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
             db.setDatabaseName(file);
             db.open();
             QSqlQuery(db).exec("create table customers(id integer, name text)");
             db.close();
             db = QSqlDatabase();
             QSqlDatabase::removeDatabase("foreign");
         },
         "不是本系统的数据库"},
        {"truncated database",
         [&] {
             TfrmData d;
             d.open(file);
             CreateDeliveredDatabase(d);
             d.exec("pragma wal_checkpoint(truncate)");
             d.exec("pragma journal_mode=delete");
             d.close();
             QFile f(file);
             f.resize(f.size() / 3);
         },
         ""},
    };
    for (const auto& c : cases) {
        QFile::remove(file);
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
        c.make();
        const QByteArray before = fileHash(file);
        TfrmData d;
        TSysParas p;
        try {
            InitSystem(d, p, dir.path());
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << e.message().toStdString();
        }
        d.close();
        EXPECT_EQ(fileHash(file), before) << c.what;
    }
}

TEST(DatabaseFile, LockedDatabaseGivesAClearMessage) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/data");
    const QString file = DatabaseFile(dir.path());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "locker");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t(x)"));
        ASSERT_TRUE(q.exec("begin exclusive"));
        ASSERT_TRUE(q.exec("insert into t values(1)"));
        TfrmData d;
        TSysParas p;
        try {
            InitSystem(d, p, dir.path());
            ADD_FAILURE() << "a locked database was opened";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains("locked")) << e.message().toStdString();
        }
        q.exec("rollback");
        db.close();
    }
    QSqlDatabase::removeDatabase("locker");
}

TEST(HomeFolder, UnusableHomeIsReported) {
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TfrmData d;
    TSysParas p;
    for (const QString& home : QStringList{dir.path() + "/file", dir.path() + "/file/below"}) {
        try {
            InitSystem(d, p, home);
            ADD_FAILURE() << home.toStdString();
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(home.section('/', 0, -1)) || e.message().contains("文件夹"))
                << e.message().toStdString();
        }
    }
}

} // namespace

namespace {
// A database still used by a workstation running an older copy keeps its structure until that
// workstation is gone; only then does the next start upgrade it.
TEST_F(SchemaTest, TheStructureIsUpgradedOnlyWhenNoOtherWorkstationIsConnected) {
    data().exec("drop table cqdocversion");
    {
        TfrmData other;
        other.open(data().location());
        if (other.engine() == SqlEngine::PostgreSQL) {
            data().close();
            try {
                InitSystem(data(), paras(), home());
                ADD_FAILURE() << "upgraded under another workstation";
            } catch (const AppError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("不能升级数据库结构"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(PgApplicationName())) << "names who is connected";
            }
            EXPECT_FALSE(other.hasTable("cqdocversion")) << "nothing of the upgrade stays";
        }
        other.close();
    }
    restart();
    EXPECT_TRUE(data().hasTable("cqdocversion"));
}
} // namespace
