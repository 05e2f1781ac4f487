#include "products/productlogic.h"
#include "data/identitykey.h"

#include "common/gridmodel.h"
#include "common/gridsetting.h"
#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/transaction.h"

#include <QSqlQuery>
#include <QVariantList>

QString UpperLatin(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}

namespace {
bool classNameTaken(TfrmData& data, bool topLevel, const QString& name, int exceptId) {
    QString where = topLevel ? QStringLiteral("where FParentID=0 and FName=?") : QStringLiteral("where FParentID<>0 and FName=?");
    QVariantList binds{name};
    if (exceptId > 0) {
        where += QStringLiteral(" and FClassID<>?");
        binds << exceptId;
    }
    return data.GetFieldText(QStringLiteral("cqproductclass"), QStringLiteral("FName"), where, binds) == name;
}

int nextClassIndex(TfrmData& data, int parentId) {
    return data.GetMaxPlusOne(QStringLiteral("cqproductclass"), QStringLiteral("FIndex"), QStringLiteral("where FParentID=?"), {parentId})
        .toInt();
}
} // namespace

QString SaveProductClass(TfrmData& data, int classId, const QString& input, int* newId) {
    const QString name = TrimInput(input);
    if (name.isEmpty()) return QStringLiteral("必须输入【大类名称】！");
    if (classNameTaken(data, true, name, classId)) return QStringLiteral("【大类名称】已经使用，请重新输入！");
    if (classId > 0) {
        data.exec(QStringLiteral("update cqproductclass set FName=? where FClassID=?"), {name, classId});
        return QString();
    }
    const int id = data.GetMaxPlusOne(QStringLiteral("cqproductclass"), QStringLiteral("FClassID")).toInt();
    data.exec(QStringLiteral("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(?,0,?,0,?)"),
              {id, name, nextClassIndex(data, 0)});
    if (newId) *newId = id;
    return QString();
}

QString SaveProductSubClass(TfrmData& data, int classId, int parentId, const QString& input, bool* focusTree, int* newId) {
    if (focusTree) *focusTree = false;
    const QString name = TrimInput(input);
    if (name.isEmpty()) return QStringLiteral("必须输入【电缆分类】！");
    if (parentId <= 0) {
        if (focusTree) *focusTree = true;
        return QStringLiteral("必须选择【电缆大类】！");
    }
    if (classNameTaken(data, false, name, classId)) return QStringLiteral("【电缆分类】已经使用，请重新输入！");
    if (classId > 0) {
        data.exec(QStringLiteral("update cqproductclass set FName=?, FParentID=? where FClassID=?"), {name, parentId, classId});
        return QString();
    }
    const int id = data.GetMaxPlusOne(QStringLiteral("cqproductclass"), QStringLiteral("FClassID")).toInt();
    data.exec(QStringLiteral("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(?,?,?,0,?)"),
              {id, parentId, name, nextClassIndex(data, parentId)});
    if (newId) *newId = id;
    return QString();
}

QString ProductClassDeleteRefusal(TfrmData& data, int classId, const QString& name) {
    if (data.GetCount(QStringLiteral("cqproductclass"), QStringLiteral("FClassID"), QStringLiteral("where FParentID=?"), {classId}) > 0)
        return QStringLiteral("电缆大类【%1】下存在电缆分类，不能删除此电缆大类！").arg(name);
    if (data.GetCount(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), QStringLiteral("where FClassID=?"), {classId}) > 0)
        return QStringLiteral("电缆分类【%1】下存在电缆规格，不能删除此电缆分类！").arg(name);
    return QString();
}

void DeleteProductClass(TfrmData& data, int classId) {
    data.exec(QStringLiteral("delete from cqproductclass where FClassID=?"), {classId});
}

int NextModelId(TfrmData& data) {
    int next = data.GetMaxPlusOne(QStringLiteral("cqproduct"), QStringLiteral("FModelID")).toInt();
    next = std::max(next, int(HighestIssuedKey(data, QStringLiteral("cqproduct"), QStringLiteral("FModelID"))) + 1);
    // Quota rows left behind by older versions, which kept them when a product was deleted.
    next = std::max(next, data.GetMaxPlusOne(QStringLiteral("cqconsume"), QStringLiteral("FModelID")).toInt());
    return next;
}

int NextProductIndex(TfrmData& data, int classId) {
    return data.GetMaxPlusOne(QStringLiteral("cqproduct"), QStringLiteral("FIndex"), QStringLiteral("where FClassID=?"), {classId})
        .toInt();
}

void DeleteProduct(TfrmData& data, int modelId) {
    // The quota goes with its product; left behind it would only wait for a product to claim it.
    Transaction t(data);
    data.exec(QStringLiteral("delete from cqconsume where FModelID=?"), {modelId});
    data.exec(QStringLiteral("delete from cqproduct where FModelID=?"), {modelId});
    t.commit();
}

namespace {
// A like pattern that matches the text itself, ignoring the case of a to z only (as SQLite's like does).
QString exactLike(const QString& text) { return LikeWord(text); }

bool anyMatches(QSqlQuery& q, const QString& wanted) {
    while (q.next())
        if (UpperLatin(fieldText(q.value(0))) == wanted) return true;
    return false;
}
} // namespace

ProductSaveResult SaveProduct(TfrmData& data, const QString& duplicateMode, int modelId, int classId,
                              const ProductRecord& in, const std::function<bool(const QString&)>& ask) {
    ProductSaveResult r;
    ProductRecord v;
    v.name = TrimInput(in.name);
    v.xinghao = TrimInput(in.xinghao);
    v.guige = TrimInput(in.guige);
    v.bianma = TrimInput(in.bianma);
    v.unit = TrimInput(in.unit);
    v.factoryPrice = TrimInput(in.factoryPrice);
    v.hongbenPrice = TrimInput(in.hongbenPrice);
    v.weight = TrimInput(in.weight);
    v.tiaoma = TrimInput(in.tiaoma);
    for (int i = 0; i < 5; ++i) v.salePrice[i] = TrimInput(in.salePrice[i]);
    v.minStock = TrimInput(in.minStock);
    v.maxStock = TrimInput(in.maxStock);

    auto fail = [&r](const QString& message, ProductField focus) {
        r.message = message;
        r.focus = focus;
        return r;
    };
    if (v.name.isEmpty()) return fail(QStringLiteral("必须输入【名称】！"), ProductField::Name);
    if (v.xinghao.isEmpty()) return fail(QStringLiteral("必须输入【型号】！"), ProductField::Xinghao);
    if (v.guige.isEmpty()) return fail(QStringLiteral("必须输入【规格】！"), ProductField::Guige);
    if (v.unit.isEmpty()) return fail(QStringLiteral("必须输入【单位】！"), ProductField::Unit);

    struct NumberInput {
        const QString* text;
        const char* label;
        ProductField field;
    };
    const NumberInput numbers[] = {
        {&v.weight, "重量", ProductField::Weight},
        {&v.factoryPrice, "厂价", ProductField::FactoryPrice},
        {&v.hongbenPrice, "红本价", ProductField::HongbenPrice},
        {&v.salePrice[0], "销售价1", ProductField::SalePrice1},
        {&v.salePrice[1], "销售价2", ProductField::SalePrice2},
        {&v.salePrice[2], "销售价3", ProductField::SalePrice3},
        {&v.salePrice[3], "销售价4", ProductField::SalePrice4},
        {&v.salePrice[4], "销售价5", ProductField::SalePrice5},
        {&v.minStock, "最小库存", ProductField::MinStock},
        {&v.maxStock, "最大库存", ProductField::MaxStock},
    };
    for (const NumberInput& n : numbers) {
        bool ok = true;
        if (!n.text->isEmpty()) ParseNumber(*n.text, &ok);
        if (!ok) return fail(QStringLiteral("【%1】输入错误！").arg(QString::fromUtf8(n.label)), n.field);
    }

    if (duplicateMode == QLatin1String("1") || duplicateMode == QLatin1String("2")) {
        // The pair is compared as one text, so model A1 + spec B collides with model A + spec 1B.
        const QString pair = v.xinghao + v.guige;
        QString sql = "select FXinghao||FGuige from cqproduct where " +
                      data.dialect().likeNoCase(QStringLiteral("(FXinghao||FGuige)"));
        QVariantList binds{exactLike(pair)};
        if (modelId > 0) {
            sql += QStringLiteral(" and FModelID<>?");
            binds << modelId;
        }
        QSqlQuery q = data.exec(sql, binds);
        if (anyMatches(q, UpperLatin(pair))) {
            if (duplicateMode == QLatin1String("1"))
                return fail(QStringLiteral("【型号规格】已经使用，系统不允许有重复的型号规格存在，请重新输入！"), ProductField::Xinghao);
            if (!ask(QStringLiteral("【型号规格】已经使用，是否继续保存？"))) {
                r.focus = ProductField::Xinghao;
                return r;
            }
        }
    }
    if (!v.tiaoma.isEmpty()) {
        QString sql = "select ftiaoma from cqproduct where " + data.dialect().likeNoCase(QStringLiteral("ftiaoma"));
        QVariantList binds{exactLike(v.tiaoma)};
        if (modelId > 0) {
            sql += QStringLiteral(" and FModelID<>?");
            binds << modelId;
        }
        QSqlQuery q = data.exec(sql, binds);
        if (anyMatches(q, UpperLatin(v.tiaoma)))
            return fail(QStringLiteral("【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！"), ProductField::Tiaoma);
    }

    auto stock = [](const QString& t) { return t.isEmpty() ? -1.0 : ParseNumber(t); };
    // An empty input is stored as an empty text, not as NULL (a null QString would bind as NULL).
    auto t = [](const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); };
    // Prices and the weight are number columns: an empty one is no value (NULL), which reads back
    // as the empty text it was, on every engine.
    auto n = [](const QString& s) {
        bool ok = false;
        const double d = ParseNumber(s, &ok);
        return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : ok ? QVariant(d) : QVariant(s);
    };
    const QVariantList common{t(v.bianma), t(v.name), t(v.xinghao), t(v.guige), t(v.unit), n(v.factoryPrice), n(v.hongbenPrice),
                              n(v.weight), t(v.tiaoma), n(v.salePrice[0]), n(v.salePrice[1]), n(v.salePrice[2]),
                              n(v.salePrice[3]), n(v.salePrice[4]), stock(v.minStock), stock(v.maxStock)};
    if (modelId > 0) {
        QVariantList binds = common;
        binds << modelId;
        data.exec(QStringLiteral("update cqproduct set FBianma=?, FName=?, FXinghao=?, FGuige=?, FUnit=?, FFactoryPrice=?, "
                                 "FHongbenPrice=?, FWeight=?, ftiaoma=?, FSalePrice1=?, FSalePrice2=?, FSalePrice3=?, "
                                 "FSalePrice4=?, FSalePrice5=?, FMinStock=?, FMaxStock=? where FModelID=?"),
                  binds);
        r.modelId = modelId;
    } else {
        const int id = NextModelId(data);
        QVariantList binds{id, classId};
        binds << common;
        binds << NextProductIndex(data, classId);
        data.exec(QStringLiteral("insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FGuige,FUnit,FFactoryPrice,"
                                 "FHongbenPrice,FWeight,ftiaoma,FSalePrice1,FSalePrice2,FSalePrice3,FSalePrice4,FSalePrice5,"
                                 "FMinStock,FMaxStock,FHide,FIndex) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?)"),
                  binds);
        r.modelId = id;
    }
    r.saved = true;
    return r;
}

namespace {
// The grid's columns. A stock limit of -1 is stored for "none" and shows as an empty cell.
QString productColumns(TfrmData& data) {
    QStringList fields = GetGridFieldList(QStringLiteral("cqproduct"), QStringLiteral("ffieldname"), data).split(QLatin1Char(','));
    for (QString& f : fields) {
        const QString name = f.trimmed();
        if (name.compare(QLatin1String("FMinStock"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("FMaxStock"), Qt::CaseInsensitive) == 0)
            f = QStringLiteral("nullif(%1,-1)").arg(name);
    }
    return fields.join(QLatin1Char(','));
}
} // namespace

ProductRecord LoadProduct(TfrmData& data, int modelId) {
    ProductRecord p;
    QSqlQuery q = data.exec(QStringLiteral("select FName,FXinghao,FGuige,FBianma,FWeight,ftiaoma,FUnit,FFactoryPrice,FHongbenPrice,"
                                           "FSalePrice1,FSalePrice2,FSalePrice3,FSalePrice4,FSalePrice5,FMinStock,FMaxStock "
                                           "from cqproduct where FModelID=?"),
                            {modelId});
    if (!q.next()) return p;
    auto t = [&q](int i) { return fieldText(q.value(i)); };
    p.name = t(0);
    p.xinghao = t(1);
    p.guige = t(2);
    p.bianma = t(3);
    p.weight = t(4);
    p.tiaoma = t(5);
    p.unit = t(6);
    p.factoryPrice = t(7);
    p.hongbenPrice = t(8);
    for (int i = 0; i < 5; ++i) p.salePrice[i] = t(9 + i);
    p.minStock = t(14);
    p.maxStock = t(15);
    return p;
}

void MarkProductNumberColumns(GridModel& grid, TfrmData& data) {
    for (const char* field : {"FFactoryPrice", "FHongbenPrice", "FSalePrice1", "FSalePrice2", "FSalePrice3", "FSalePrice4",
                              "FSalePrice5", "FWeight", "FMinStock", "FMaxStock"}) {
        const int col = GridFieldColumn(QStringLiteral("cqproduct"), QString::fromLatin1(field), data);
        if (col > 0) grid.setColumnNumberMask(col, QString());
    }
}

QString ProductListSql(TfrmData& data) {
    return QStringLiteral("select ") + productColumns(data) +
           QStringLiteral(" from cqproduct where fhide=0 and FClassID=? order by findex,FModelID asc");
}

QString ProductSearchSql(TfrmData& data, const QStringList& words, QVariantList& binds) {
    QString cond;
    for (const QString& w : words) {
        if (!cond.isEmpty()) cond += QStringLiteral(" and ");
        cond += "(" + data.dialect().likeNoCase(QStringLiteral("FXinghao")) + " or " +
                data.dialect().likeNoCase(QStringLiteral("FGuige")) + ")";
        const QString pattern = QLatin1Char('%') + LikeWord(w) + QLatin1Char('%');
        binds << pattern << pattern;
    }
    return QStringLiteral("select ") + productColumns(data) +
           QStringLiteral(" from cqproduct where fhide=0 and ") + cond + QStringLiteral(" order by fxinghao asc,fguige asc");
}
