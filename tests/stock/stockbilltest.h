#pragma once

// Shared set-up of the stock bill tests: a fresh home, sale bill lines written as the sale bill
// would store them, and stock bills filled through their document model.

#include "support/testhome.h"
#include "documents/documentkind.h"
#include "documents/documentmodel.h"
#include "stock/stockbillkind.h"

#include <QDate>
#include <QSqlQuery>
#include <memory>

class StockBillTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        paras().QtyPrecision = "0.00";
        paras().PricePrecision = "0.00";
        paras().NameModelSpecMode = "1";
    }

    std::unique_ptr<DocumentModel> bill(const DocumentKind& kind) {
        auto m = std::make_unique<DocumentModel>(kind, data(), paras());
        m->newDocument();
        return m;
    }

    // A line through the clerk's edits: model, spec, quantity, price.
    static void typeLine(DocumentModel& m, int row, const QString& model, const QString& spec, const QString& qty,
                         const QString& price) {
        while (m.lastRow() < row) m.appendLine();
        for (const auto& [field, text] : {std::pair{"FXinghao", model}, {"FGuige", spec}, {"FQty", qty}, {"FPrice", price}})
            EXPECT_TRUE(m.cellEdited(m.col(QString::fromLatin1(field)), row, text).accepted) << field;
    }

    static void expectSaved(DocumentModel& m) {
        const DocumentModel::SaveResult r = m.save();
        ASSERT_TRUE(r.saved) << r.check.message.toStdString();
    }

    // A sale bill line as the sale bill stores it.
    void addSaleLine(int inter, int entry, const QString& billNo, const QString& model, const QString& spec, double qty,
                     double price, const QString& customer = "甲公司", const QString& date = "2026-03-02") {
        db().exec("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fbianma,Fname,fxinghao,fguige,fqty,funit,fprice,"
                  "famount,fcolor,fpack,fdescription,FOutQty)values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)",
                  {inter, entry, billNo, date, customer, QString("C" + model), QString("电力电缆"), model, spec, qty,
                   QString("米"), price, qty * price, QString("黑"), QString("木轴"), QString("行%1").arg(entry)});
    }

    // A sale line as the import dialog lists it (read now).
    PickedLine pick(int inter, int entry) {
        QSqlQuery q = db().exec("select fbillno,fxinghao,fguige from cqsalebill where FInterID=? and FEntryID=?", {inter, entry});
        PickedLine p;
        p.interId = inter;
        p.entryId = entry;
        if (q.next()) {
            p.billNo = q.value(0).toString();
            p.model = q.value(1).toString();
            p.spec = q.value(2).toString();
        }
        return p;
    }
    QList<PickedLine> picks(std::initializer_list<std::pair<int, int>> lines) {
        QList<PickedLine> out;
        for (const auto& [inter, entry] : lines) out << pick(inter, entry);
        return out;
    }

    double outQty(int inter, int entry) {
        return db().scalar("select FOutQty from cqsalebill where FInterID=? and FEntryID=?", {inter, entry}).toDouble();
    }
};
