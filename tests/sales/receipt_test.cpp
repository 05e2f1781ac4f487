/*
 * Checks how receipts work end to end: ReadCents turns money typed by a clerk into whole cents,
 * and ReceiptModel creates, saves, re-saves, loads and validates a receipt, tracks whether it was
 * edited and builds its print variables. The lookups and the period list read balances and rows
 * back from the sale bills and receipts. Each ReceiptModelTest case uses one model bound to the
 * fixture's database and settings. It checks stored rows through the ReceiptTest helpers text,
 * counter, receipts and DumpDatabase, and a DumpDatabase taken before and after shows that a
 * refused or failed save wrote nothing.
 */
#include "common/gridmodel.h"
#include "common/moneytext.h"
#include "data/dberror.h"
#include "print/dataset.h"
#include "sales/receipt.h"
#include "sales/receiptlookups.h"
#include "receipttest.h"

#include <QSqlQuery>

namespace {

// Outer spaces are trimmed and blank text is Empty. A sign, digits and up to two decimals are a
// Number, and trailing zeros past the cents are accepted: 100.500 gives 10050 but 1.234 is
// Invalid. Thirteen integer digits still fit, while 10000000000000 is Invalid. Separators,
// currency signs, exponents and full-width digits are all Invalid.
TEST(AmountText, ReadsMoneyAsAClerkTypesIt) {
    const struct {
        const char* text;
        AmountText result;
        qint64 cents;
    } cases[] = {
        {"12.5", AmountText::Number, 1250},     {" -3 ", AmountText::Number, -300},
        {".5", AmountText::Number, 50},         {"100.500", AmountText::Number, 10050},
        {"+7.05", AmountText::Number, 705},     {"0", AmountText::Number, 0},
        {"-0", AmountText::Number, 0},          {"0007", AmountText::Number, 700},
        {"9999999999999.99", AmountText::Number, 999999999999999},
        {"", AmountText::Empty, 0},             {" \t", AmountText::Empty, 0},
        {"abc", AmountText::Invalid, 0},        {"1,000", AmountText::Invalid, 0},
        {"¥100", AmountText::Invalid, 0},       {"1e5", AmountText::Invalid, 0},
        {".", AmountText::Invalid, 0},          {"-", AmountText::Invalid, 0},
        {"1.2.3", AmountText::Invalid, 0},      {"1.234", AmountText::Invalid, 0},
        {"12345678901234567890", AmountText::Invalid, 0},
        {"10000000000000", AmountText::Invalid, 0}, {"1 000", AmountText::Invalid, 0},
        {"+-1", AmountText::Invalid, 0},        {"１００", AmountText::Invalid, 0},
    };
    for (const auto& c : cases) {
        // Set to -1 so that a Number result which left the out value untouched would show up; it
        // is compared only for Number results.
        qint64 cents = -1;
        const AmountText r = ReadCents(QString::fromUtf8(c.text), &cents);
        EXPECT_EQ(int(r), int(c.result)) << c.text;
        if (r == AmountText::Number) {
            EXPECT_EQ(cents, c.cents) << c.text;
        }
    }
    // 0.1 + 0.2 lands just above 0.3 as a double, and rounding to the nearest cent still gives 30;
    // CentsValue goes back the other way, so -5050 cents is -50.5.
    EXPECT_EQ(ToCents(0.1 + 0.2), 30);
    EXPECT_EQ(CentsValue(-5050), -50.5);
}

class ReceiptModelTest : public ReceiptTest {
protected:
    ReceiptModel model{data(), paras()};
    // Starting a new receipt before each fill keeps one case's customer and amount from leaking
    // into the next.
    void fill(const QString& customer, const QString& amount) {
        model.newReceipt(QDate(2025, 4, 2));
        model.setValue("fcs", customer);
        model.setValue("famount", amount);
    }
};

TEST_F(ReceiptModelTest, NewSaveAndResave) {
    paras().DefaultCustomer = QStringLiteral("默认客户");
    // Set before newReceipt to show that the sale bill number survives into the new receipt.
    model.setValue("foutstockno", "XS0009");
    model.newReceipt(QDate(2025, 4, 2));
    EXPECT_EQ(model.interId(), "0");
    EXPECT_EQ(model.title(), QStringLiteral(" 销售回款单 - 新增"));
    EXPECT_EQ(model.value("fbillno"), "SK0001");
    EXPECT_EQ(model.value("fcs"), QStringLiteral("默认客户"));
    EXPECT_EQ(model.value("fdate"), "2025-04-02");
    EXPECT_EQ(model.value("foutstockno"), "XS0009") << "the sale bill number stays for the next receipt";
    EXPECT_EQ(counter(), "0") << "the proposed number is not taken";

    // The padding is trimmed on save: the stored row below holds 华东电力, 1200.5 and 首付款 without
    // spaces.
    model.setValue("fcs", QStringLiteral(" 华东电力 "));
    model.setValue("famount", " 1200.5 ");
    model.setValue("fcontractno", "HT-7");
    model.setValue("FInvoiceNo", "FP-1");
    model.setValue("fmemo", QStringLiteral("  首付款 "));
    ASSERT_TRUE(model.save().saved);
    EXPECT_EQ(model.interId(), "1");
    EXPECT_EQ(model.title(), QStringLiteral(" 销售回款单 - 编辑"));
    EXPECT_EQ(counter(), "1");
    EXPECT_EQ(text("select fcs||'|'||famount||'|'||fbillno||'|'||FInvoiceNo||'|'||fmemo||'|'||foutstockno||'|'||fdate "
                   "from cqsaleshoukuan"),
              QStringLiteral("华东电力|1200.5|SK0001|FP-1|首付款|XS0009|2025-04-02"));

    // Re-saving keeps both numbers and replaces the row.
    model.setValue("famount", "-80");
    // The re-save keeps FInterID 1 and SK0001 and replaces the single row, so both the row count
    // and the counter stay at 1.
    ASSERT_TRUE(model.save().saved);
    EXPECT_EQ(receipts(), 1);
    EXPECT_EQ(text("select finterid||'|'||fbillno from cqsaleshoukuan"), "1|SK0001");
    EXPECT_EQ(text("select famount from cqsaleshoukuan"), "-80");
    EXPECT_EQ(counter(), "1");

    ReceiptModel other(data(), paras());
    ASSERT_TRUE(other.load("1"));
    EXPECT_EQ(other.value("famount"), "-80");
    EXPECT_EQ(other.value("fcontractno"), "HT-7");
    // A load of an id with no row returns false and keeps the receipt that was loaded before.
    EXPECT_FALSE(other.load("99"));
    EXPECT_EQ(other.interId(), "1") << "a missing receipt leaves the model as it was";
}

// A close asks about a receipt edited since it was loaded, saved or made new.
TEST_F(ReceiptModelTest, EditsMarkTheReceiptChangedUntilItIsSavedLoadedOrNew) {
    model.newReceipt(QDate(2025, 4, 2));
    EXPECT_FALSE(model.isModified());
    // Setting a field, named here in upper case, to the value it already holds leaves the receipt
    // unmodified.
    model.setValue("FCS", model.value("fcs"));
    EXPECT_FALSE(model.isModified()) << "a field set to what it holds";
    model.setValue("fcs", QStringLiteral("华东电力"));
    EXPECT_TRUE(model.isModified());
    ASSERT_FALSE(model.save().saved) << "no amount";
    EXPECT_TRUE(model.isModified()) << "a refused save saves nothing";
    model.setValue("famount", "100");
    ASSERT_TRUE(model.save().saved);
    EXPECT_FALSE(model.isModified());
    model.setValue("fmemo", QStringLiteral("改"));
    // Loading discards the unsaved memo edit and clears the flag, as newReceipt does below.
    ASSERT_TRUE(model.load("1"));
    EXPECT_FALSE(model.isModified());
    model.setValue("fdate", "2025-04-03");
    EXPECT_TRUE(model.isModified());
    model.newReceipt(QDate(2025, 4, 2));
    EXPECT_FALSE(model.isModified());
}

// The customer is checked before the amount. 0, -0 and 0.00 all get the zero message, while text
// that does not parse gets the input message, and check.field names the field the message is
// about. A blank bill number is refused as well.
TEST_F(ReceiptModelTest, RefusalsWriteNothing) {
    const struct {
        const char* customer;
        const char* amount;
        const char* message;
        const char* field;
    } cases[] = {
        {"  ", "100", "必须输入【客户名称】！", "fcs"},
        {"甲", "", "必须输入【收款金额】！", "famount"},
        {"甲", "0", "【收款金额】不能为0！", "famount"},
        {"甲", "-0", "【收款金额】不能为0！", "famount"},
        {"甲", "0.00", "【收款金额】不能为0！", "famount"},
        {"甲", "abc", "【收款金额】输入有误！", "famount"},
        {"甲", "1,000", "【收款金额】输入有误！", "famount"},
        {"甲", "¥100", "【收款金额】输入有误！", "famount"},
        {"甲", "1e5", "【收款金额】输入有误！", "famount"},
        {"甲", ".", "【收款金额】输入有误！", "famount"},
        {"甲", "12345678901234567890", "【收款金额】输入有误！", "famount"},
    };
    const QString before = DumpDatabase(data());
    for (const auto& c : cases) {
        fill(QString::fromUtf8(c.customer), QString::fromUtf8(c.amount));
        const ReceiptModel::SaveResult r = model.save();
        EXPECT_FALSE(r.saved) << c.amount;
        EXPECT_EQ(r.check.message, QString::fromUtf8(c.message)) << c.amount;
        EXPECT_EQ(r.check.field, QString::fromLatin1(c.field)) << c.amount;
    }
    fill("甲", "5");
    model.setValue("fbillno", " ");
    EXPECT_EQ(model.save().check.message, QStringLiteral("必须输入【收款单号】！"));
    EXPECT_EQ(DumpDatabase(data()), before);
}

TEST_F(ReceiptModelTest, FailedSaveLeavesReceiptAndCounter) {
    fill("甲", "100");
    ASSERT_TRUE(model.save().saved);
    // From here the saves below throw DbError. The re-save of receipt 1 deletes its row before
    // inserting, and that delete is rolled back, so the stored amount stays 100.
    failReceiptInsertsAfter(0);
    const QString before = DumpDatabase(data());
    // An existing receipt: its delete is rolled back with the failed insert.
    model.setValue("famount", "300");
    EXPECT_THROW(model.save(), DbError);
    // A new one: neither its numbers nor the counter are taken.
    fill("乙", "50");
    EXPECT_THROW(model.save(), DbError);
    // The failed new receipt keeps interId 0, and its proposed number and the counter stay free.
    EXPECT_EQ(model.interId(), "0");
    EXPECT_EQ(DumpDatabase(data()), before);
    EXPECT_EQ(text("select famount from cqsaleshoukuan"), "100");
}

// The bill is deleted before the receipt is saved, so the customer owes nothing on bills and the
// 200 received gives a balance of -200.00.
TEST_F(ReceiptModelTest, AReceiptForADeletedBillStillLowersTheBalance) {
    addBill({"XS0001", "甲", {500}});
    fill("甲", "200");
    model.setValue("foutstockno", "XS0001");
    data().exec("delete from cqsalebill");
    ASSERT_TRUE(model.save().saved);
    EXPECT_EQ(LookUpCustomer(data(), "甲").balance, "-200.00");
}

TEST_F(ReceiptModelTest, PrintVariables) {
    data().exec("insert into picuslink(FParentID,FName,fphone,ffax,faddress)values(1,'甲',' 0571-1 ','0571-2','杭州')");
    fill("甲", "1234.5");
    model.setValue("foutstockno", " XS0001 ");
    model.setValue("fmemo", QStringLiteral(" 尾款 "));
    model.setValue("fzhidan", QStringLiteral(" 张三 "));
    ASSERT_TRUE(model.save().saved);
    // The first 13 names come in a fixed order and 大写 comes last. 出库单号 and 备注 keep the spaces as
    // typed, while 制单 and the phone read from picuslink are trimmed. 大写 spells 1234.5 in capital
    // numerals.
    const PrintVariables v = model.printVariables();
    QStringList names;
    for (const auto& [name, value] : v) names << name;
    EXPECT_EQ(names.mid(0, 13), QStringList({"客户名称", "收款金额", "收款日期", "收款单号", "合同号", "出库单号", "备注", "制单",
                                             "经手", "业务员", "客户电话", "客户传真", "客户地址"}));
    const auto var = [&](const QString& name) {
        for (const auto& [n, value] : v)
            if (n == name) return value;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(var("出库单号"), " XS0001 ") << "as typed";
    EXPECT_EQ(var("备注"), QStringLiteral(" 尾款 "));
    EXPECT_EQ(var("制单"), QStringLiteral("张三"));
    EXPECT_EQ(var("客户电话"), "0571-1");
    EXPECT_EQ(var("收款日期"), "2025-04-02");
    EXPECT_EQ(var("公司名称").isNull(), false) << "the firm's texts follow";
    EXPECT_EQ(names.last(), QStringLiteral("大写"));
    EXPECT_EQ(var("大写"), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
    auto rows = model.printDataset();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->displayText(rows->fieldIndex("fbillno")), "SK0001");
}

// Balances and drop-downs as fields are left; names full of quotes and wildcards match only
// themselves.
TEST_F(ReceiptModelTest, LookupsOfferWhatStillOwes) {
    // The odd name holds a quote, an underscore, a percent sign and a backslash. The near name
    // differs only where the underscore stands, so matching the underscore as a wildcard would mix
    // the two customers.
    const QString odd = QStringLiteral("O'Neil_100%\\厂");
    const QString near = QStringLiteral("O'Neilx100%\\厂");
    addBill({"XS-1", odd, {60, 40}, "HT'1", "FP%1"});   // 100 owed on HT'1 / FP%1
    addBill({"XS-2", odd, {250.5}, "HT_2", "FP_2"});    // paid in full below
    addBill({"XS-3", odd, {49.5}, "", ""});             // no contract, no invoice
    addBill({"XS-4", near, {999}, "HT_X", "FP%X"});      // another customer
    addReceipt({odd, 250.5, "XS-2", "HT_2", "FP_2"});
    addReceipt({odd, 30, "", "HT'1", "FP%1"});           // no bill number: lowers the balances, no bill
    addReceipt({odd, 0.1, "XS-3"});
    addReceipt({odd, 0.2, "XS-3"});

    // Bills add up to 60+40+250.5+49.5 = 400 and receipts to 250.5+30+0.1+0.2 = 280.8, which
    // leaves 119.20. XS-2 is paid in full, so it and its contract and invoice are left out, while
    // XS-3, which has no contract, adds the empty entry.
    const CustomerLookup c = LookUpCustomer(data(), odd);
    EXPECT_EQ(c.balance, "119.20");  // 400 - 280.8
    EXPECT_EQ(c.contracts, QStringList({"", "HT'1"}));
    EXPECT_EQ(c.invoices, QStringList({"", "FP%1"}));
    EXPECT_EQ(c.saleBills, QStringList({"XS-1", "XS-3"}));

    // HT'1 owes 100 on XS-1 less the 30 received against it without a bill number, which leaves
    // 70.00.
    const ContractLookup ht = LookUpContract(data(), "HT'1");
    EXPECT_EQ(ht.balance, "70.00");
    EXPECT_EQ(ht.saleBills, QStringList({"XS-1"}));
    EXPECT_EQ(LookUpContract(data(), "HT_2").saleBills, QStringList({"XS-2"})) << "paid bills of a contract are offered";

    const InvoiceLookup fp = LookUpInvoice(data(), odd, "FP%1");
    EXPECT_EQ(fp.balance, "70.00");
    EXPECT_EQ(fp.contracts, QStringList({"HT'1"}));
    EXPECT_EQ(LookUpInvoice(data(), odd, "FP_2").contracts, QStringList()) << "paid contracts are left out";
    EXPECT_EQ(LookUpCustomer(data(), near).balance, "999.00");
    // A percent sign typed in a customer name matches only itself, so no customer is found and the
    // balance is 0.00.
    EXPECT_EQ(LookUpCustomer(data(), QStringLiteral("O'Neil%")).balance, "0.00");
}

TEST_F(ReceiptModelTest, ListOfAPeriod) {
    addReceipt({"乙", 10, "", "", "", "2025-03-31"});
    addReceipt({"乙", 20.25, "", "", "", "2025-04-01"});
    addReceipt({"甲", 30, "", "", "", "2025-04-01"});
    addReceipt({"甲", 40, "", "", "", "2025-04-30"});
    addReceipt({"甲", 50, "", "", "", "2025-05-01"});
    // The period covers both of its end dates, so the 2025-03-31 and 2025-05-01 receipts drop out
    // and three rows remain. The footer sums them: 20.25+30+40 = 90.25.
    GridModel grid;
    FillReceiptList(grid, data(), QDate(2025, 4, 1), QDate(2025, 4, 30));
    const int amount = ReceiptListAmountColumn(data());
    ASSERT_EQ(amount, 8);
    EXPECT_EQ(grid.cell(1, 0), QStringLiteral("单据内码"));
    ASSERT_EQ(grid.lastDataRow(), 3);
    EXPECT_EQ(grid.cell(2, 1), "2025-04-01") << "by date, then customer";
    // Both receipts are dated 2025-04-01, and 乙 comes before 甲.
    EXPECT_EQ(grid.cell(4, 1), QStringLiteral("乙"));
    EXPECT_EQ(grid.cell(4, 2), QStringLiteral("甲"));
    EXPECT_EQ(grid.cell(amount, 1), "20.25");
    EXPECT_EQ(grid.cell(amount, 3), "40.00") << "in the money mask, as the footer";
    ASSERT_TRUE(grid.footerVisible());
    EXPECT_EQ(grid.cell(amount, grid.footerRow()), "90.25");

    // Refilling the same grid for an empty period leaves no data rows and a footer of 0.00.
    FillReceiptList(grid, data(), QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_EQ(grid.cell(1, 1), "");
    EXPECT_EQ(grid.cell(amount, grid.footerRow()), "0.00");
}

} // namespace
