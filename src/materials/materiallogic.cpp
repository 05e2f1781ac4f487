#include "materials/materiallogic.h"

#include "app/syssettings.h"
#include "common/classtable.h"
#include "common/gridsetting.h"
#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"

#include <QSqlQuery>

MaterialRecord LoadMaterial(TfrmData& data, int itemId) {
    QSqlQuery q = data.exec("select FName,FPrice,FUnit,FEngName,FMidu,FAllName,FMemo from cqmaterial where FItemID=?",
                            {itemId});
    MaterialRecord r;
    if (q.next()) {
        r.name = fieldText(q.value(0));
        r.price = fieldText(q.value(1));
        r.unit = fieldText(q.value(2));
        r.engName = fieldText(q.value(3));
        r.midu = fieldText(q.value(4));
        r.allName = fieldText(q.value(5));
        r.memo = fieldText(q.value(6));
    }
    return r;
}

MaterialSaveResult SaveMaterial(TfrmData& data, int itemId, int classId, const MaterialRecord& input) {
    MaterialSaveResult res;
    const QString name = TrimInput(input.name);
    const QString priceText = TrimInput(input.price);
    const QString unit = TrimInput(input.unit);
    if (name.isEmpty()) return {QStringLiteral("必须输入【材料简称】！"), MaterialField::Name, 0};
    bool ok = false;
    const double price = ParseNumber(priceText, &ok);
    if (!ok) return {QStringLiteral("必须输入【价格】！"), MaterialField::Price, 0};
    if (unit.isEmpty()) return {QStringLiteral("必须输入【单位】！"), MaterialField::Unit, 0};
    if (classId <= 0) return {QStringLiteral("必须选择【原材料分类】！"), MaterialField::ClassTree, 0};
    if (TreeNameTaken(data, QStringLiteral("cqmaterial"), -1, name, itemId))
        return {QStringLiteral("【材料简称】已经使用，请重新输入！"), MaterialField::Name, 0};
    const QVariantList values{name, TrimInput(input.allName), TrimInput(input.engName), TrimInput(input.midu), unit, price,
                              TrimInput(input.memo)};
    if (itemId > 0) {
        data.exec("update cqmaterial set FName=?,FAllName=?,FEngName=?,FMidu=?,FUnit=?,FPrice=?,FMemo=?,FParentID=? "
                  "where FItemID=?",
                  values + QVariantList{classId, itemId});
        res.itemId = itemId;
        return res;
    }
    const int id = NextTreeItemId(data, QStringLiteral("cqmaterial"));
    const int index = NextSiblingIndex(data, QStringLiteral("cqmaterial"), classId);
    data.exec("insert into cqmaterial(FItemID,FParentID,FName,FAllName,FEngName,FMidu,FUnit,FPrice,FMemo,FHide,FIndex) "
              "values(?,?,?,?,?,?,?,?,?,0,?)",
              QVariantList{id, classId} + values + QVariantList{index});
    res.itemId = id;
    return res;
}

QString PriceLogTime(const QDateTime& when, const QString& dateFormat) {
    // Not the desktop's locale: a log read on another desktop must show the same text.
    return when.date().toString(dateFormat) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

bool ChangeMaterialPrice(TfrmData& data, int itemId, const QString& typed, const QString& user, const QDateTime& when,
                         QString* oldPrice) {
    const QString old = data.GetFieldText(QStringLiteral("cqmaterial"), QStringLiteral("FPrice"),
                                          QStringLiteral("where FItemID=?"), {itemId});
    const QString name = data.GetFieldText(QStringLiteral("cqmaterial"), QStringLiteral("FName"),
                                           QStringLiteral("where FItemID=?"), {itemId});
    if (oldPrice) *oldPrice = old;
    const QString text = TrimInput(typed);
    bool ok = false;
    const double price = ParseNumber(text, &ok);
    if (text.isEmpty() || !ok || price < 0) return false;
    Transaction t(data);
    data.exec(QStringLiteral("update cqmaterial set FPrice=? where FItemID=?"), {price, itemId});
    const QString id = data.GetMaxPlusOne(QStringLiteral("cqchangeprice"), QStringLiteral("finterid"));
    data.exec(QStringLiteral("insert into cqchangeprice(finterid,ftime,fuser,fmatname,foldprice,fnewprice) values(?,?,?,?,?,?)"),
              {id.toInt(), PriceLogTime(when, DateFormatOf(SysParas())), user, name, old, text});
    t.commit();
    return true;
}

QList<QStringList> LoadPriceLog(TfrmData& data) {
    QSqlQuery q = data.exec(
        QStringLiteral("select finterid,ftime,fmatname,foldprice,fnewprice,fuser from cqchangeprice order by finterid desc"));
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 6; ++i) row << TrimInput(fieldText(q.value(i)));
        rows << row;
    }
    return rows;
}

void ClearPriceLog(TfrmData& data) { data.exec(QStringLiteral("delete from cqchangeprice")); }

int MaterialUseCount(TfrmData& data, int itemId) {
    return data.GetCount(QStringLiteral("cqrelate"), QStringLiteral("FClassID"), QStringLiteral("where FMaterialID=?"),
                         {itemId});
}

QString MaterialListSql(TfrmData& data, bool byIndexThenId) {
    return "select " + GetGridFieldList(QStringLiteral("cqmaterial"), QStringLiteral("ffieldname"), data) +
           " from cqmaterial where FParentID<>0 and fhide=0 and FParentID=? order by " +
           (byIndexThenId ? QStringLiteral("findex,fitemid asc") : QStringLiteral("findex asc"));
}

QString MaterialClassDeleteRefusal(TfrmData& data, int classId, const QString& name) {
    return TreeClassDeleteRefusal(data, QStringLiteral("cqmaterial"), classId, name, QStringLiteral("原材料分类"),
                                  QStringLiteral("原材料"));
}

QString MaterialDeleteRefusal(TfrmData& data, int itemId, const QString& name) {
    if (MaterialUseCount(data, itemId) == 0) return QString();
    return QStringLiteral("原材料【%1】已经被产品调用，不能删除此原材料！").arg(name);
}

void DeleteMaterialRow(TfrmData& data, int itemId) { DeleteTreeRow(data, QStringLiteral("cqmaterial"), itemId); }
