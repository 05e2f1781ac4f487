/*
 * Builds the ground the document tests share: after the home set-up it stores a material tree with
 * copper and PVC, one cable class with five products, usage quotas for two of them, and a customer
 * under a customer group, then opens a new quote in a model laid out from the settings. The
 * helpers read, write and type quote cells by field name, on row 1 unless a row is given, and read
 * counters and outbound quantities back with SQL. Tear-down drops the quote model before the home,
 * as the model was built on its database.
 */
#pragma once

// Shared set-up of the document tests: a fresh home, a few products with quotas and prices, a
// customer, and a quote model laid out from the delivered settings.

#include "support/documentbuilders.h"
#include "support/testhome.h"

#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentmodel.h"
#include "sales/quotekind.h"

#include <QSqlQuery>
#include <memory>


class DocumentTest : public HomeTest {
protected:
    // The home set-up runs first, so the database these inserts write to is in place.
    void SetUp() override {
        HomeTest::SetUp();
        TfrmData& d = db();
        d.exec("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FHide,FIndex) values(1,0,'材料',0,0,1)");
        d.exec("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FHide,FIndex) values(2,1,'铜',60,0,1)");
        d.exec("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FHide,FIndex) values(3,1,'PVC',10,0,2)");
        d.exec("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(1,0,'电力电缆',0,1)");
        // Each row holds the model id, model, spec and factory price; ids also make the codes, so
        // row 1 gets P001 and barcode 690000001, and the empty price of YJV22 3*120 goes in as
        // null.
        const char* rows[][4] = {{"1", "YJV", "3*95", "300"}, {"2", "YJV", "3*70", "220"}, {"3", "VV", "4*25", "90"},
                                 {"4", "YJV22", "3*120", ""}, {"5", "BV", "2.5", "3.5"}};
        for (const auto& r : rows)
            d.exec("insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FGuige,FUnit,FFactoryPrice,ftiaoma,FHide,FIndex)"
                   " values(?,1,?,'电力电缆',?,?,'米',?,?,0,?)",
                   QVariantList{QString(r[0]), QString(QString("P00") + r[0]), QString(r[1]), QString(r[2]),
                                QString(r[3]).isEmpty() ? QVariant() : QVariant(QString(r[3]).toDouble()),
                                QString(QString("69000000") + r[0]), QString(r[0]).toInt()});
        // YJV 3*95: 3000 kg copper and 500 kg PVC per km -> (60*3000 + 10*500)/1000 = 185.00 per metre.
        d.exec("insert into cqconsume(FModelID,FEntryID,FMaterialID,FGB,FConsume) values(1,1,2,2900,3000),(1,2,3,480,500)");
        // YJV 3*70 gets a copper quota only.
        d.exec("insert into cqconsume(FModelID,FEntryID,FMaterialID,FGB,FConsume) values(2,1,2,2000,2100)");
        d.exec("insert into picuslink(FItemID,FParentID,FName,FHide,FIndex) values(1,0,'客户',0,1)");
        d.exec("insert into picuslink(FItemID,FParentID,FName,FHide,FIndex,fphone,ffax,faddress) "
               "values(2,1,'华南电力',0,1,'020-1234','020-5678','广州市天河路1号')");
        // Later edits need layOut and newDocument to have run on this model.
        quote = std::make_unique<DocumentModel>(QuoteKind(), db(), paras());
        quote->layOut();
        quote->newDocument();
    }
    void TearDown() override {
        quote.reset();
        HomeTest::TearDown();
    }
    QString cell(const char* field, int row = 1) const { return quote->cell(QString::fromLatin1(field), row); }
    void set(const char* field, const QString& text, int row = 1) { quote->setCell(QString::fromLatin1(field), row, text); }
    // Passes the column index to cellEdited and returns its outcome, whereas set writes the cell
    // with setCell.
    CellOutcome edit(const char* field, const QString& text, int row = 1) {
        return quote->cellEdited(quote->col(QString::fromLatin1(field)), row, text);
    }
    // A quote line with model, spec, quantity and price, typed as a clerk types them.
    void line(int row, const QString& model, const QString& spec, const QString& qty, const QString& price) {
        while (quote->lastRow() < row) quote->appendLine();
        set("FName", QStringLiteral("电力电缆"), row);
        edit("FXinghao", model, row);
        edit("FGuige", spec, row);
        edit("FQty", qty, row);
        edit("FPrice", price, row);
    }
    // The stored text goes through toInt, so a value that is not a whole number reads as 0.
    int counter(const QString& name = QStringLiteral("单据编号(报价)")) {
        return text("select fparameter from pisysparameter where fname=?", {name}).toInt();
    }
    // FOutQty of every quote line, as "inter/entry=qty" lines.
    QString outQty(const QString& table = QStringLiteral("cqsalequote")) {
        // Ordered by inter and entry id so two dumps compare line by line; the quantity prints in
        // the shortest form, so 10.0 shows as "1/2=10".
        QSqlQuery q = db().exec("select FInterID,FEntryID,FOutQty from " + table + " order by FInterID,FEntryID");
        QStringList out;
        while (q.next()) out << QString("%1/%2=%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toDouble());
        return out.join('\n');
    }
    std::unique_ptr<DocumentModel> quote;
};
