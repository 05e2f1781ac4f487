#include "data/sysparas.h"

#include "common/numberformat.h"
#include "data/backup.h"
#include "data/frmdata.h"
#include "data/homefolder.h"
#include "data/schema.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

const BillCounter kBillCounters[5] = {
    {"单据编号", &TSysParas::SaleBillPrefix},     {"单据编号(报价)", &TSysParas::QuotePrefix},
    {"单据编号(收款)", &TSysParas::ReceiptPrefix}, {"单据编号(进仓)", &TSysParas::InStockPrefix},
    {"单据编号(出仓)", &TSysParas::OutStockPrefix},
};

TSysParas& SysParas() {
    static TSysParas paras;
    return paras;
}

QString* ParameterField(TSysParas& p, const QString& name) {
    struct Entry {
        const char* name;
        QString TSysParas::*field;
    };
    static const Entry entries[] = {
        {"用户名", &TSysParas::LoginUserName},
        {"密码", &TSysParas::LoginPassword},
        {"单价精度", &TSysParas::PricePrecision},
        {"数量精度", &TSysParas::QtyPrecision},
        {"单据前缀", &TSysParas::SaleBillPrefix},
        {"单据前缀(报价)", &TSysParas::QuotePrefix},
        {"单据前缀(收款)", &TSysParas::ReceiptPrefix},
        {"单据前缀(进仓)", &TSysParas::InStockPrefix},
        {"单据前缀(出仓)", &TSysParas::OutStockPrefix},
        {"默认客户", &TSysParas::DefaultCustomer},
        {"显示大写", &TSysParas::ShowCapitals},
        {"销售单列取数来自", &TSysParas::SaleBillColumnSource},
        {"产品重复处理方式", &TSysParas::DuplicateProductMode},
        {"名称型号规格", &TSysParas::NameModelSpecMode},
        {"打印时自动保存", &TSysParas::AutoSaveOnPrint},
        {"保存成功是否提示", &TSysParas::PromptOnSave},
        {"送货单自动填写个人成本", &TSysParas::SaleBillFillsPersonalCost},
        {"报价单自动取个人成本价", &TSysParas::QuoteTakesPersonalCost},
        {"启用条码功能", &TSysParas::BarcodeEnabled},
        {"条形码最短长度", &TSysParas::BarcodeMinLength},
        {"是否空表格补齐", &TSysParas::PadEmptyRows},
        {"国标还是实际消耗", &TSysParas::ConsumptionBasis},
        {"日期格式", &TSysParas::DateFormat},
        {"自动收款前显示分配明细", &TSysParas::AutoCollectPreview},
        {"账龄分段", &TSysParas::AgeingBands},
    };
    for (const Entry& e : entries)
        if (name == QString::fromUtf8(e.name)) return &(p.*(e.field));
    return nullptr;
}

void LoadParameters(TfrmData& data, TSysParas& paras) {
    const QString folder = paras.ProgramFolder;
    paras = TSysParas();
    paras.ProgramFolder = folder;
    QSqlQuery q = data.exec("select fname,fparameter from pisysparameter where fhide=0 order by findex asc, fitemid asc ");
    while (q.next()) {
        // A name that occurs twice leaves the later row's value.
        if (QString* field = ParameterField(paras, q.value(0).toString())) *field = fieldText(q.value(1));
    }
    paras.AmountFormat = QStringLiteral("0.00");
    paras.MainTitle = QStringLiteral("澜川科技 - 电缆销售管理系统(仓存版)");
    paras.SystemName = QStringLiteral("澜川电缆销售管理系统");
    paras.SystemNameLatin = QStringLiteral("ORVEL SALE MANAGEMENT");
    paras.VersionText = QStringLiteral("QUMOX V2.1");
    paras.DefaultUnitName = fieldText(data.scalar("select FName from cqunit where FDefault=1 order by FItemID"));
}

QStringList ParameterProblems(const TSysParas& paras) {
    QStringList problems;
    const struct {
        const char* name;
        const QString& value;
    } masks[] = {{"单价精度", paras.PricePrecision}, {"数量精度", paras.QtyPrecision}};
    for (const auto& m : masks) {
        if (IsValidMask(m.value)) continue;
        problems << QStringLiteral("参数【%1】的值“%2”不是有效的数字格式（应为 0 或 0.00 这样的格式），"
                                   "相关数字将按常规格式显示。请在系统设置中重新设置小数位数。")
                        .arg(QString::fromUtf8(m.name), m.value);
    }
    return problems;
}

void SetParameter(TfrmData& data, TSysParas& paras, const QString& name, const QString& value) {
    data.exec(" update pisysparameter set fparameter=? where fname=?", {value, name});
    if (QString* field = ParameterField(paras, name)) *field = value;
}

void InitSystem(TfrmData& data, TSysParas& paras, const QString& homeFolder) {
    const QString home = PrepareHomeFolder(homeFolder);
    paras.ProgramFolder = QDir(home).absolutePath() + '/';
    const DatabaseLocation location = HomeDatabase(home);
    data.open(location);
    // A home whose database is refused gets nothing written into it: no templates, no Temp.
    PrepareDatabase(data);
    FurnishHomeFolder(home);
    if (location.engine == SqlEngine::SQLite) RemoveBackupLeftovers(location.file);
    LoadParameters(data, paras);
}
