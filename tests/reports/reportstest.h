#pragma once

#include "common/gridmodel.h"
#include "common/listfill.h"
#include "support/testhome.h"

#include <memory>
#include <ostream>

inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" / ")).toStdString() << ']'; }

// A home with sale bills, quotes and receipts written straight into their tables, the way saved
// documents store them: one row per line with the header repeated.
class ReportsTest : public HomeTest {
protected:
    struct Line {
        QString date = "2025-03-10";
        QString customer = "甲公司";
        QString contract = "";
        QString invoiceNo = ""; // fchepai
        QString invoiceState = ""; // finvoice
        QString name = "电力电缆";
        QString model = "YJV";
        QString spec = "3*95";
        double qty = 10;
        double price = 10;
        double cost = 8;
        QString unit = "米";
        QString memo = "";
    };

    // A sale bill (or quote) with its lines; returns its FInterID. The bill number is XS + id.
    int bill(const QList<Line>& lines, const QString& table = "cqsalebill") {
        const int id = ++m_inter;
        int entry = 0;
        for (const Line& l : lines) {
            QString columns = "FInterID,FEntryID,fbillno,FDate,fcs,fcontractno,fchepai,Fname,fxinghao,fguige,fqty,funit,"
                              "fprice,famount,FGRCB,fmemo,fzhidan";
            QVariantList values{id, ++entry, billNo(id), l.date, l.customer, l.contract, l.invoiceNo, l.name, l.model,
                                l.spec, l.qty, l.unit, l.price, l.qty * l.price, l.cost, l.memo, "张三"};
            if (table == "cqsalebill") {
                columns += ",finvoice";
                values << l.invoiceState;
            }
            QStringList marks;
            for (int i = 0; i < values.size(); ++i) marks << "?";
            db().exec("insert into " + table + "(" + columns + ")values(" + marks.join(',') + ")", values);
        }
        return id;
    }
    int sale(const Line& l) { return bill({l}); }
    int quote(const QList<Line>& lines) { return bill(lines, "cqsalequote"); }
    static QString billNo(int id) { return QString("XS%1").arg(id, 4, 10, QLatin1Char('0')); }

    struct Receipt {
        QString date = "2025-03-20";
        QString customer = "甲公司";
        double amount = 0;
        QString bill = "";     // foutstockno
        QString contract = "";
        QString invoiceNo = "";
    };
    int receipt(const Receipt& r) {
        const int id = ++m_receipt;
        db().exec("insert into cqsaleshoukuan(finterid,fdate,fbillno,foutstockno,fcs,FInvoiceNo,fcontractno,famount)"
                  "values(?,?,?,?,?,?,?,?)",
                  {id, r.date, QString("SK%1").arg(id), r.bill, r.customer, r.invoiceNo, r.contract, r.amount});
        return id;
    }
    void customer(const QString& name) {
        db().exec("insert into picuslink(FParentID,FName)values(1,?)", {name});
    }

    void fill(GridModel& g, const ListSpec& spec) { FillList(g, spec, db()); }
    // A grid filled from a spec (grids cannot be copied or moved).
    using Grid = std::unique_ptr<GridModel>;
    Grid filled(const ListSpec& spec) {
        auto g = std::make_unique<GridModel>();
        fill(*g, spec);
        return g;
    }
    static QStringList rows(const Grid& g, const QList<int>& cols) { return rows(*g, cols); }
    static QString footer(const Grid& g, const QList<int>& cols) { return footer(*g, cols); }

    // The data rows (footer left out) as "c1|c2|..." over the given columns.
    static QStringList rows(const GridModel& g, const QList<int>& cols) { return GridRows(g, cols); }
    static QString footer(const GridModel& g, const QList<int>& cols) {
        QStringList cells;
        for (int c : cols) cells << g.cell(c, g.footerRow());
        return cells.join('|');
    }

    int m_inter = 0;
    int m_receipt = 0;
};
