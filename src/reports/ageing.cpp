#include "reports/ageing.h"

#include "data/dberror.h"
#include "data/sysparas.h"
#include "reports/salereport.h"
#include "common/textutil.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
using A = GridModel::Align;
// A hundred years: further limits say nothing more and would run the dates off the calendar.
constexpr int kMaxDays = 36500;

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

QList<int> DefaultAgeBands() { return {30, 60, 90, 180}; }

QList<int> ParseAgeBands(const QString& text, QString* problem) {
    const QString example = QStringLiteral("账龄分段要写成逐个增大的正整数天数，用逗号分开，例如 30,60,90,180！");
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[,，、\\s]+")), Qt::SkipEmptyParts);
    QList<int> limits;
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        // Digits only: "+30", "3e1" and "30.0" are no day counts.
        const bool digits = !p.isEmpty() && std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); });
        if (!ok || !digits || n <= 0 || n > kMaxDays || (!limits.isEmpty() && n <= limits.last())) {
            if (problem) *problem = QStringLiteral("账龄分段“%1”不对：").arg(text.trimmed()) + example;
            return {};
        }
        limits << n;
    }
    if (limits.isEmpty()) {
        if (problem) *problem = example;
        return {};
    }
    if (problem) problem->clear();
    return limits;
}

QStringList AgeBandCaptions(const QList<int>& limits) {
    QStringList out;
    int lower = 0;
    for (int l : limits) {
        out << QStringLiteral("%1-%2天").arg(lower).arg(l);
        lower = l + 1;
    }
    out << QStringLiteral("%1天以上").arg(limits.isEmpty() ? 0 : limits.last());
    return out;
}

ListSpec AgeingSpec(const QDate& asOf, const QList<int>& limits, const TSysParas& paras, const QString& customer) {
    if (!asOf.isValid()) throw AppError(QStringLiteral("请输入正确的截至日期！"));
    QString problem;
    QStringList texts;
    for (int l : limits) texts << QString::number(l);
    if (ParseAgeBands(texts.join(QLatin1Char(',')), &problem).isEmpty()) throw AppError(problem);

    ListSpec s;
    s.title = SaleReportPageCaption(Ageing);
    auto money = [](const QString& title) {
        ListColumn c(title, 95, A::Right, QStringLiteral("0.00"));
        c.sum = true;
        return c;
    };
    s.columns = {ListColumn(QStringLiteral("客户名称"), 200), money(QStringLiteral("应收款合计"))};
    for (const QString& caption : AgeBandCaptions(limits)) s.columns << money(caption);
    s.footerLabelColumn = AgeingCustomerCol;
    s.footerLabel = QStringLiteral("所有合计");
    s.footerDecimals = FooterDecimals({paras.QtyPrecision, paras.PricePrecision});

    // A bill of day d is older than n days on the as-of day when d < asOf - n.
    const auto cut = [&](int days) { return day(asOf.addDays(-days)); };
    QStringList bands;
    QVariantList bandBinds;
    for (int i = 0; i <= limits.size(); ++i) {
        QString cond;
        if (i > 0) {
            cond += QStringLiteral("o.d<?");
            bandBinds << cut(limits[i - 1]);
        }
        if (i < limits.size()) {
            cond += QString(cond.isEmpty() ? "" : " and ") + QStringLiteral("o.d>=?");
            bandBinds << cut(limits[i]);
        }
        bands << "nullif(sum(case when " + cond + " then o.owed else 0 end),0)/100.0";
    }
    const QString cents = CentsSum(QStringLiteral("FAmount"));
    // The customer box matches part of the name, as on the other pages.
    QString who;
    QVariantList whoBinds;
    if (!customer.isEmpty()) {
        who = QStringLiteral(" and fcs like ? escape '\\'");
        whoBinds << LikeWord(customer);
    }
    // b: the bills up to the day; r: the receipts per customer and named bill; p: what each bill
    // owes after the receipts naming it (rest; an overpaid bill owes 0 and its excess joins the
    // unnamed money) and what they paid of it (paid); a: both summed per customer; t: each
    // customer's balance and the day of his latest document. The unnamed money, alls - total,
    // decides how the bills owe:
    // - not negative: it pays the oldest rests first, so a bill owes the part of its rest beyond
    //   that amount in the running sum oldest first (cum);
    // - negative (money given back without naming a bill, more than the other unnamed money):
    //   every rest is owed, and the money given back reopens what the bills had been paid, newest
    //   first (back: the running sum of paid newest first).
    // What no bill can hold lies in the band of the customer's latest document: money given back
    // beyond all a customer ever paid, or a credit (a customer who paid more than he bought). So
    // the bands of a row always add up to its total.
    s.sql = "with b as (select fcs,FInterID,fbillno,FDate as d," + cents +
            " as amt from cqsalebill where FDate<=?" + who + " group by fcs,FInterID,fbillno,FDate),"
            " r as (select fcs,coalesce(foutstockno,'') as bill," + cents + " as c,max(FDate) as d"
            " from cqsaleshoukuan where FDate<=?" + who + " group by fcs,coalesce(foutstockno,'')),"
            " q as (select b.fcs,b.FInterID,b.d,b.amt,case when b.amt-coalesce(r.c,0)>0 then b.amt-coalesce(r.c,0) else 0"
            " end as rest from b left join r on r.fcs=b.fcs and r.bill=b.fbillno and r.bill<>''),"
            " p as (select fcs,FInterID,d,rest,case when amt>0 and amt-rest>0 then amt-rest else 0 end as paid from q),"
            " a as (select fcs,sum(rest) as alls,sum(paid) as allpaid from p group by fcs),"
            " t as (select fcs,sum(v) as total,max(d) as last from (select fcs,amt as v,d from b union all"
            " select fcs,-c as v,d from r) x group by fcs),"
            " w as (select fcs,FInterID,d,rest,paid,sum(rest) over (partition by fcs order by d,FInterID rows between"
            " unbounded preceding and current row) as cum,sum(paid) over (partition by fcs order by d desc,FInterID desc"
            " rows between unbounded preceding and current row) as back from p),"
            " o as (select w.fcs,w.d,case when a.alls>=t.total then"
            " case when w.cum-(a.alls-t.total)<=0 then 0 when w.cum-(a.alls-t.total)>=w.rest then w.rest"
            " else w.cum-(a.alls-t.total) end"
            " else w.rest+case when (t.total-a.alls)-(w.back-w.paid)<=0 then 0"
            " when (t.total-a.alls)-(w.back-w.paid)>=w.paid then w.paid else (t.total-a.alls)-(w.back-w.paid) end end as owed"
            " from w join a on a.fcs=w.fcs join t on t.fcs=w.fcs where t.total>0"
            " union all select t.fcs,t.last,case when t.total<0 then t.total"
            " when t.total-coalesce(a.alls,0)-coalesce(a.allpaid,0)>0 then t.total-coalesce(a.alls,0)-coalesce(a.allpaid,0)"
            " else 0 end from t left join a on a.fcs=t.fcs)"
            " select t.fcs,t.total/100.0," + bands.join(QLatin1Char(',')) +
            " from t left join o on o.fcs=t.fcs where t.total<>0 group by t.fcs,t.total order by t.fcs";
    s.binds = QVariantList{day(asOf)} + whoBinds + QVariantList{day(asOf)} + whoBinds + bandBinds;
    return s;
}
