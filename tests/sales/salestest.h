#pragma once

// Shared set-up of the sales tests: a fresh home and builders that make quotes, sale bills and
// out-stock lines the way the windows do (through the document model), so the links and the
// delivered quantities are the ones a clerk would produce.

#include "common/gridmodel.h"
#include "common/testhome.h"
#include "common/textutil.h"
#include "documents/documentmodel.h"
#include "documents/importpick.h"
#include "sales/quoteimport.h"
#include "sales/quotekind.h"
#include "sales/salebillkind.h"

#include <QDate>
#include <memory>
#include <ostream>



struct TestLine {
    QString model;
    QString spec;
    QString qty;
    QString price;
    QString cost = QString();  // personal cost
    QString name = QStringLiteral("电力电缆");
};

class SalesTest : public HomeTest {
protected:
    std::unique_ptr<DocumentModel> model(const DocumentKind& kind) {
        auto m = std::make_unique<DocumentModel>(kind, data(), paras());
        m->newDocument();
        return m;
    }
    // Fills the lines of a new document, a row per line, as typed cells.
    static void fill(DocumentModel& m, const QList<TestLine>& lines) {
        for (int i = 0; i < lines.size(); ++i) {
            const int row = i + 1;
            if (row > m.lastRow()) m.appendLine();
            const TestLine& l = lines.at(i);
            m.setCell("FName", row, l.name);
            m.setCell("FXinghao", row, l.model);
            m.setCell("FGuige", row, l.spec);
            m.setCell("FQty", row, l.qty);
            m.setCell("FPrice", row, l.price);
            m.setCell("FAmount", row, QString::number(ParseNumberOr0(l.qty) * ParseNumberOr0(l.price), 'f', 2));
            m.setCell("FGRCB", row, l.cost);
        }
    }
    static double ParseNumberOr0(const QString& t) { return t.trimmed().isEmpty() ? 0 : t.toDouble(); }

    // A saved quote; returns its FInterID.
    int makeQuote(const QString& customer, const QString& contract, const QList<TestLine>& lines,
                  const QDate& date = QDate::currentDate()) {
        auto q = model(QuoteKind());
        q->setHeader("fcs", customer);
        q->setHeader("fcontractno", contract);
        q->setHeader("FDate", date.toString("yyyy-MM-dd"));
        fill(*q, lines);
        const DocumentModel::SaveResult r = q->save();
        EXPECT_TRUE(r.saved) << r.check.message.toStdString();
        return q->interId().toInt();
    }

    // A sale bill brought in from quote lines (all of them unless `entries` names some), with the
    // quantities replaced by `qty` where given; returns the saved model.
    std::unique_ptr<DocumentModel> billFromQuote(int quote, const QList<int>& entries = {}, const QStringList& qty = {},
                                                 const QDate& date = QDate::currentDate()) {
        auto b = model(SaleBillKind());
        b->setHeader("FDate", date.toString("yyyy-MM-dd"));
        QList<PickedLine> picked;
        QSqlQuery q = data().exec("select FEntryID,fbillno,fxinghao,fguige from cqsalequote where FInterID=? order by FEntryID",
                                  {quote});
        while (q.next())
            if (entries.isEmpty() || entries.contains(q.value(0).toInt()))
                picked.append({quote, q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        EXPECT_EQ(BringInQuoteLines(*b, picked), "");
        for (int i = 0; i < qty.size(); ++i) b->cellEdited(b->col("FQty"), i + 1, qty.at(i));
        const DocumentModel::SaveResult r = b->save();
        EXPECT_TRUE(r.saved) << r.check.message.toStdString();
        return b;
    }

    // An out-stock line taking `qty` of a sale bill line out of stock (stored negative).
    void takeOut(int saleInter, int saleEntry, double qty, int stockInter = 900) {
        data().exec("insert into cqstockbill(FInterID,FEntryID,ftype,fbillno,FDate,fxinghao,fqty,FSaleInterID,FSaleEntryID)"
                    " values(?,?,2,'CK',?,'',?,?,?)",
                    {stockInter, saleEntry, QDate::currentDate().toString("yyyy-MM-dd"), -qty, saleInter, saleEntry});
        data().exec("update cqsalebill set FOutQty=(select coalesce(sum(abs(fqty)),0) from cqstockbill s where "
                    "s.FSaleInterID=cqsalebill.FInterID and s.FSaleEntryID=cqsalebill.FEntryID)");
    }

    // FOutQty of the quote's lines in line order, as numbers.
    QList<double> delivered(int quote) {
        QList<double> out;
        QSqlQuery q = data().exec("select FOutQty from cqsalequote where FInterID=? order by FEntryID", {quote});
        while (q.next()) out << q.value(0).toDouble();
        return out;
    }
};
