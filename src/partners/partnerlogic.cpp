#include "partners/partnerlogic.h"

#include "common/classtable.h"
#include "common/gridsetting.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
using F = PartnerField;

PartnerKind makeCustomer() {
    PartnerKind k;
    k.table = QStringLiteral("picuslink");
    k.nameLabel = QStringLiteral("客户名称");
    k.insertOrder = QStringLiteral("fparentid,fgroup,fname,faddress,fpostcode,fphone,ffax,fcity,fprovince,fcountry,flinker,"
                                   "flinkerphone,ffaren,fyingyezhizhao,fkaihuhang,fzhanghao,fshuihao,femail,femployees,"
                                   "fregamount,fannualsale,fhangye,ffirstdate,fiso,fhttp,fmemo")
                        .split(',');
    k.searchFields = {"fname", "fphone", "ffax", "flinkerphone"};
    k.pages = {
        {QStringLiteral("基本信息"),
         {F{"fname", "客户名称:"}, F{"fphone", "电        话:"}, F{"ffax", "传        真:"}, F{"flinker", "联  系  人:"},
          F{"flinkerphone", "联系电话:"}, F{"faddress", "地        址:"}, F{"fgroup", "分组:", F::Combo},
          F{"fcountry", "国家:"}, F{"fprovince", "省份:"}, F{"fcity", "城市:"}, F{"fpostcode", "邮编:"}}},
        {QStringLiteral("详细资料"),
         {F{"ffaren", "法        人:"}, F{"fkaihuhang", "开  户  行:"}, F{"fzhanghao", "帐号:"}, F{"fshuihao", "税号:"},
          F{"fyingyezhizhao", "营业执照:"}, F{"femployees", "员工人数:"}, F{"fregamount", "注册资本:"},
          F{"fannualsale", "年营业额:"}, F{"fhangye", "行业:"}, F{"fiso", "ISO编号:"}, F{"fhttp", "网址:"},
          F{"femail", "邮件:"}, F{"ffirstdate", "初次交易日期:"}}},
        {QStringLiteral("  注    释  "), {F{"fmemo", "", F::Memo}}},
    };
    k.classWord = QStringLiteral("客户分类");
    k.itemWord = QStringLiteral("客户");
    k.listWord = QStringLiteral("客户名单");
    k.sheetName = QStringLiteral("客户清单");
    return k;
}

PartnerKind makeLinker() {
    PartnerKind k;
    k.table = QStringLiteral("piperlink");
    k.nameLabel = QStringLiteral("姓名");
    k.insertOrder = QStringLiteral("fparentid,fgroup,fname,fchenghu,fsex,fnickname,fprovince,fcity,faddress,fpostcode,"
                                   "ffamilyphone,fxiaolingtong,fmobile,fblog,fperhttp,fcompany,fdepartment,fduty,"
                                   "fofficephone,fofficefax,fhttp,fcompanyaddress,fpeiou,fbirthday,fchengyuan,fmemory,"
                                   "ffirstdate,faihao,ftechang,femail,fqq,fmsn,fmemo")
                        .split(',');
    k.searchFields = {"fname", "ffamilyphone", "fxiaolingtong", "fmobile"};
    k.pages = {
        {QStringLiteral("基本信息"),
         {F{"fname", "姓名:"}, F{"fsex", "性别:", F::Combo, {"男", "女"}}, F{"fchenghu", "称呼:", F::Combo},
          F{"fnickname", "昵称:"}, F{"fprovince", "省份:", F::Combo}, F{"fcity", "城市:", F::Combo},
          F{"fmobile", "手机:"}, F{"fxiaolingtong", "小灵通:"}, F{"ffamilyphone", "住 宅  电 话:"},
          F{"fgroup", "联系人分组:", F::Combo}, F{"faddress", "住址:"}, F{"fpostcode", "邮编:"}, F{"fblog", "博客:"},
          F{"fperhttp", "网址:"}}},
        {QStringLiteral("工作信息"),
         {F{"fcompany", "公司:"}, F{"fdepartment", "部门:"}, F{"fduty", "职位:"}, F{"fofficephone", "电话:"},
          F{"fofficefax", "传真:"}, F{"fcompanyaddress", "地址:"}, F{"fhttp", "网址:"}}},
        {QStringLiteral("私人信息"),
         {F{"fpeiou", "配偶:"}, F{"fchengyuan", "成员:"}, F{"fbirthday", "生日:"}, F{"fmemory", "纪念日:"},
          F{"ffirstdate", "初次相识日:"}, F{"femail", "邮件:"}, F{"fqq", "ＱＱ:"}, F{"fmsn", "MSN:"}, F{"faihao", "爱好:"},
          F{"ftechang", "特长:"}}},
        {QStringLiteral("  注    释  "), {F{"fmemo", "", F::Memo}}},
    };
    k.classWord = QStringLiteral("联系人分类");
    k.itemWord = QStringLiteral("联系人");
    k.listWord = QStringLiteral("联系人名单");
    k.sheetName = QStringLiteral("联系人清单");
    return k;
}
} // namespace

const PartnerKind& CustomerKind() {
    static const PartnerKind k = makeCustomer();
    return k;
}

const PartnerKind& LinkerKind() {
    static const PartnerKind k = makeLinker();
    return k;
}

PartnerValues LoadPartner(TfrmData& data, const PartnerKind& kind, int itemId) {
    QSqlQuery q = data.exec("select * from " + kind.table + " where fitemid=?", {itemId});
    PartnerValues v;
    if (!q.next()) return v;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) v.insert(rec.fieldName(i).toLower(), fieldText(q.value(i)));
    return v;
}

QString SavePartner(TfrmData& data, const PartnerKind& kind, int itemId, int classId, const PartnerValues& values,
                    const QString& today, int* newId) {
    if (TrimInput(values.value("fname")).isEmpty()) return QStringLiteral("请输入【%1】。").arg(kind.nameLabel);
    QStringList inputs = kind.insertOrder.mid(1); // every column but fparentid
    if (itemId > 0) {
        QStringList sets{QStringLiteral("fparentid=?")};
        QVariantList binds{classId};
        for (const QString& f : inputs) {
            sets << f + QStringLiteral("=?");
            binds << TrimInput(values.value(f));
        }
        binds << itemId;
        data.exec("update " + kind.table + " set " + sets.join(',') + " where fitemid=?", binds);
        if (newId) *newId = itemId;
        return QString();
    }
    const int index = NextSiblingIndex(data, kind.table, classId);
    QVariantList binds{classId};
    for (const QString& f : inputs) binds << TrimInput(values.value(f));
    binds << today << 0 << index;
    const QString columns = kind.insertOrder.join(',') + QStringLiteral(",fadddate,fhide,findex");
    QStringList marks;
    for (int i = 0; i < binds.size(); ++i) marks << QStringLiteral("?");
    // The engine numbers the row; returning tells the number on every engine (PostgreSQL has no
    // last insert id of its own).
    QSqlQuery q = data.exec("insert into " + kind.table + "(" + columns + ") values(" + marks.join(',') +
                                ") returning fitemid",
                            binds);
    const int id = q.next() ? q.value(0).toInt() : 0;
    if (newId) *newId = id;
    return QString();
}

QString PartnerClassListSql(TfrmData& data, const PartnerKind& kind, int classId, QVariantList& binds) {
    binds = {classId};
    return "select " + GetGridFieldList(kind.table, QStringLiteral("ffieldname"), data) + " from " + kind.table +
           " where FParentID<>0 and fhide=0 and FParentID=? order by findex asc";
}

QString PartnerSearchSql(TfrmData& data, const PartnerKind& kind, const QString& search, QVariantList& binds) {
    binds.clear();
    QStringList conditions;
    for (const QString& word : SplitBySpace(TrimInput(search))) {
        QStringList ors;
        for (const QString& f : kind.searchFields) {
            ors << data.dialect().likeNoCase(f);
            binds << LikeWord(word);
        }
        conditions << QLatin1Char('(') + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    if (conditions.isEmpty()) conditions << QStringLiteral("1=1");
    return "select " + GetGridFieldList(kind.table, QStringLiteral("ffieldname"), data) + " from " + kind.table +
           " where FParentID<>0 and fhide=0 and " + conditions.join(QStringLiteral(" and ")) + " order by FItemID asc";
}

QString PartnerClassDeleteRefusal(TfrmData& data, const PartnerKind& kind, int classId, const QString& name) {
    return TreeClassDeleteRefusal(data, kind.table, classId, name, kind.classWord, kind.listWord);
}

void DeletePartnerRow(TfrmData& data, const PartnerKind& kind, int itemId) { DeleteTreeRow(data, kind.table, itemId); }

int PartnerClassOf(TfrmData& data, const PartnerKind& kind, int itemId) { return TreeParentOf(data, kind.table, itemId); }

QStringList PartnerGroups(TfrmData& data, const PartnerKind& kind) {
    QSqlQuery q = data.exec("select distinct(fgroup) from " + kind.table + " where fhide=0");
    QStringList out;
    while (q.next()) out << fieldText(q.value(0));
    return out;
}

const QList<AssistantList>& AssistantLists() {
    static const QList<AssistantList> lists{{QStringLiteral("计量单位"), QStringLiteral("cqunit")},
                                            {QStringLiteral("仓库"), QStringLiteral("cqstock")},
                                            {QStringLiteral("颜色"), QStringLiteral("cqcolor")},
                                            {QStringLiteral("包装"), QStringLiteral("cqpack")}};
    return lists;
}

namespace {
// The table name goes into the statement: only the lists the program knows.
const QString& assistantTable(const QString& table) {
    for (const AssistantList& l : AssistantLists())
        if (l.table == table) return l.table;
    throw AppError(QStringLiteral("辅助资料表【%1】不正确。").arg(table));
}
} // namespace

QList<AssistantRow> LoadAssistantRows(TfrmData& data, const QString& table) {
    QSqlQuery q = data.exec("select FItemID, FName from " + assistantTable(table) + " order by FItemID asc");
    QList<AssistantRow> rows;
    while (q.next()) rows << AssistantRow{q.value(0).toInt(), fieldText(q.value(1))};
    return rows;
}

QStringList AssistantNames(TfrmData& data, const QString& table) {
    QStringList names;
    for (const AssistantRow& r : LoadAssistantRows(data, table)) names << r.name;
    return names;
}

void DeleteAssistant(TfrmData& data, const QString& table, int itemId) {
    data.exec("delete from " + assistantTable(table) + " where FItemID=?", {itemId});
}

QString SaveAssistant(TfrmData& data, const QString& table, int itemId, const QString& input, int* newId) {
    const QString& list = assistantTable(table);
    const QString name = TrimInput(input);
    if (name.isEmpty()) return QStringLiteral("必须输入【名称】！");
    QString where = QStringLiteral("where FName=?");
    QVariantList binds{name};
    if (itemId > 0) {
        where += QStringLiteral(" and FItemID<>?");
        binds << itemId;
    }
    if (data.GetFieldText(list, QStringLiteral("FName"), where, binds) == name)
        return QStringLiteral("【名称】已经使用，请重新输入！");
    if (itemId > 0) {
        data.exec("update " + list + " set FName=? where FItemID=?", {name, itemId});
        if (newId) *newId = itemId;
        return QString();
    }
    const int id = data.GetMaxPlusOne(list, QStringLiteral("FItemID")).toInt();
    data.exec("insert into " + list + "(FItemID,FName) values(?,?)", {id, name});
    if (newId) *newId = id;
    return QString();
}
