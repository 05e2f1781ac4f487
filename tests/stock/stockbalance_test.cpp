// Stock on hand kept as balances by the engine: every write to the stock bill lines, by the
// program or by plain SQL, leaves cqstockbal equal to the lines summed, and every page that reads
// it shows what a sum over the lines shows.

#include "data/datacheck.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "data/stockbalance.h"
#include "stock/stockquery.h"
#include "stock/stockreport.h"
#include "stocktest.h"
#include "support/documentbuilders.h"

namespace {
class StockBalanceTest : public StockTest {
protected:
    // The balance rows as "model|spec|name|colour|pack|unit|batch|stock|place|qty|amount|lines".
    QStringList balances() {
        QStringList out;
        QSqlQuery q = db().exec("select fxinghao,fguige,fname,fcolor,fpack,funit,fbatchno,fstock,fstockplace,fqty,famount,flines"
                                " from cqstockbal order by fxinghao,fguige,fname,fcolor,fpack,funit,fbatchno,fstock,fstockplace");
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 9; ++i) f << fieldText(q.value(i));
            for (int i = 9; i < 11; ++i) f << RealFieldText(q.value(i).toDouble());
            f << QString::number(q.value(11).toInt());
            out << f.join('|');
        }
        return out;
    }

    // Every option, with and without zero lines, with and without filters: the page from the
    // balances and the page from the lines, cell by cell.
    void expectBothSourcesAgree() {
        for (int option = 0; option <= 4; ++option)
            for (bool hideZero : {true, false})
                for (const auto& [model, spec] : {std::pair<QString, QString>{}, {"yjv", ""}, {"", "95"}, {" YJV ", "3*"}}) {
                    SCOPED_TRACE(QString("option %1 hideZero %2 model '%3' spec '%4'").arg(option).arg(hideZero).arg(model, spec).toStdString());
                    StockQueryOptions o;
                    o.option = option;
                    o.hideZero = hideZero;
                    o.model = model;
                    o.spec = spec;
                    GridModel kept, counted;
                    fill(kept, StockQuerySpec(o, paras()));
                    o.fromLedger = true;
                    fill(counted, StockQuerySpec(o, paras()));
                    EXPECT_EQ(rows(kept, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), rows(counted, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
                    EXPECT_EQ(kept.cell(6, kept.footerRow()), counted.cell(6, counted.footerRow()));
                }
        for (bool above : {false, true}) {
            GridModel kept, counted;
            fill(kept, StockWarningSpec(above, paras()));
            fill(counted, StockWarningSpec(above, paras(), true));
            EXPECT_EQ(rows(kept, {1, 2, 3, 4, 5, 6}), rows(counted, {1, 2, 3, 4, 5, 6})) << above;
        }
        EXPECT_TRUE(CheckData(db()).consistent()) << CheckData(db()).report().toStdString();
    }

    // A ledger with what makes grouping hard: one product spelt in several cases and with spaces
    // around its texts, empty and missing texts, negative stock, sums that come to zero.
    void variedLedger() {
        add({.model = "YJV", .spec = "3*95", .qty = 10, .colour = "黑", .batch = "P1", .place = "A1"});
        add({.model = " yjv", .spec = "3*95 ", .qty = 5, .colour = "黑 ", .batch = "p1", .place = "a1"});
        add({.name = "电力电缆 ", .model = "Yjv ", .spec = "3*95", .qty = 2.5, .colour = "黑", .batch = "P1", .stock = " 仓库一", .place = "A1"});
        add({.type = 2, .model = "YJV", .spec = "3*95", .qty = 17.5, .colour = "黑", .batch = "P1", .place = "A1"}); // to zero
        add({.model = "YJV", .spec = "3*70", .qty = 3, .colour = "红", .pack = "木轴", .batch = "P2", .stock = "仓库二"});
        add({.type = 2, .model = "yjv", .spec = "3*70", .qty = 8, .colour = "红", .pack = "木轴 ", .batch = "P3", .stock = "仓库二"});
        add({.model = "VV", .spec = "4*25", .qty = 0.1, .price = 3.3});
        add({.model = "vv", .spec = "4*25", .qty = 0.2, .price = 3.3});
        add({.type = 2, .model = "VV ", .spec = "4*25", .qty = 0.3, .price = 3.3}); // 0.1 + 0.2 - 0.3
        add({.model = "BV", .spec = "", .qty = 4, .unit = "", .stock = ""});
        add({.model = "", .spec = "", .qty = 1, .unit = "盘"});
        add({.type = 2, .model = "RVV", .spec = "2*1.5", .qty = 6});
        db().exec("insert into cqstockbill(FInterID,FEntryID,ftype,fxinghao,fguige,fqty,famount)values(900,1,1,'BV',null,2,20)");
        db().exec("insert into cqproduct(FModelID,FXinghao,FGuige,FUnit,FMinStock,FMaxStock)values(1,'yjv ','3*70','米',0,1),"
                  "(2,'VV','4*25','米',1,0),(3,'RVV','2*1.5','米',0,-1)");
    }
};
} // namespace

TEST_F(StockBalanceTest, EveryWriteToTheLinesKeepsTheBalances) {
    add({.model = "YJV", .qty = 10, .price = 2});
    add({.model = " yjv ", .qty = 4, .price = 2});
    add({.type = 2, .model = "YJV", .qty = 3, .price = 2});
    // One row per spelling as the lines carry it trimmed; the line count tells when it goes.
    EXPECT_EQ(balances(), QStringList({"YJV|3*95+1*50|电力电缆|||米||仓库一||7|14|2",
                                       "yjv|3*95+1*50|电力电缆|||米||仓库一||4|8|1"}));
    // Plain SQL of another tool: an update that moves a line to another product and warehouse,
    // one that changes a quantity only, one that touches neither, and deletes.
    db().exec("update cqstockbill set fxinghao='BV', fstock='仓库二' where FInterID=2");
    db().exec("update cqstockbill set fqty=fqty*2, famount=famount*2 where FInterID=1");
    db().exec("update cqstockbill set FSaleInterID=5");
    EXPECT_EQ(balances(), QStringList({"BV|3*95+1*50|电力电缆|||米||仓库二||4|8|1",
                                       "YJV|3*95+1*50|电力电缆|||米||仓库一||17|34|2"}));
    db().exec("delete from cqstockbill where FInterID=1");
    EXPECT_EQ(balances(), QStringList({"BV|3*95+1*50|电力电缆|||米||仓库二||4|8|1",
                                       "YJV|3*95+1*50|电力电缆|||米||仓库一||-3|-6|1"}));
    // Several lines in one statement, then all of them gone: no row stays behind.
    db().exec("insert into cqstockbill(FInterID,FEntryID,ftype,fxinghao,fguige,fqty,famount)values(7,1,1,'VV','2.5',1,1),"
              "(7,2,1,'vv','2.5',2,2),(7,3,1,'VV','2.5',3,3)");
    EXPECT_TRUE(CheckData(db()).consistent()) << CheckData(db()).report().toStdString();
    db().exec("delete from cqstockbill");
    EXPECT_EQ(balances(), QStringList());
    EXPECT_EQ(CheckData(db()).report(), "数据一致");
}

TEST_F(StockBalanceTest, AWriteThatFailsLeavesTheBalancesAsTheyWere) {
    add({.model = "YJV", .qty = 10});
    RefuseWrites(db(), "refuse_second", "cqstockbill", "insert", "new.FEntryID = 2", "拒绝");
    EXPECT_THROW(db().exec("insert into cqstockbill(FInterID,FEntryID,fxinghao,fqty)values(5,1,'YJV',1),(5,2,'YJV',1)"), DbError);
    AllowWrites(db(), "refuse_second", "cqstockbill");
    EXPECT_EQ(text("select fqty from cqstockbal"), "10");
    EXPECT_TRUE(CheckData(db()).consistent());
}

TEST_F(StockBalanceTest, BalancesAndLinesGiveTheSamePagesAlsoAfterDeletes) {
    variedLedger();
    {
        SCOPED_TRACE("as filled");
        expectBothSourcesAgree();
    }
    // The least spellings go first: the pages then show the next least, from both sources.
    db().exec("delete from cqstockbill where fxinghao in ('YJV','VV') or fname='电力电缆 '");
    {
        SCOPED_TRACE("after deletes");
        expectBothSourcesAgree();
    }
    db().exec("update cqstockbill set fxinghao=' YJV', fcolor='黑' where fxinghao='Yjv ' or fxinghao='yjv'");
    {
        SCOPED_TRACE("after moves");
        expectBothSourcesAgree();
    }
}

TEST_F(StockBalanceTest, TheUpgradeCountsTheBalancesOfAnOlderDatabase) {
    variedLedger();
    // An older database: the lines without balances or triggers.
    for (const TriggerDdl& t : db().dialect().sumTriggers(StockBalances())) db().exec(db().dialect().dropTrigger(t.name, "cqstockbill"));
    db().exec("drop table cqstockbal");
    add({.model = "NEW", .qty = 9});
    UpgradeSchema(db());
    EXPECT_TRUE(CheckData(db()).consistent()) << CheckData(db()).report().toStdString();
    EXPECT_EQ(text("select fqty from cqstockbal where fxinghao='NEW'"), "9");
    // The triggers are in: later writes count, once.
    add({.model = "NEW", .qty = 1});
    EXPECT_EQ(text("select fqty from cqstockbal where fxinghao='NEW'"), "10");
    // A copy that brought the table with its rows but not every trigger is counted afresh.
    db().exec(db().dialect().dropTrigger(StockBalances().table + "_upd", "cqstockbill"));
    db().exec("update cqstockbal set fqty=fqty+100");
    UpgradeSchema(db());
    EXPECT_TRUE(CheckData(db()).consistent()) << CheckData(db()).report().toStdString();
    // Every start runs the upgrade: with everything in place it changes nothing.
    UpgradeSchema(db());
    add({.model = "NEW", .qty = 1});
    EXPECT_EQ(text("select fqty from cqstockbal where fxinghao='NEW'"), "11");
    EXPECT_TRUE(CheckData(db()).consistent());
}

TEST_F(StockBalanceTest, CheckListsTamperedFiguresAndMendSetsThemRight) {
    QuoteSpec quote;
    quote.lines.append({"YJV", "3*95", "100", "10"});
    const int quoteId = BuildQuote(quote);
    const int saleId = BuildSaleBillFromQuote(quoteId, {{1, 40}});
    add({.model = "YJV", .spec = "3*95", .qty = 50});
    EXPECT_EQ(CheckData(db()).report(), "数据一致");

    db().exec("update cqstockbal set fqty=fqty+1");
    db().exec("update cqsalequote set FOutQty=3 where FInterID=?", {quoteId});
    db().exec("update cqsalebill set FOutQty=2 where FInterID=?", {saleId});
    const DataCheckResult found = CheckData(db());
    ASSERT_EQ(found.differences.size(), 3) << found.report().toStdString();
    EXPECT_TRUE(found.differences[0].startsWith("库存余额（型号 YJV，规格 3*95，产品名称 电力电缆，单位 米，仓库 仓库一）：余额表 数量 51"))
        << found.differences[0].toStdString();
    EXPECT_TRUE(found.differences[1].contains("第 1 行：已送货数量 3，按送货单重算 40")) << found.differences[1].toStdString();
    EXPECT_TRUE(found.differences[2].contains("第 1 行：已出仓数量 2，按出仓单重算 0")) << found.differences[2].toStdString();

    const DataCheckResult mended = MendData(db());
    EXPECT_EQ(mended.differences, found.differences);
    EXPECT_EQ(CheckData(db()).report(), "数据一致");
    EXPECT_EQ(text("select fqty from cqstockbal"), "50");
    EXPECT_EQ(text("select FOutQty from cqsalequote where FInterID=?", {quoteId}), "40");
}

TEST_F(StockBalanceTest, CheckCommandExitsByWhatItFound) {
    add({.model = "YJV", .qty = 5});
    ProcessResult r = RunCosale({"--home", home(), "check"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "数据一致");
    db().exec("delete from cqstockbal");
    r = RunCosale({"--home", home(), "check"});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("库存余额（型号 YJV")) << r.out.toStdString();
    r = RunCosale({"--home", home(), "check", "--mend"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("全部修正")) << r.out.toStdString();
    EXPECT_EQ(CheckData(db()).report(), "数据一致");
    r = RunCosale({"--home", home(), "check", "--fix"});
    EXPECT_NE(r.exitCode, 0);
}
