#include "data/dberror.h"
#include "reports/ageing.h"
#include "reportstest.h"

namespace {
class AgeingTest : public ReportsTest {
protected:
    Grid ageing(const QDate& asOf, const QList<int>& limits = DefaultAgeBands()) {
        return filled(AgeingSpec(asOf, limits, paras()));
    }
    int amountSale(const QString& customer, const QString& date, double amount) {
        return sale({.date = date, .customer = customer, .qty = 1, .price = amount});
    }

    void book() {
        // 甲公司 as of 2025-06-30: bills of 166, 90, 46 and 10 days; one receipt names the 46-day
        // bill, one pays more than the 10-day bill it names, one names none.
        amountSale("甲公司", "2025-01-15", 100);
        amountSale("甲公司", "2025-04-01", 200);
        const int c = amountSale("甲公司", "2025-05-15", 300);
        const int d = amountSale("甲公司", "2025-06-20", 400);
        amountSale("甲公司", "2025-07-05", 999); // after the day
        receipt({.date = "2025-05-20", .customer = "甲公司", .amount = 250, .bill = billNo(c)});
        receipt({.date = "2025-03-01", .customer = "甲公司", .amount = 150});
        receipt({.date = "2025-06-25", .customer = "甲公司", .amount = 450, .bill = billNo(d)});
        // 乙公司: an old bill, partly paid; a payment after the day does not count.
        amountSale("乙公司", "2024-12-01", 100);
        receipt({.date = "2025-01-10", .customer = "乙公司", .amount = 30});
        receipt({.date = "2025-07-01", .customer = "乙公司", .amount = 70});
        // 丙公司 paid more than it bought; 丁公司 owes nothing.
        amountSale("丙公司", "2025-06-01", 50);
        receipt({.date = "2025-06-05", .customer = "丙公司", .amount = 80});
        amountSale("丁公司", "2025-02-01", 100);
        receipt({.date = "2025-02-02", .customer = "丁公司", .amount = 100});
        // 戊公司: 30 days is the first band, 31 the second.
        amountSale("戊公司", "2025-05-31", 10);
        amountSale("戊公司", "2025-05-30", 20);
    }
};
} // namespace

TEST_F(AgeingTest, BandsByBillDateAfterNamedAndOldestFirstPayments) {
    book();
    Grid g = ageing({2025, 6, 30});
    EXPECT_EQ(rows(g, {0, 1, 2, 3, 4, 5, 6, 7}).join('\n'),
              QStringList({"1|丙公司|-30.00|-30.00||||", "2|乙公司|70.00|||||70.00", "3|戊公司|30.00|10.00|20.00|||",
                           "4|甲公司|150.00||50.00|100.00||"})
                  .join('\n'));
    // 丙公司's credit lies in the band of its latest document (the payment 25 days back).
    EXPECT_EQ(footer(g, {1, 2, 3, 4, 5, 6, 7}), "所有合计|220.00|-20.00|70.00|100.00|0.00|70.00");
    QStringList titles;
    for (int c = 1; c <= 7; ++c) titles << g->cell(c, 0);
    EXPECT_EQ(titles, QStringList({"客户名称", "应收款合计", "0-30天", "31-60天", "61-90天", "91-180天", "180天以上"}));
}

TEST_F(AgeingTest, AnotherDayAndOtherBands) {
    book();
    EXPECT_EQ(rows(ageing({2025, 4, 30}), {1, 2, 3, 4, 5, 6, 7}),
              QStringList({"乙公司|70.00||||70.00|", "甲公司|150.00|150.00||||"}));
    Grid g = ageing({2025, 6, 30}, {45, 365});
    EXPECT_EQ(g->cell(5, 0), "365天以上");
    EXPECT_EQ(rows(g, {1, 2, 3, 4, 5}),
              QStringList({"丙公司|-30.00|-30.00||", "乙公司|70.00||70.00|", "戊公司|30.00|30.00||", "甲公司|150.00||150.00|"}));
}

// Money given back without naming a bill, beyond the other unnamed money, reopens what the bills
// had been paid, newest first; what no bill can hold lies in the band of the latest document.
// Either way the bands of every row add up to its total and the footer balances.
TEST_F(AgeingTest, MoneyGivenBackReopensTheNewestPaidBills) {
    // 己公司: three bills paid by receipts naming them (the newest in part), 50 unnamed, and 280
    // given back without a bill: the 230 beyond the 50 reopens the newest bill's 100, then 130 of
    // the 200 paid on the one before.
    const int a = amountSale("己公司", "2025-01-10", 100);
    const int b = amountSale("己公司", "2025-05-01", 200);
    const int c = amountSale("己公司", "2025-06-20", 300);
    receipt({.date = "2025-01-20", .customer = "己公司", .amount = 100, .bill = billNo(a)});
    receipt({.date = "2025-05-05", .customer = "己公司", .amount = 200, .bill = billNo(b)});
    receipt({.date = "2025-06-21", .customer = "己公司", .amount = 100, .bill = billNo(c)});
    receipt({.date = "2025-06-01", .customer = "己公司", .amount = 50});
    receipt({.date = "2025-06-25", .customer = "己公司", .amount = -280});
    // 辛公司: more given back than was ever paid: the paid bill reopens, the rest is as young as
    // the money given back.
    const int d = amountSale("辛公司", "2025-01-10", 100);
    receipt({.date = "2025-01-11", .customer = "辛公司", .amount = 100, .bill = billNo(d)});
    receipt({.date = "2025-06-12", .customer = "辛公司", .amount = -150});
    // 庚公司: no bill at all, only money given back.
    receipt({.date = "2025-04-15", .customer = "庚公司", .amount = -50});

    Grid g = ageing({2025, 6, 30});
    EXPECT_EQ(rows(g, {1, 2, 3, 4, 5, 6, 7}),
              QStringList({"己公司|430.00|300.00|130.00|||", "庚公司|50.00|||50.00||", "辛公司|150.00|50.00|||100.00|"}));
    for (int row = 1; row <= g->footerRow(); ++row) {
        double bands = 0;
        for (int c = 3; c <= 7; ++c) bands += g->cell(c, row).toDouble();
        EXPECT_NEAR(bands, g->cell(2, row).toDouble(), 0.001) << g->cell(1, row).toStdString();
    }
    EXPECT_EQ(footer(g, {1, 2, 3, 4, 5, 6, 7}), "所有合计|630.00|350.00|130.00|50.00|100.00|0.00");
}

// The customer box filters as on the other pages: a part of the name, "%" and "_" as themselves.
TEST_F(AgeingTest, TheCustomerBoxFilters) {
    book();
    amountSale("50%_公司", "2025-06-01", 5);
    const auto customers = [&](const QString& typed) {
        return rows(filled(AgeingSpec({2025, 6, 30}, DefaultAgeBands(), paras(), typed)), {1});
    };
    EXPECT_EQ(customers("甲"), QStringList({"甲公司"}));
    EXPECT_EQ(customers("%_"), QStringList({"50%_公司"}));
    EXPECT_EQ(customers("公司").size(), 5);
    EXPECT_EQ(customers(""), customers("公司"));
    EXPECT_EQ(customers("无此客户").join(""), "") << "no rows";
}

TEST_F(AgeingTest, BandLimitsMustBePositiveAndIncreasing) {
    const struct {
        QString text;
        QList<int> limits;
    } cases[] = {
        {"30,60,90,180", {30, 60, 90, 180}},
        {" 30，60、90 180 ", {30, 60, 90, 180}},
        {"7", {7}},
        {"", {}},
        {"0,30", {}},
        {"30,30", {}},
        {"60,30", {}},
        {"30,abc", {}},
        {"-5,30", {}},
        {"30.5", {}},
        {"+30", {}},
        {"99999999999", {}},
    };
    for (const auto& c : cases) {
        QString problem;
        EXPECT_EQ(ParseAgeBands(c.text, &problem), c.limits) << c.text.toStdString();
        EXPECT_EQ(problem.isEmpty(), !c.limits.isEmpty()) << c.text.toStdString();
    }
    EXPECT_THROW(AgeingSpec({2025, 6, 30}, {60, 30}, paras()), AppError);
    EXPECT_THROW(AgeingSpec(QDate(), DefaultAgeBands(), paras()), AppError);
    EXPECT_EQ(paras().AgeingBands, "30,60,90,180") << "the parameter row of a new home";
}
