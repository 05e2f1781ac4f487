/*
 * Base fixture for the receipt and receivables tests, built on HomeTest. It seeds sale bill rows
 * into cqsalebill and receipt rows into cqsaleshoukuan with plain SQL. It reads back the receipt
 * counter and the receipt count, and can make later receipt inserts fail. Both seeding helpers
 * take the next FInterID of their table, so the first receipt in a fresh database gets 1, then 2,
 * and tests rely on this, such as a seeded receipt numbered SKT2.
 */
#pragma once

// Sale bills and receipts written straight into their tables, as the windows store them, for the
// receipt and receivables tests.

#include "support/testhome.h"

#include <QList>
#include <QString>
#include <ostream>

// Failures show texts as texts.

class ReceiptTest : public HomeTest {
protected:
    // Each amount in lines becomes one line row with quantity 1, so the bill total is their sum.
    struct Bill {
        QString billNo;
        QString customer;
        QList<double> lines;  // line amounts
        QString contract = QString();
        QString invoice = QString();  // fchepai
        QString date = QStringLiteral("2025-03-01");
    };
    // Writes the bill's lines under the next internal number; returns it.
    int addBill(const Bill& b) {
        const int inter = data().GetMaxPlusOne("cqsalebill", "FInterID").toInt();
        int entry = 1;
        // Entries are numbered 1, 2, ... in list order under the one FInterID, with price and
        // amount both set to the line amount.
        for (double amount : b.lines)
            data().exec("insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,fchepai,Fname,fqty,fprice,"
                        "famount)values(?,?,?,?,?,?,?,'电力电缆',1,?,?)",
                        {inter, entry++, b.billNo, b.date, b.customer, b.contract, b.invoice, amount, amount});
        return inter;
    }
    struct Paid {
        QString customer;
        double amount;
        // An empty billNo leaves the receipt tied to no bill.
        QString billNo = QString();  // foutstockno
        QString contract = QString();
        QString invoice = QString();
        QString date = QStringLiteral("2025-03-10");
    };
    int addReceipt(const Paid& p) {
        // The stored number is SKT plus the internal number, e.g. SKT1 for the first receipt,
        // apart from the SK numbers the windows issue.
        const int inter = data().GetMaxPlusOne("cqsaleshoukuan", "FInterID").toInt();
        data().exec("insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,FInvoiceNo,fcontractno,famount)"
                    "values(?,?,?,?,?,?,?,?)",
                    {inter, p.date, QStringLiteral("SKT%1").arg(inter), p.billNo, p.customer, p.invoice, p.contract, p.amount});
        return inter;
    }
    // The tests expect this counter to read 0 before any receipt is issued and 2 after two.
    QString counter() { return data().GetFieldText("pisysparameter", "fparameter", "where fname='单据编号(收款)'"); }
    int receipts() { return data().GetCount("cqsaleshoukuan", "finterid"); }
    // Makes every insert into the receipt table after the next `allowed` ones fail.
    void failReceiptInsertsAfter(int allowed) {
        // fail_budget holds how many inserts may still pass; each insert decrements it and one
        // finding 0 or less aborts. With allowed 1 the first passes and the second fails.
        data().exec("create table fail_budget(n integer)");
        data().exec("insert into fail_budget(n)values(?)", {allowed});
        if (data().engine() == SqlEngine::SQLite) {
            data().exec("create trigger fail_receipt before insert on cqsaleshoukuan begin "
                        "select raise(abort, 'disk full') where (select n from fail_budget)<=0; "
                        "update fail_budget set n=n-1; end");
            return;
        }
        // On the other engine the same rule is a plpgsql row trigger, whose function returns new
        // so the allowed inserts go ahead.
        data().exec("create function fail_receipt() returns trigger language plpgsql as $$ begin "
                    "if (select n from fail_budget)<=0 then raise exception 'disk full'; end if; "
                    "update fail_budget set n=n-1; return new; end $$");
        data().exec("create trigger fail_receipt before insert on cqsaleshoukuan for each row "
                    "execute function fail_receipt()");
    }
};
