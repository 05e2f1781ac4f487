/*
 * Builds a new database from the delivered schema and its default rows, and brings an existing one
 * up to the current structure. PrepareDatabase chooses between them: a database without any table
 * is created from scratch, one missing any of five core tables is refused, and any other is
 * upgraded; both paths end in InstallKnowledgeBase. Tables and triggers are written in portable
 * words and turned into statements by the dialect of data, while indexes are run as written.
 * Creation and upgrade each run inside one Transaction that is committed only after their last
 * step.
 */
#include "data/schema.h"

#include "data/stockbalance.h"
#include "data/dberror.h"
#include "data/delivered.h"
#include "data/frmdata.h"
#include "data/knowledge.h"
#include "data/transaction.h"
#include "data/workstations.h"

#include <QSqlQuery>

namespace {

// The tables as a new database has them. Dates are 'yyyy-mm-dd' text; money and quantities float.
const char* const kTables[] = {
    // System tables.
    "create table pisysparameter(fitemid integer, fname text, fparameter text, fhide integer default 0,"
    " findex integer default 0)",
    "create table picxGridsetting(fitemid integer primary key autoincrement, ftablename text, ffieldname text,"
    " fshowname text, fwidth integer default 64, falign integer, findex integer, fhide integer default 0,"
    " fsethide integer default 0, FHint text default '')",
    "create table cqfriendhint(finterid Integer,fhint char(200))",
    "create table cqprintpara(FItemID integer primary key autoincrement, FName text, FValue text,"
    " FHide integer default 0)",
    "create table piknowledgeindex(FItemID integer primary key, FCaption text, ftablename text,"
    " FHide integer default 0, FIndex integer default 0)",
    // Who saved each document last (see documents/docversion.h).
    "create table cqdocversion(FTable varchar(30), FInterID integer, FVersion integer default 0,"
    " FUser text default '', FWhen text default '', FDeleted integer default 0, primary key(FTable,FInterID))",
    "create table TJ_CHDSK(FInterID integer, FBillNo text, FDate text, FCS text, FAmount float default 0,"
    " FYSAmount float default 0, FWSAmount float default 0)",
    // Catalogues.
    "create table cqmaterial(FItemID integer primary key autoincrement, FParentID integer default 0,"
    " FName text default '', FAllName text default '', FEngName text default '', FMidu text default '',"
    " FUnit text default '公斤', FPrice float default 0, FMemo text default '', FHide integer default 0,"
    " FIndex integer default 0)",
    "create table cqchangeprice(finterid Integer,ftime char(30),fuser char(60),fmatname char(60),"
    "foldprice char(20),fnewprice char(20))",
    "create table cqrelate(FMaterialID integer, FClassID integer)",
    "create table cqproductclass(FClassID integer primary key autoincrement, FParentID integer default 0,"
    " FName text default '', FHide integer default 0, FIndex integer default 0)",
    "create table cqproduct(FModelID integer primary key autoincrement, FClassID integer default 0,"
    " FBianma text default '', FName text default '', FXinghao text default '', FGuige text default '',"
    " FUnit text default '', FFactoryPrice float, FHongbenPrice float, FWeight float, FSalePrice1 float,"
    " FSalePrice2 float, FSalePrice3 float, FSalePrice4 float, FSalePrice5 float, ftiaoma text default '',"
    " FMinStock float default -1, FMaxStock float default -1, FStockQty float default 0,"
    " FHide integer default 0, FIndex integer default 0)",
    "create table cqconsume(FModelID integer, FEntryID integer, FMaterialID integer, FGB float default 0,"
    " FConsume float default 0, FConsumeUnit text default '公斤/公里', FWasteRate float default 0)",
    "create table picuslink(FItemID integer primary key autoincrement, FParentID integer default 0,"
    " FName text default '', FHide integer default 0, FIndex integer default 0, fgroup text default '',"
    " faddress text default '', fpostcode text default '', fphone text default '', ffax text default '',"
    " fcity text default '', fprovince text default '', fcountry text default '', flinker text default '',"
    " flinkerphone text default '', ffaren text default '', fyingyezhizhao text default '',"
    " fkaihuhang text default '', fzhanghao text default '', fshuihao text default '', femail text default '',"
    " femployees text default '', fregamount text default '', fannualsale text default '',"
    " fhangye text default '', ffirstdate text default '', fiso text default '', fhttp text default '',"
    " fmemo text default '', fadddate text default '')",
    "create table piperlink(FItemID integer primary key autoincrement, FParentID integer default 0,"
    " FName text default '', FHide integer default 0, FIndex integer default 0, fgroup text default '',"
    " fchenghu text default '', fsex text default '', fnickname text default '', fprovince text default '',"
    " fcity text default '', faddress text default '', fpostcode text default '', ffamilyphone text default '',"
    " fxiaolingtong text default '', fmobile text default '', fblog text default '', fperhttp text default '',"
    " fcompany text default '', fdepartment text default '', fduty text default '',"
    " fofficephone text default '', fofficefax text default '', fhttp text default '',"
    " fcompanyaddress text default '', fpeiou text default '', fbirthday text default '',"
    " fchengyuan text default '', fmemory text default '', ffirstdate text default '', faihao text default '',"
    " ftechang text default '', femail text default '', fqq text default '', fmsn text default '',"
    " fmemo text default '', fadddate text default '')",
    "create table cqunit(FItemID integer primary key, FName text default '', FDefault integer default 0)",
    "create table cqcolor(FItemID integer primary key, FName text default '')",
    "create table cqpack(FItemID integer primary key, FName text default '')",
    "create table cqstock(FItemID integer primary key, FName text default '')",
    "create table cqstandard(FItemID integer primary key, FName text default '', FHide integer default 0,"
    " FDefault integer default 0)",
    // Documents: one row per line, the header repeated on every line.
    "create table cqsalequote(FInterID integer, FEntryID integer, fbillno text default '', FDate text,"
    " fcs text default '', fcontractno text default '', faddress text default '', fchepai text default '',"
    " fzhidan text default '', fjingshou text default '', fyewuyuan text default '', fmemo text default '',"
    " fbianma text default '', Fname text default '', fxinghao text default '', fguige text default '',"
    " fqty float default 0, funit text default '', fprice float default 0, famount float default 0,"
    " fcolor text default '', fpack text default '', fcompany text default '', fdescription text default '',"
    " FValidDate text, FJGCB float default 0, FGRCB float default 0, FCBMLL float default 0,"
    " FBJMLL float default 0, FRL float default 0, FChallenge text default '', FMaterialPrice text default '',"
    " FOutQty float default 0)",
    "create table cqsalebill(FInterID integer, FEntryID integer, fbillno text default '', FDate text,"
    " fcs text default '', fcontractno text default '', faddress text default '', fchepai text default '',"
    " fzhidan text default '', fjingshou text default '', fyewuyuan text default '', fmemo text default '',"
    " fbianma text default '', Fname text default '', fxinghao text default '', fguige text default '',"
    " fqty float default 0, funit text default '', fprice float default 0, famount float default 0,"
    " fcolor text default '', fpack text default '', fcompany text default '', fdescription text default '',"
    " FGRCB float default 0, FQuoteInterID integer default 0, FQuoteEntryID integer default 0,"
    " finvoice text default '', FOutQty float default 0)",
    "create table cqsaleshoukuan(finterid integer, fdate text, fbillno text default '',"
    " foutstockno text default '', fcs text default '', FInvoiceNo varchar(50) default '',"
    " fcontractno text default '', fzhidan text default '', fjingshou text default '',"
    " fyewuyuan text default '', fmemo text default '', famount float default 0)",
    "create table cqstockbill(FInterID integer, FEntryID integer, ftype integer, fbillno text default '',"
    " FDate text, fdepartment text default '', fstock text default '', fzhidan text default '',"
    " fjingshou text default '', fmemo text default '', fbianma text default '', Fname text default '',"
    " fxinghao text default '', fguige text default '', fqty float default 0, funit text default '',"
    " fprice float default 0, famount float default 0, fcolor text default '', fpack text default '',"
    " fdescription text default '', fbatchno text default '', fstockplace text default '',"
    " FSaleInterID integer default 0, FSaleEntryID integer default 0)",
    // Stock on hand, kept by the engine from cqstockbill (see stockbalance.h).
    kStockBalanceTable,
};

// The lookups later windows make: documents by number, customer, date, model + spec and links.
const char* const kIndexes[] = {
    "create index ix_param_name on pisysparameter(fname)",
    "create index ix_grid_table on picxGridsetting(ftablename, findex)",
    "create index ix_material_parent on cqmaterial(FParentID, FIndex)",
    "create index ix_productclass_parent on cqproductclass(FParentID, FIndex)",
    "create index ix_product_class on cqproduct(FClassID, FIndex)",
    "create index ix_product_model on cqproduct(FXinghao, FGuige)",
    "create index ix_product_model_upper on cqproduct(upper(FXinghao), upper(FGuige))",
    "create index ix_product_barcode on cqproduct(ftiaoma)",
    "create index ix_consume_model on cqconsume(FModelID, FEntryID)",
    "create index ix_consume_material on cqconsume(FMaterialID)",
    "create index ix_customer_parent on picuslink(FParentID, FIndex)",
    "create index ix_customer_name on picuslink(FName)",
    "create index ix_linker_parent on piperlink(FParentID, FIndex)",
    "create index ix_quote_inter on cqsalequote(FInterID, FEntryID)",
    "create index ix_quote_billno on cqsalequote(fbillno)",
    "create index ix_quote_cs on cqsalequote(fcs)",
    "create index ix_quote_date on cqsalequote(FDate)",
    "create index ix_quote_model_folded on cqsalequote(lower(trim(fxinghao)), lower(trim(fguige)))",
    "create index ix_quote_contract on cqsalequote(fcontractno)",
    "create index ix_sale_inter on cqsalebill(FInterID, FEntryID)",
    "create index ix_sale_billno on cqsalebill(fbillno)",
    "create index ix_sale_cs on cqsalebill(fcs)",
    "create index ix_sale_date on cqsalebill(FDate)",
    "create index ix_sale_model_folded on cqsalebill(lower(trim(fxinghao)), lower(trim(fguige)))",
    "create index ix_sale_quote on cqsalebill(FQuoteInterID, FQuoteEntryID)",
    "create index ix_sale_contract on cqsalebill(fcontractno)",
    "create index ix_receipt_inter on cqsaleshoukuan(finterid)",
    "create index ix_receipt_billno on cqsaleshoukuan(fbillno)",
    "create index ix_receipt_cs on cqsaleshoukuan(fcs)",
    "create index ix_receipt_date on cqsaleshoukuan(fdate)",
    "create index ix_receipt_outstock on cqsaleshoukuan(foutstockno)",
    "create index ix_receipt_contract on cqsaleshoukuan(fcontractno)",
    "create index ix_stock_inter on cqstockbill(FInterID, FEntryID)",
    "create index ix_stock_billno on cqstockbill(fbillno)",
    "create index ix_stock_date on cqstockbill(FDate)",
    "create index ix_stock_model on cqstockbill(fxinghao, fguige)",
    "create index ix_stock_sale on cqstockbill(FSaleInterID, FSaleEntryID)",
    kStockBalanceHeldIndex,
};

// The id doubles as the row's sort position (findex = id), so parameters list in id order.
void insertParameter(TfrmData& data, int id, const QString& name, const QString& value) {
    data.exec("insert into pisysparameter(fitemid,fname,fparameter,fhide,findex)values(?,?,?,0,?)",
              {id, name, value, id});
}

// kAlignDefault stores NULL as the alignment; a width of 0 stores fsethide 1, any other width 0; a
// null hint is stored as an empty text, so the column never holds NULL from here.
void insertGridRow(TfrmData& data, const QString& table, int index, const GridColumnDefault& c) {
    data.exec("insert into picxGridsetting(ftablename,ffieldname,fshowname,fwidth,falign,findex,fhide,"
              "fsethide,FHint)values(?,?,?,?,?,?,0,?,?)",
              {table, c.field, c.title, c.width, c.align == kAlignDefault ? QVariant() : QVariant(c.align), index,
               c.width == 0 ? 1 : 0, c.hint.isNull() ? QStringLiteral("") : c.hint});
}

void addHint(TfrmData& data, int id, const QString& text) {
    data.exec("insert into cqfriendhint(finterid,fhint)values(?,?)", {id, text});
}

// True when the query gives at least one row; the row's values are not read.
bool hasRow(TfrmData& data, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = data.exec(sql, binds);
    return q.next();
}

} // namespace

// Structure comes first (preamble, tables, indexes, the stock-balance triggers), then the
// delivered rows. The rows go in after the triggers exist, so any row the triggers watch is
// counted by them.
void CreateDeliveredDatabase(TfrmData& data) {
    Transaction tx(data);
    const SqlDialect& dialect = data.dialect();
    // Whatever the dialect needs before any table is made.
    for (const QString& sql : dialect.schemaPreamble()) data.exec(sql);
    for (const char* sql : kTables)
        for (const QString& statement : dialect.ddl(QString::fromUtf8(sql))) data.exec(statement);
    // Indexes are run as written, without passing through the dialect.
    for (const char* sql : kIndexes) data.exec(QString::fromUtf8(sql));
    // A trigger may need several statements; each is run in order.
    for (const TriggerDdl& t : dialect.sumTriggers(StockBalances()))
        for (const QString& sql : t.statements) data.exec(sql);

    for (const ParameterDefault& p : deliveredParameters()) insertParameter(data, p.id, p.name, p.value);

    for (const GridTableDefault& t : deliveredGridSettings()) {
        // Each table's grid columns are numbered 1, 2, 3 and so on in their delivered order, and
        // that number becomes findex.
        int index = 1;
        for (const GridColumnDefault& c : t.columns) insertGridRow(data, t.table, index++, c);
    }

    // FItemID counts from 1 in the order the list gives, so the first entry gets id 1, the row the
    // updates below mark as default.
    const auto addList = [&](const QString& table, const QStringList& names) {
        int id = 1;
        for (const QString& n : names) data.exec("insert into " + table + "(FItemID,FName)values(?,?)", {id++, n});
    };
    addList("cqunit", deliveredUnits());
    data.exec("update cqunit set FDefault=1 where FItemID=1");
    addList("cqcolor", deliveredColours());
    addList("cqpack", deliveredPackings());
    addList("cqstock", deliveredWarehouses());
    addList("cqstandard", deliveredStandards());
    data.exec("update cqstandard set FDefault=1 where FItemID=1");

    // No id is given, so each print variable takes the next autoincrement key.
    for (const PrintVariableDefault& v : deliveredPrintVariables())
        data.exec("insert into cqprintpara(FName,FValue,FHide)values(?,?,0)", {v.name, v.value});

    const QStringList hints = deliveredHints();
    // Hints are numbered from 1 in list order: the third hint becomes id 3.
    for (int i = 0; i < hints.size(); ++i) addHint(data, i + 1, hints.at(i));
    tx.commit();
}

// Runs on every start of an existing database; each step checks what is present and changes only
// what is missing, so a second run finds nothing to do. Structural statements go through exec or
// ddl below, which refuse while other workstations are connected, but only once something actually
// needs changing; an up-to-date database never asks.
void UpgradeSchema(TfrmData& data) {
    Transaction tx(data);
    // Set once the connected-workstations check has passed in this run.
    bool reshaping = false;
    // A statement that changes the structure, run as it stands.
    const auto exec = [&](const QString& sql) {
        // Workstations still running an older copy would meet tables they do not know (or lose
        // columns they are writing to): the first change of the structure waits until they are gone.
        if (!reshaping) {
            // Checked once, before the first structural statement; later ones in the same run go
            // straight through.
            RefuseWhileOthersConnected(data, QStringLiteral("升级数据库结构"));
            reshaping = true;
        }
        data.exec(sql);
    };
    // One in the schema's portable words.
    const auto ddl = [&](const QString& statement) {
        // Every statement the dialect makes of the portable one goes through exec, and so through
        // the check above.
        for (const QString& sql : data.dialect().ddl(statement)) exec(sql);
    };

    // 1. Parameter rows added by later versions; an existing row keeps its value.
    for (const ParameterDefault& p : upgradeParameters())
        if (!hasRow(data, "select fitemid from pisysparameter where fname=?", {p.name}))
            insertParameter(data, p.id, p.name, p.value);

    // 2. Columns.
    if (!data.hasField("cqsaleshoukuan", "FInvoiceNo"))
        ddl(" alter table cqsaleshoukuan add FInvoiceNo varchar(50) ");
    // A missing column is added without a default, unlike the column in the delivered table.
    if (!data.hasField("cqsalebill", "FGRCB")) ddl("alter table cqsalebill add FGRCB float");

    // 3. The receipt grid's invoice column goes in at position 7, the columns from 7 on move right.
    if (!hasRow(data,
                "select fitemid from picxGridsetting where FTableName='cqsaleshoukuan' and FFieldName='FInvoiceNo'",
                {})) {
        // Moves positions 11, 10, ..., 7 each up by one, highest first: going from 7 upward would
        // move the row just moved from 7 to 8 again, together with the old 8. Rows past position
        // 11 are not moved.
        for (int from = 11; from >= 7; --from)
            data.exec("update picxGridsetting set Findex=? where FTableName='cqsaleshoukuan' and FIndex=?",
                      {from + 1, from});
        // Fills position 7, which the shift has just emptied.
        data.exec("insert into picxGridsetting(ftablename,ffieldname,fshowname,fwidth,findex,fhide,fsethide,FHint)"
                  "values('cqsaleshoukuan','FInvoiceNo','发票号',64,7,0,0,'')");
    }

    // 4. The sale bill grid's personal cost column, appended.
    if (!hasRow(data, "select fitemid from picxGridsetting where FTableName='cqsalebill' and FFieldName='FGRCB'",
                {}))
        data.exec("insert into picxGridsetting(ftablename,ffieldname,fshowname,fwidth,falign,findex,fhide,fsethide,"
                  "FHint)values('cqsalebill','FGRCB','个人成本',70,1,17,0,0,'')");

    // 5. Product stock columns.
    const QStringList productFields = data.fieldNames("cqproduct");
    // Compares names regardless of case, since the names the database reports may differ in case
    // from those written here; the names are fetched once for the three checks below.
    const auto productHas = [&](const QString& f) {
        for (const QString& p : productFields)
            if (p.toUpper() == f.toUpper()) return true;
        return false;
    };
    // Each missing column is added on its own, so a database that already has some of them gets
    // only the rest.
    if (!productHas("FMinStock")) ddl("alter table cqproduct add FMinStock float");
    if (!productHas("FMaxStock")) ddl("alter table cqproduct add FMaxStock float");
    if (!productHas("FStockQty")) ddl("alter table cqproduct add FStockQty float");

    // 6. Tables.
    if (!data.hasTable("cqchangeprice"))
        ddl("CREATE TABLE cqchangeprice(finterid Integer,ftime char(30),fuser char(60),fmatname char(60),"
                  "foldprice char(20),fnewprice char(20))");
    // A missing table is made in its delivered shape; one that exists is left as it is, whatever
    // its columns.
    if (!data.hasTable("cqfriendhint")) ddl("CREATE TABLE cqfriendhint(finterid Integer,fhint char(200))");
    if (!data.hasTable("cqdocversion"))
        ddl("create table cqdocversion(FTable varchar(30), FInterID integer, FVersion integer default 0,"
            " FUser text default '', FWhen text default '', FDeleted integer default 0, primary key(FTable,FInterID))");

    // 7. The structural cost finds a product by model and spec whatever the case of a to z.
    //    Indexes are made and dropped only when missing or present: every start runs these steps.
    const auto hasIndex = [&](const char* name) {
        // The dialect's query counts indexes of the given name; any count above 0 means present.
        return data.scalar(data.dialect().hasIndexQuery(), {QString::fromLatin1(name)}).toInt() > 0;
    };
    const auto makeIndex = [&](const char* name, const QString& statement) {
        if (!hasIndex(name)) ddl(statement);
    };
    const auto dropIndex = [&](const char* name) {
        if (hasIndex(name)) ddl(QStringLiteral("drop index ") + QString::fromLatin1(name));
    };
    makeIndex("ix_product_model_upper", QStringLiteral("create index ix_product_model_upper on cqproduct(upper(FXinghao), upper(FGuige))"));
    // 7a. Prices and costs of earlier lines are looked up by model and spec whatever their case
    //     and surrounding spaces (lower(trim(...)) on both sides), which the plain index cannot serve.
    dropIndex("ix_quote_model");
    // The plain model indexes are dropped before the folded ones are made; lookups by
    // lower(trim(...)) use only the latter.
    dropIndex("ix_sale_model");
    makeIndex("ix_quote_model_folded",
              QStringLiteral("create index ix_quote_model_folded on cqsalequote(lower(trim(fxinghao)), lower(trim(fguige)))"));
    makeIndex("ix_sale_model_folded",
              QStringLiteral("create index ix_sale_model_folded on cqsalebill(lower(trim(fxinghao)), lower(trim(fguige)))"));
    // 7b. The scratch table of bill balances is filled and read whole; an index on it only slows
    //     the fill down.
    dropIndex("ix_chdsk_billno");

    // 7c. Stock on hand kept as balances by the engine. A database without them, or with some of
    //     the triggers missing (a copy that brought the tables only), gets them counted from the
    //     ledger before the triggers go in, so no line counts twice or not at all.
    if (!data.hasTable(QStringLiteral("cqstockbal"))) ddl(QString::fromUtf8(kStockBalanceTable));
    // Made only when missing, like the other indexes, so a table created just above also gets it.
    makeIndex("ix_stockbal_held", QString::fromUtf8(kStockBalanceHeldIndex));
    const QList<TriggerDdl> triggers = data.dialect().sumTriggers(StockBalances());
    QStringList present;
    // Collects the names of the triggers that exist now, to tell all present from partly or wholly
    // missing.
    for (const TriggerDdl& t : triggers)
        if (data.scalar(data.dialect().hasTriggerQuery(), {t.name}).toInt() > 0) present << t.name;
    // With every trigger present nothing runs. Otherwise the ones present are dropped, the
    // balances are recounted from the ledger, and the whole set is made again, so the database
    // never mixes an old partial set with new triggers. These go through exec, not ddl, as the
    // dialect has already made them.
    if (present.size() < triggers.size()) {
        for (const QString& name : present) exec(data.dialect().dropTrigger(name, StockBalances().ledger));
        RebuildStockBalances(data);
        for (const TriggerDdl& t : triggers)
            for (const QString& sql : t.statements) exec(sql);
    }

    // 8. The first two hints.
    const QStringList hints = deliveredHints();
    // Only ids 1 and 2 are restored, from the delivered list's first two entries; a database that
    // has a row with such an id keeps its own text.
    for (int id = 1; id <= 2; ++id)
        if (!hasRow(data, "select finterid from cqfriendhint where finterid=?", {id})) addHint(data, id, hints.at(id - 1));

    // Everything above, parameters and grid rows included, becomes visible together at this
    // commit.
    tx.commit();
}

void PrepareDatabase(TfrmData& data) {
    const QStringList tables = data.tableNames();
    // No table at all counts as a new database; one holding any table goes to the check below
    // instead.
    if (tables.isEmpty()) {
        data.useWriteAheadLog();
        CreateDeliveredDatabase(data);
        InstallKnowledgeBase(data);
        return;
    }
    // A database of another program must not be "upgraded" into a mixture of both.
    for (const char* required : {"pisysparameter", "picxGridsetting", "cqsaleshoukuan", "cqsalebill", "cqproduct"})
        if (!data.hasTable(QString::fromLatin1(required)))
            throw DbError(QStringLiteral("数据库 %1 不是本系统的数据库（缺少数据表 %2）。")
                              .arg(data.location().name(), QString::fromLatin1(required)));
    // Runs before the upgrade, on both paths, as on the new-database path above.
    data.useWriteAheadLog();
    UpgradeSchema(data);
    InstallKnowledgeBase(data);
}
