#include "common/classtable.h"
#include "data/identitykey.h"

#include "common/textutil.h"
#include "data/frmdata.h"

int NextTreeItemId(TfrmData& data, const QString& table) {
    int next = data.GetMaxPlusOne(table, QStringLiteral("FItemID")).toInt();
    if (table.compare(QLatin1String("cqmaterial"), Qt::CaseInsensitive) == 0)
        next = std::max(next, int(HighestIssuedKey(data, table, QStringLiteral("FItemID"))) + 1);
    return next;
}

int NextSiblingIndex(TfrmData& data, const QString& table, int parentId) {
    return data.GetMaxPlusOne(table, QStringLiteral("FIndex"), QStringLiteral("where FParentID=?"), {parentId}).toInt();
}

bool TreeNameTaken(TfrmData& data, const QString& table, int parentId, const QString& name, int exceptId) {
    QString where = parentId < 0 ? QStringLiteral("where FParentID<>0 and FName=?") : QStringLiteral("where FParentID=? and FName=?");
    QVariantList binds;
    if (parentId >= 0) binds << parentId;
    binds << name;
    if (exceptId > 0) {
        where += QStringLiteral(" and FItemID<>?");
        binds << exceptId;
    }
    // The first name found must equal the input exactly (names differing in case are different).
    return !name.isEmpty() && data.GetFieldText(table, QStringLiteral("FName"), where, binds) == name;
}

QString SaveTreeClass(TfrmData& data, const QString& table, int itemId, const QString& input, int* newId) {
    const QString name = TrimInput(input);
    if (name.isEmpty()) return QStringLiteral("必须输入【分类名称】！");
    if (TreeNameTaken(data, table, 0, name, itemId)) return QStringLiteral("【分类名称】已经使用，请重新输入！");
    if (itemId > 0) {
        data.exec("update " + table + " set FName=? where FItemID=?", {name, itemId});
        if (newId) *newId = itemId;
        return QString();
    }
    const int id = NextTreeItemId(data, table);
    const int index = NextSiblingIndex(data, table, 0);
    data.exec("insert into " + table + "(FItemID,FParentID,FName,FHide,FIndex) values(?,0,?,0,?)", {id, name, index});
    if (newId) *newId = id;
    return QString();
}

int TreeParentOf(TfrmData& data, const QString& table, int itemId) {
    return data.GetFieldText(table, QStringLiteral("FParentID"), QStringLiteral("where FItemID=?"), {itemId}).toInt();
}

QString TreeClassDeleteRefusal(TfrmData& data, const QString& table, int classId, const QString& name,
                               const QString& classWord, const QString& memberWord) {
    if (data.GetCount(table, QStringLiteral("FItemID"), QStringLiteral("where FParentID=?"), {classId}) == 0) return QString();
    return QStringLiteral("%1【%2】下存在%3，不能删除此%1！").arg(classWord, name, memberWord);
}

void DeleteTreeRow(TfrmData& data, const QString& table, int itemId) {
    data.exec("delete from " + table + " where FItemID=?", {itemId});
}
