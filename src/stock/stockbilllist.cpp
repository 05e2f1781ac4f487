#include "stock/stockbilllist.h"

#include "data/sysparas.h"
#include "documents/documentkind.h"

ListSpec StockBillListSpec(const DocumentKind& kind, const QDate& from, const QDate& to, const TSysParas& paras) {
    using A = GridModel::Align;
    ListSpec spec;
    spec.title = QStringLiteral("单据列表");
    spec.columns = {
        {QStringLiteral("ID"), 0},
        {QStringLiteral("单号"), 64},
        {QStringLiteral("日期"), 80},
        {QStringLiteral("部门"), 70},
        {QStringLiteral("仓库"), 70},
        {QStringLiteral("数量"), 100, A::Right, paras.QtyPrecision},
        {QStringLiteral("金额"), 100, A::Right, QStringLiteral("0.00")},
        {QStringLiteral("制单人"), 60},
        {QStringLiteral("经手人"), 60},
        {QStringLiteral("备注"), 140},
    };
    spec.columns[StockBillListQty - 1].sum = true;
    spec.columns[StockBillListAmount - 1].sum = true;
    spec.footerDecimals = FooterDecimals({paras.QtyPrecision});
    // The header is repeated on every line of a bill, so the bill's number alone makes the group;
    // the header fields are the same on all its lines and min() picks them without sorting by them.
    spec.sql = QStringLiteral(
        "select FInterID,min(fbillno),min(FDate),min(fdepartment),min(fstock),sum(abs(fqty)),sum(abs(famount)),"
        "min(fzhidan),min(fjingshou),min(fmemo) from cqstockbill where ftype=? and FDate>=? and FDate<=? "
        "group by FInterID order by min(FDate),FInterID");
    spec.binds = {kind.constants.value(QStringLiteral("ftype")).toInt(), from.toString(QStringLiteral("yyyy-MM-dd")),
                  to.toString(QStringLiteral("yyyy-MM-dd"))};
    return spec;
}

QString StockBillDeleteQuestion(const DocumentKind& kind, const QString& billNo, const QString& department) {
    return QStringLiteral("确实要删除%1【%2-%3】吗？").arg(kind.caption, billNo, department);
}
