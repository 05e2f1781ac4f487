#include "app/syssettings.h"

#include <algorithm>

#include "common/numberformat.h"
#include "common/textutil.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "data/transaction.h"

#include <QSqlQuery>

QString MaskForDecimals(int decimals) {
    if (decimals <= 0) return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

namespace {
// "0" shows 0 decimals, any other mask its length − 2 (a hand-made "#0.00" shows 3).
QString decimalsOf(const QString& mask) {
    if (mask.isEmpty()) return QString();
    if (mask == QLatin1String("0")) return QStringLiteral("0");
    return QString::number(std::clamp(int(mask.size()) - 2, 0, 9));
}

QString choice(const QString& stored, const QStringList& values, const QString& builtIn) {
    return values.contains(stored) ? stored : builtIn;
}

bool isDigit(const QString& t) { return t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128; }
} // namespace

SysSettings LoadSysSettings(const TSysParas& p) {
    SysSettings s;
    s.qtyDecimals = decimalsOf(p.QtyPrecision);
    s.priceDecimals = decimalsOf(p.PricePrecision);
    s.barcodeMinLength = p.BarcodeMinLength;
    s.barcodeEnabled = TSysParas::isOn(p.BarcodeEnabled);
    s.defaultCustomer = p.DefaultCustomer;
    s.showCapitals = TSysParas::isOn(p.ShowCapitals);
    s.columnSource = choice(p.SaleBillColumnSource, {"1", "2"}, "1");
    s.duplicateMode = choice(p.DuplicateProductMode, {"1", "2"}, "1");
    s.nameModelSpec = choice(p.NameModelSpecMode, {"1", "2", "3"}, "1");
    s.promptOnSave = choice(p.PromptOnSave, {"1", "0"}, "1");
    s.fillPersonalCost = choice(p.SaleBillFillsPersonalCost, {"1", "0"}, "1");
    s.takePersonalCost = choice(p.QuoteTakesPersonalCost, {"1", "0"}, "1");
    s.consumptionBasis = choice(p.ConsumptionBasis, {"1", "2"}, "1");
    s.padEmptyRows = TSysParas::isOn(p.PadEmptyRows);
    s.autoCollectPreview = TSysParas::isOn(p.AutoCollectPreview);
    return s;
}

SettingsCheck CheckSysSettings(const SysSettings& s) {
    SettingsCheck c;
    if (!isDigit(TrimInput(s.qtyDecimals))) {
        c.message = QStringLiteral("请输入【数量列的小数位数】（0 到 9）。");
        c.field = SettingsCheck::QtyDecimals;
    } else if (!isDigit(TrimInput(s.priceDecimals))) {
        c.message = QStringLiteral("请输入【单价列的小数位数】（0 到 9）。");
        c.field = SettingsCheck::PriceDecimals;
    } else if (!TrimInput(s.barcodeMinLength).isEmpty() && !isDigit(TrimInput(s.barcodeMinLength))) {
        c.message = QStringLiteral("【条形码的最小位数】只能是 0 到 9 的一位数字。");
        c.field = SettingsCheck::BarcodeLength;
    }
    return c;
}

SettingsCheck SaveSysSettings(TfrmData& data, TSysParas& paras, const SysSettings& s) {
    const SettingsCheck check = CheckSysSettings(s);
    if (!check.message.isEmpty()) return check;
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("单价精度"), MaskForDecimals(TrimInput(s.priceDecimals).toInt())},
        {QStringLiteral("数量精度"), MaskForDecimals(TrimInput(s.qtyDecimals).toInt())},
        {QStringLiteral("默认客户"), TrimInput(s.defaultCustomer)},
        {QStringLiteral("显示大写"), flag(s.showCapitals)},
        {QStringLiteral("启用条码功能"), flag(s.barcodeEnabled)},
        {QStringLiteral("销售单列取数来自"), s.columnSource},
        {QStringLiteral("产品重复处理方式"), s.duplicateMode},
        {QStringLiteral("名称型号规格"), s.nameModelSpec},
        {QStringLiteral("保存成功是否提示"), s.promptOnSave},
        {QStringLiteral("报价单自动取个人成本价"), s.takePersonalCost},
        {QStringLiteral("送货单自动填写个人成本"), s.fillPersonalCost},
        {QStringLiteral("条形码最短长度"), TrimInput(s.barcodeMinLength)},
        {QStringLiteral("是否空表格补齐"), flag(s.padEmptyRows)},
        {QStringLiteral("国标还是实际消耗"), s.consumptionBasis},
        {QStringLiteral("自动收款前显示分配明细"), flag(s.autoCollectPreview)},
    };
    TSysParas changed = paras;
    {
        Transaction tx(data);
        for (const auto& [name, value] : rows) SetParameter(data, changed, name, value);
        tx.commit();
    }
    paras = changed;
    return check;
}

const QList<ClearActionInfo>& ClearActions() {
    static const QList<ClearActionInfo> actions = {
        {ClearAction::Products, "b1", "清空 : 产品列表",
         "确实要清空产品列表吗？\n注意：所有产品资料被删除后将不可恢复，谨慎操作，建议先备份！",
         {"delete from cqproduct", " delete from cqproductclass"}},
        {ClearAction::Customers, "b2", "清空 : 客户列表",
         "确实要清空客户列表吗？\n注意：所有客户资料被删除后将不可恢复，谨慎操作，建议先备份！",
         {" delete from picuslink"}},
        {ClearAction::Contacts, "b3", "清空 : 联  系  人",
         "确实要清空联系人列表吗？\n注意：所有联系人被删除后将不可恢复，谨慎操作，建议先备份！",
         {" delete from piperlink"}},
        {ClearAction::Materials, "b6", "清空 : 原材价格",
         "确实要清空原材价格吗？\n注意：所有原材料及其价格被删除后将不可恢复，\n！！！同时，此操作将删除所有的电缆产品消耗定额数据！！！。 \n谨慎操作，建议先备份！",
         {" delete from cqmaterial", " delete from cqConsume"}},
        {ClearAction::Auxiliary, "b9", "清空 : 辅助资料",
         "确实要清空辅助资料吗？\n注意：所有辅助资料被删除后将不可恢复，谨慎操作，建议先备份！",
         {" delete from cqunit", " delete from cqcolor", " delete from cqpack", " delete from cqstock"}},
        {ClearAction::Quotes, "b7", "清空 : 报价单据",
         "确实要清空报价单据吗？\n注意：所有报价单据被删除后将不可恢复，谨慎操作，建议先备份！",
         {" delete from cqsalequote"}},
        {ClearAction::SaleBills, "b4", "清空 : 送货单据",
         "确实要清空销售(送货)单据吗？\n注意：所有销售(送货)单据被删除后将不可恢复，谨慎操作，建议先备份！",
         {" delete from cqsalebill"}},
        {ClearAction::Receipts, "b8", "清空 : 收款单据",
         "确实要清空收款单据吗？\n注意：所有收款单据被删除后将不可恢复，谨慎操作，建议先备份！",
         {" delete from cqsaleshoukuan"}},
        {ClearAction::Stock, "b10", "清空 : 仓存数据",
         "确实要清仓存数据吗？\n注意：所有仓存数据被删除后将不可恢复，谨慎操作，建议先备份！",
         {" delete from cqstockbill", " delete from cqstockbal"}},
        {ClearAction::BillNumbers, "b5", "重置 : 单据编号",
         "确实要重置单据编号吗？\n注意：所有单据将从【1】重新开始编号，谨慎操作，建议先备份！",
         {" update pisysparameter set fparameter='0' where fname='单据编号'",
          " update pisysparameter set fparameter='0' where fname='单据编号(报价)'",
          " update pisysparameter set fparameter='0' where fname='单据编号(收款)'",
          " update pisysparameter set fparameter='0' where fname='单据编号(进仓)'",
          " update pisysparameter set fparameter='0' where fname='单据编号(出仓)'"}},
    };
    return actions;
}

void RunClearAction(TfrmData& data, ClearAction action) {
    // Emptying a table under clerks who are filling it would leave their open documents pointing
    // at nothing; a shared database is cleared only while no one else works on it.
    const QStringList others = data.otherSessions();
    if (!others.isEmpty())
        throw AppError(QStringLiteral("其他工作站正在使用这个数据库，不能清空数据：\n%1\n请他们先退出程序。")
                           .arg(others.join(QLatin1Char('\n'))));
    for (const ClearActionInfo& info : ClearActions()) {
        if (info.action != action) continue;
        Transaction tx(data);
        for (const QString& sql : info.statements) data.exec(sql);
        tx.commit();
        return;
    }
}

QList<PrintParameter> LoadPrintParameters(TfrmData& data) {
    QList<PrintParameter> rows;
    QSqlQuery q = data.exec("select FItemID,FName,FValue from cqprintpara where FHide=0 order by FItemID");
    while (q.next()) rows << PrintParameter{q.value(0).toInt(), fieldText(q.value(1)), fieldText(q.value(2))};
    return rows;
}

void SavePrintParameters(TfrmData& data, const QList<PrintParameter>& rows) {
    Transaction tx(data);
    for (const PrintParameter& p : rows)
        data.exec("update cqprintpara set FValue=? where FItemID=?", {TrimInput(p.value), p.itemId});
    tx.commit();
}

QString DateFormatOf(const TSysParas& paras) {
    return paras.DateFormat.trimmed().isEmpty() ? QStringLiteral("yyyy-MM-dd") : paras.DateFormat;
}

QString SetDateFormat(TfrmData& data, TSysParas& paras, const QString& format) {
    const QString f = TrimInput(format);
    if (!f.isEmpty()) SetParameter(data, paras, QStringLiteral("日期格式"), f);
    return DateFormatOf(paras).left(11);
}

DatabaseOverview ReadDatabaseOverview(TfrmData& data) {
    DatabaseOverview o;
    o.engine = data.dialect().engineName();
    o.location = data.location().name();
    o.shared = data.engine() != SqlEngine::SQLite;
    o.others = data.otherSessions();
    return o;
}
