#pragma once

#include "common/gridmodel.h"
#include "common/listfill.h"
#include "support/testhome.h"

// A home with stock bill lines written straight into cqstockbill, the way saved bills store them:
// in-stock lines positive, out-stock lines negative.
class StockTest : public HomeTest {
protected:
    struct Line {
        int type = 1; // 1 in, 2 out
        QString date = "2025-01-10";
        QString name = "电力电缆";
        QString model = "YJV";
        QString spec = "3*95+1*50";
        double qty = 100;
        double price = 10;
        QString unit = "米";
        QString colour = QString();
        QString pack = QString();
        QString batch = QString();
        QString stock = "仓库一";
        QString place = QString();
    };

    void add(const Line& l) {
        const double sign = l.type == 2 ? -1 : 1;
        db().exec("insert into cqstockbill(FInterID,FEntryID,ftype,fbillno,FDate,fstock,Fname,fxinghao,fguige,fqty,funit,"
                  "fprice,famount,fcolor,fpack,fbatchno,fstockplace)values(?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  {++m_inter, l.type, QString("B%1").arg(m_inter), l.date, l.stock, l.name, l.model, l.spec, sign * l.qty,
                   l.unit, l.price, sign * l.qty * l.price, l.colour, l.pack, l.batch, l.place});
    }

    void fill(GridModel& g, const ListSpec& spec) { FillList(g, spec, db()); }

    // The data rows (footer left out) as "c1|c2|..." over the given columns.
    QStringList rows(const GridModel& g, const QList<int>& cols) { return GridRows(g, cols); }

    int m_inter = 0;
};
