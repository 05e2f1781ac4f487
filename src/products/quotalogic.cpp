#include "products/quotalogic.h"

#include "common/gridmodel.h"
#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/transaction.h"

#include <QSqlQuery>

void SetupQuotaGrid(GridModel& grid) {
    grid.setColCount(9);
    if (grid.rowCountAll() < 2) grid.setRowCountAll(2);
    const char* titles[] = {"", "FModelID", "FEntryID", "FMaterialID", "原材料", "国标消耗", "实际消耗", "计量单位", "损耗率(%)"};
    const int widths[] = {35, 0, 0, 0, 120, 80, 80, 90, 80};
    for (int c = 0; c < 9; ++c) {
        grid.setCell(c, 0, QString::fromUtf8(titles[c]));
        grid.setAlignment(c, 0, GridModel::Align::Center);
        grid.setColumnWidth(c, widths[c]);
    }
    for (int c : {int(kQuotaGB), int(kQuotaConsume), int(kQuotaWaste)}) {
        grid.setColumnAlignment(c, GridModel::Align::Right);
        grid.setColumnNumberMask(c, QString());
    }
}

void LoadQuotaGrid(GridModel& grid, const QString& modelId, TfrmData& data) {
    if (grid.colCount() != 9) SetupQuotaGrid(grid);
    std::vector<QStringList> rows;
    QStringList title;
    for (int c = 0; c < 9; ++c) title << grid.cell(c, 0);
    rows.push_back(title);
    QSqlQuery q = data.exec(QStringLiteral("select c1.FModelID,c1.FEntryID,c1.FMaterialID,c2.FName as FMatName,c1.FGB,c1.FConsume,"
                                           "c1.FConsumeUnit,c1.FWasteRate from cqconsume c1,cqmaterial c2 "
                                           "where c1.FMaterialID=c2.FItemID and c1.FModelID=? order by c1.FEntryID"),
                            {TrimInput(modelId)});
    while (q.next()) {
        QStringList row{QString::number(qsizetype(rows.size()))};
        for (int i = 0; i < 8; ++i) row << fieldText(q.value(i));
        rows.push_back(row);
    }
    if (rows.size() == 1) rows.push_back(QStringList(9));
    QList<int> widths;
    for (int c = 0; c < 9; ++c) widths << grid.columnWidth(c);
    grid.assignRows(9, std::move(rows));
    for (int c = 0; c < 9; ++c) {
        grid.setColumnWidth(c, widths[c]);
        grid.setAlignment(c, 0, GridModel::Align::Center);
    }
}

void LoadQuotaGrid(GridModel& grid, const QString& modelId) { LoadQuotaGrid(grid, modelId, frmData()); }

int QuotaRowCount(TfrmData& data, int modelId) {
    return data.GetCount(QStringLiteral("cqconsume"), QStringLiteral("FModelID"), QStringLiteral("where FModelID=?"), {modelId});
}

QuotaSaveResult SaveQuotaRow(TfrmData& data, int modelId, int entryId, const QuotaInput& in) {
    QuotaSaveResult r;
    auto fail = [&r](const QString& m, QuotaField f) {
        r.message = m;
        r.focus = f;
        return r;
    };
    const QString consume = TrimInput(in.consume);
    QString gb = TrimInput(in.gb);
    QString waste = TrimInput(in.wasteRate);
    if (in.materialId <= 0) return fail(QStringLiteral("必须输入【原材料】！"), QuotaField::Material);
    if (consume.isEmpty()) return fail(QStringLiteral("必须输入【实际消耗】！"), QuotaField::Consume);
    bool ok = false;
    const double consumeValue = ParseNumber(consume, &ok);
    if (!ok) return fail(QStringLiteral("【实际消耗】输入错误！"), QuotaField::Consume);
    double gbValue = 0, wasteValue = 0;
    if (!gb.isEmpty()) {
        gbValue = ParseNumber(gb, &ok);
        if (!ok) return fail(QStringLiteral("【国标消耗】输入错误！"), QuotaField::GB);
    }
    if (!waste.isEmpty()) {
        wasteValue = ParseNumber(waste, &ok);
        if (!ok) return fail(QStringLiteral("【损耗率(%)】输入错误！"), QuotaField::WasteRate);
    }
    QString where = QStringLiteral("where FModelID=? and FMaterialID=?");
    QVariantList binds{modelId, in.materialId};
    if (entryId > 0) {
        where += QStringLiteral(" and FEntryID<>?");
        binds << entryId;
    }
    if (data.GetCount(QStringLiteral("cqconsume"), QStringLiteral("FModelID"), where, binds) > 0)
        return fail(QStringLiteral("【%1】在消耗定额中已经存在，不允许重复！").arg(TrimInput(in.materialName)), QuotaField::Material);
    QString unit = TrimInput(in.unit);
    if (unit.isNull()) unit = QStringLiteral(""); // stored as an empty text, not as NULL
    if (entryId > 0) {
        data.exec(QStringLiteral("update cqconsume set FMaterialID=?, FGB=?, FConsume=?, FConsumeUnit=?, FWasteRate=? "
                                 "where FModelID=? and FEntryID=?"),
                  {in.materialId, gbValue, consumeValue, unit, wasteValue, modelId, entryId});
        r.entryId = entryId;
    } else {
        const int next = data.GetMaxPlusOne(QStringLiteral("cqconsume"), QStringLiteral("FEntryID"), QStringLiteral("where FModelID=?"),
                                            {modelId})
                             .toInt();
        data.exec(QStringLiteral("insert into cqconsume(FModelID,FEntryID,FMaterialID,FGB,FConsume,FConsumeUnit,FWasteRate) "
                                 "values(?,?,?,?,?,?,?)"),
                  {modelId, next, in.materialId, gbValue, consumeValue, unit, wasteValue});
        r.entryId = next;
    }
    return r;
}

QuotaInput LoadQuotaRow(TfrmData& data, int modelId, int entryId) {
    QuotaInput in;
    QSqlQuery q = data.exec(QStringLiteral("select c1.FMaterialID, c2.FName, c1.FGB, c1.FConsume, c1.FConsumeUnit, c1.FWasteRate "
                                           "from cqconsume c1 left join cqmaterial c2 on c2.FItemID=c1.FMaterialID "
                                           "where c1.FModelID=? and c1.FEntryID=?"),
                            {modelId, entryId});
    if (!q.next()) return in;
    in.materialId = q.value(0).toInt();
    in.materialName = fieldText(q.value(1));
    in.gb = fieldText(q.value(2));
    in.consume = fieldText(q.value(3));
    in.unit = fieldText(q.value(4));
    in.wasteRate = fieldText(q.value(5));
    return in;
}

void DeleteQuotaRow(TfrmData& data, int modelId, int entryId) {
    data.exec(QStringLiteral("delete from cqconsume where FModelID=? and FEntryID=?"), {modelId, entryId});
}

QuotaPasteResult PasteQuota(TfrmData& data, int source, int target, const std::function<bool(const QString&)>& ask) {
    QuotaPasteResult r;
    if (source <= 0) {
        r.error = QStringLiteral("您还没有复制任何产品的消耗定额！");
        return r;
    }
    if (target <= 0) return r;
    if (target == source) {
        r.error = QStringLiteral("复制和粘贴必须在不同的产品间进行，请选择另一个产品再使用粘贴功能！");
        return r;
    }
    auto pairText = [&data](int id) {
        QSqlQuery q = data.exec(QStringLiteral("select FXinghao, FGuige from cqproduct where FModelID=?"), {id});
        return q.next() ? fieldText(q.value(0)) + QLatin1Char(' ') + fieldText(q.value(1)) : QStringLiteral(" ");
    };
    const QString src = pairText(source), dst = pairText(target);
    if (QuotaRowCount(data, source) == 0 &&
        !ask(QStringLiteral("原产品【%1】没有消耗定额数据，继续粘贴将清空产品【%2】原有的消耗定额，继续吗？").arg(src, dst)))
        return r;
    if (QuotaRowCount(data, target) > 0 &&
        !ask(QStringLiteral("产品【%1】已有消耗定额数据，继续粘贴将使用产品【%2】的消耗定额数据覆盖其原有的消耗定额，继续吗？").arg(dst, src)))
        return r;
    {
        Transaction t(data);
        data.exec(QStringLiteral("delete from cqconsume where FModelID=?"), {target});
        data.exec(QStringLiteral("insert into cqconsume(FModelID,FEntryID,FMaterialID,FGB,FConsume,FConsumeUnit,FWasteRate) "
                                 "select ?,FEntryID,FMaterialID,FGB,FConsume,FConsumeUnit,FWasteRate from cqconsume where FModelID=?"),
                  {target, source});
        t.commit();
    }
    r.pasted = true;
    r.information = QStringLiteral("成功将原产品【%1】的消耗定额数据，复制到产品【%2】中。").arg(src, dst);
    return r;
}
