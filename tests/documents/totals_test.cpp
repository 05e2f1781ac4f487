// What customers, contracts and invoices still owe, and the delivered quantities.

#include "documenttest.h"

#include "data/dberror.h"
#include "documents/crosstotals.h"

namespace {
// sale and receipt each insert one row straight into the table. Both take their id from the shared
// m_id, so ids never repeat across the two tables. sale stores the invoice number in fchepai.
class TotalsTest : public HomeTest {
protected:
    void sale(const QString& customer, const QString& contract, const QString& invoice, double amount,
              const QString& date = "2025-03-01") {
        db().exec("insert into cqsalebill(FInterID,FEntryID,fcs,fcontractno,fchepai,famount,fdate) values(?,1,?,?,?,?,?)",
                  {++m_id, customer, contract, invoice, amount, date});
    }
    void receipt(const QString& customer, const QString& contract, const QString& invoice, double amount,
                 const QString& date = "2025-03-01") {
        db().exec("insert into cqsaleshoukuan(finterid,fcs,fcontractno,finvoiceno,famount,fdate) values(?,?,?,?,?,?)",
                  {++m_id, customer, contract, invoice, amount, date});
    }
    int m_id = 0;
};
} // namespace

// Case by case: one customer owes 60 + 40 - 30.5 = 69.50. A customer with only a receipt reads
// -30.50. 0.1 + 0.2 - 0.3 gives 0.00 because the sums are taken in cents.
TEST_F(TotalsTest, ReceivablesByCustomerContractAndInvoice) {
    sale("甲", "HT1", "FP1", 60);
    sale("甲", "HT1", "FP2", 40);
    receipt("甲", "HT1", "FP1", 30.5);
    receipt("乙", "", "", 30.5);
    sale("丙", "", "", 0.1);
    sale("丙", "", "", 0.2);
    receipt("丙", "", "", 0.3);
    // An empty customer key sums every customer: 100.3 sold - 61.3 received = 39.00. An empty
    // contract or invoice key and the unknown kind 7 give a bare "0", while an unknown customer
    // gives "0.00". FP1 owes 60 - 30.5 = 29.50.
    struct Case {
        QString key;
        int kind;
        const char* receivable;
        const char* received;
    } cases[] = {
        {"甲", ByCustomer, "69.50", "30.50"},
        {"乙", ByCustomer, "-30.50", "30.50"},
        {"丙", ByCustomer, "0.00", "0.30"},  // cents: 0.1 + 0.2 - 0.3 is nothing owed
        {"", ByCustomer, "39.00", "0"},      // every customer; nothing received for an empty key
        {"HT1", ByContract, "69.50", "30.50"},
        {"", ByContract, "0", "0"},
        {"FP1", ByInvoice, "29.50", "30.50"},
        {"", ByInvoice, "0", "0"},
        {"甲", 7, "0", "0"},
        {"无此人", ByCustomer, "0.00", "0.00"},
    };
    // Each case checks both totals and names its key and kind when it fails.
    for (const Case& c : cases) {
        EXPECT_EQ(GetReceivable(db(), c.key, c.kind), c.receivable) << c.key.toStdString() << " " << c.kind;
        EXPECT_EQ(GetReceived(db(), c.key, c.kind), c.received) << c.key.toStdString() << " " << c.kind;
    }
}

// Only rows strictly before the date count. Before 03-01 the balance is 100 - 20 = 80.00, and
// before 03-02 it is 150 - 25 = 125.00. Nothing before 01-01 gives 0.00, a malformed date throws
// AppError, and -5 cents shows as -0.05.
TEST_F(TotalsTest, BalanceBeforeADateCountsEarlierRowsOnly) {
    sale("甲", "HT1", "", 100, "2025-02-28");
    sale("甲", "HT1", "", 50, "2025-03-01");
    receipt("甲", "HT1", "", 20, "2025-01-15");
    receipt("甲", "HT1", "", 5, "2025-03-01");
    EXPECT_EQ(GetCustomerBalanceBefore(db(), paras(), "甲", "2025-03-01"), "80.00");
    EXPECT_EQ(GetCustomerBalanceBefore(db(), paras(), "甲", "2025-03-02"), "125.00");
    EXPECT_EQ(GetContractBalanceBefore(db(), paras(), "HT1", "2025-01-01"), "0.00");
    EXPECT_THROW(GetCustomerBalanceBefore(db(), paras(), "甲", "2025/13/01"), AppError);
    EXPECT_EQ(CentsText(-5), "-0.05");
}

TEST_F(TotalsTest, DeliveredQuantities) {
    db().exec("insert into cqsalequote(FInterID,FEntryID,fqty,FOutQty) values(1,1,10,0),(1,2,10,7)");
    db().exec("insert into cqsalebill(FInterID,FEntryID,fqty,FQuoteInterID,FQuoteEntryID) values"
              "(1,1,3,1,1),(2,1,4,1,1),(3,1,9,0,0),(3,2,9,0,2)");
    db().exec("insert into cqstockbill(FInterID,FEntryID,ftype,fqty,FSaleInterID,FSaleEntryID) values"
              "(1,1,2,-3,2,1),(1,2,2,-2,2,1),(2,1,1,6,0,0)");
    SyncQuoteOutQty(db());
    SyncSaleOutQty(db());
    // Two bills on one quote line add up; a line without a link is ignored; a line nothing
    // refers to any more reads 0 instead of keeping what it had.
    EXPECT_EQ(text("select group_concat(cast(FOutQty as integer)) from cqsalequote"), "7,0");
    EXPECT_EQ(text("select FOutQty from cqsalebill where FInterID=2"), "5");
    EXPECT_EQ(text("select FOutQty from cqsalebill where FInterID=1"), "0");
}
