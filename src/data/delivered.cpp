#include "data/delivered.h"

#include <algorithm>

QList<ParameterDefault> upgradeParameters() {
    return {
        {18, QStringLiteral("打印时自动保存"), QStringLiteral("0")},
        {19, QStringLiteral("保存成功是否提示"), QStringLiteral("0")},
        {20, QStringLiteral("送货单自动填写个人成本"), QStringLiteral("1")},
        {21, QStringLiteral("报价单自动取个人成本价"), QStringLiteral("1")},
        {28, QStringLiteral("是否空表格补齐"), QStringLiteral("1")},
        {29, QStringLiteral("国标还是实际消耗"), QStringLiteral("2")},
        // No short date format to set on this desktop: the program keeps its own.
        {30, QStringLiteral("日期格式"), QStringLiteral("yyyy-MM-dd")},
        // 自动收款 shows the receipts it is about to write and asks before writing them.
        {31, QStringLiteral("自动收款前显示分配明细"), QStringLiteral("1")},
        // Upper limits in days of the age bands of the receivables ageing, the last band open.
        {32, QStringLiteral("账龄分段"), QStringLiteral("30,60,90,180")},
    };
}

QList<ParameterDefault> deliveredParameters() {
    QList<ParameterDefault> rows = {
        {1, QStringLiteral("用户名"), QStringLiteral("管理员")},
        {2, QStringLiteral("密码"), QString::fromLatin1(kEmptyPasswordMd5)},
        {3, QStringLiteral("单价精度"), QStringLiteral("0.00")},
        {4, QStringLiteral("数量精度"), QStringLiteral("0.00")},
        {5, QStringLiteral("单据前缀"), QStringLiteral("XS")},
        {6, QStringLiteral("单据编号"), QStringLiteral("0")},
        {7, QStringLiteral("单据前缀(报价)"), QStringLiteral("BJ")},
        {8, QStringLiteral("单据编号(报价)"), QStringLiteral("0")},
        {9, QStringLiteral("单据前缀(收款)"), QStringLiteral("SK")},
        {10, QStringLiteral("单据编号(收款)"), QStringLiteral("0")},
        {11, QStringLiteral("单据前缀(进仓)"), QStringLiteral("JC")},
        {12, QStringLiteral("单据编号(进仓)"), QStringLiteral("0")},
        {13, QStringLiteral("单据前缀(出仓)"), QStringLiteral("CC")},
        {14, QStringLiteral("单据编号(出仓)"), QStringLiteral("0")},
        {15, QStringLiteral("默认客户"), QString()},
        {16, QStringLiteral("显示大写"), QStringLiteral("1")},
        {17, QStringLiteral("销售单列取数来自"), QStringLiteral("1")},
        {22, QStringLiteral("产品重复处理方式"), QStringLiteral("1")},
        {23, QStringLiteral("名称型号规格"), QStringLiteral("1")},
        {24, QStringLiteral("启用条码功能"), QStringLiteral("0")},
        {25, QStringLiteral("条形码最短长度"), QStringLiteral("6")},
    };
    rows += upgradeParameters();
    std::sort(rows.begin(), rows.end(), [](const ParameterDefault& a, const ParameterDefault& b) { return a.id < b.id; });
    return rows;
}

namespace {
constexpr int L = -1, C = 0, R = 1, D = kAlignDefault;

GridColumnDefault key(const QString& field, const QString& title) { return {field, title, 0, D, QString()}; }
} // namespace

QList<GridTableDefault> deliveredGridSettings() {
    QList<GridTableDefault> t;
    t << GridTableDefault{
        QStringLiteral("cqsalequote"),
        {
            key("FInterID", "单据内码"),
            key("FEntryID", "行号"),
            {"FBianma", "产品编码", 80, L, "产品编码，选产品时自动带出"},
            {"FName", "产品名称", 100, L, "产品名称：可从下拉列表选择，也可直接输入"},
            {"FXinghao", "型号", 90, L, "电缆型号，如 YJV、BVR；输入型号和规格后自动计算结构成本"},
            {"FGuige", "规格", 90, L, "规格，如 3*95+1*50；下拉列表列出该型号已有的规格"},
            {"FColor", "颜色", 50, C, "颜色，可在辅助资料中维护"},
            {"FPack", "包装", 60, C, "包装方式，可在辅助资料中维护"},
            {"FQty", "数量", 70, R, "报价数量"},
            {"FUnit", "单位", 45, C, "计量单位，默认取辅助资料中的默认单位"},
            {"FJGCB", "结构成本", 72, R, "按消耗定额和当前原材料价格算出的单位成本"},
            {"FGRCB", "个人成本", 72, R, "业务员估算的单位成本，可按实际情况修改"},
            {"FCBMLL", "成本毛利率%", 84, R, "(个人成本-结构成本)/个人成本×100"},
            {"FPrice", "单价", 72, R, "报给客户的单价"},
            {"FBJMLL", "报价毛利率%", 84, R, "(单价-个人成本)/单价×100"},
            {"FAmount", "金额", 84, R, "数量×单价"},
            {"FRL", "利润", 80, R, "(单价-个人成本)×数量"},
            {"fcompany", "生产厂家", 90, L, "生产厂家或品牌"},
            {"FDescription", "备注", 120, L, "本行的说明"},
            {"FMaterialPrice", "材料价格", 220, L, "计算结构成本时所用的原材料及其价格"},
        }};
    t << GridTableDefault{QStringLiteral("cqsalebill"),
                          {
                              key("FInterID", "单据内码"),
                              key("FEntryID", "行号"),
                              {"FBianma", "产品编码", 80, L, ""},
                              {"FName", "产品名称", 100, L, ""},
                              {"FXinghao", "型号", 90, L, ""},
                              {"FGuige", "规格", 90, L, ""},
                              {"FColor", "颜色", 50, C, ""},
                              {"FPack", "包装", 60, C, ""},
                              {"FQty", "数量", 70, R, ""},
                              {"FUnit", "单位", 45, C, ""},
                              {"FPrice", "单价", 72, R, ""},
                              {"FAmount", "金额", 84, R, ""},
                              {"fcompany", "生产厂家", 90, L, ""},
                              {"FDescription", "备注", 120, L, ""},
                              key("FQuoteInterID", "报价单内码"),
                              key("FQuoteEntryID", "报价单行号"),
                              {"FGRCB", "个人成本", 70, R, ""},
                          }};
    t << GridTableDefault{QStringLiteral("cqstockbill"),
                          {
                              key("FInterID", "单据内码"),
                              key("FEntryID", "行号"),
                              key("ftype", "类型"),
                              {"FBianma", "产品编码", 80, L, ""},
                              {"FName", "产品名称", 100, L, ""},
                              {"FXinghao", "型号", 90, L, ""},
                              {"FGuige", "规格", 90, L, ""},
                              {"FColor", "颜色", 50, C, ""},
                              {"FPack", "包装", 60, C, ""},
                              {"FQty", "数量", 70, R, ""},
                              {"FUnit", "单位", 45, C, ""},
                              {"FPrice", "单价", 72, R, ""},
                              {"FAmount", "金额", 84, R, ""},
                              {"FBatchNo", "盘号/批号", 80, L, ""},
                              {"FStockPlace", "库位", 70, L, ""},
                              {"FDescription", "备注", 120, L, ""},
                              key("FSaleInterID", "送货单内码"),
                              key("FSaleEntryID", "送货单行号"),
                          }};
    t << GridTableDefault{QStringLiteral("cqsaleshoukuan"),
                          {
                              key("FInterID", "单据内码"),
                              {"fdate", "收款日期", 80, C, ""},
                              {"fbillno", "收款单号", 90, L, ""},
                              {"fcs", "客户名称", 160, L, ""},
                              {"fcontractno", "合同号", 90, L, ""},
                              {"foutstockno", "送货单号", 90, L, ""},
                              {"FInvoiceNo", "发票号", 64, D, ""},
                              {"famount", "收款金额", 84, R, ""},
                              {"fzhidan", "制单", 60, C, ""},
                              {"fjingshou", "经手人", 60, C, ""},
                              {"fyewuyuan", "业务员", 60, C, ""},
                              {"fmemo", "备注", 160, L, ""},
                          }};
    t << GridTableDefault{QStringLiteral("cqmaterial"),
                          {
                              key("FItemID", "材料内码"),
                              key("FParentID", "分类内码"),
                              {"FName", "材料简称", 110, L, ""},
                              {"FPrice", "价格", 80, R, ""},
                              {"FUnit", "单位", 50, C, ""},
                              {"FAllName", "材料全称", 160, L, ""},
                              {"FEngName", "英文名称", 110, L, ""},
                              {"FMidu", "密度", 60, R, ""},
                              {"FMemo", "材料说明", 200, L, ""},
                          }};
    t << GridTableDefault{QStringLiteral("cqproduct"),
                          {
                              key("FModelID", "产品内码"),
                              key("FClassID", "分类内码"),
                              {"FBianma", "产品编码", 80, L, ""},
                              {"FName", "产品名称", 110, L, ""},
                              {"FXinghao", "型号", 90, L, ""},
                              {"FGuige", "规格", 100, L, ""},
                              {"FUnit", "单位", 45, C, ""},
                              {"FFactoryPrice", "出厂价", 70, R, ""},
                              {"FHongbenPrice", "红本价", 70, R, ""},
                              {"FSalePrice1", "销售价一", 70, R, ""},
                              {"FSalePrice2", "销售价二", 70, R, ""},
                              {"FSalePrice3", "销售价三", 70, R, ""},
                              {"FSalePrice4", "销售价四", 70, R, ""},
                              {"FSalePrice5", "销售价五", 70, R, ""},
                              {"FWeight", "重量(kg/km)", 80, R, ""},
                              {"ftiaoma", "条形码", 110, L, ""},
                              {"FMinStock", "最低库存", 70, R, ""},
                              {"FMaxStock", "最高库存", 70, R, ""},
                          }};
    t << GridTableDefault{QStringLiteral("picuslink"),
                          {
                              key("FItemID", "客户内码"),
                              key("FParentID", "分类内码"),
                              {"FName", "客户名称", 180, L, ""},
                              {"flinker", "联系人", 70, C, ""},
                              {"flinkerphone", "联系人电话", 100, L, ""},
                              {"fphone", "电话", 100, L, ""},
                              {"ffax", "传真", 100, L, ""},
                              {"fprovince", "省份", 60, C, ""},
                              {"fcity", "城市", 60, C, ""},
                              {"faddress", "地址", 200, L, ""},
                              {"fpostcode", "邮编", 60, C, ""},
                              {"femail", "电子邮件", 130, L, ""},
                              {"fhangye", "行业", 80, L, ""},
                              {"fkaihuhang", "开户行", 130, L, ""},
                              {"fzhanghao", "账号", 140, L, ""},
                              {"fshuihao", "税号", 140, L, ""},
                              {"fmemo", "备注", 160, L, ""},
                              {"fadddate", "建档日期", 80, C, ""},
                          }};
    t << GridTableDefault{QStringLiteral("piperlink"),
                          {
                              key("FItemID", "联系人内码"),
                              key("FParentID", "分类内码"),
                              {"FName", "姓名", 80, L, ""},
                              {"fchenghu", "称呼", 60, C, ""},
                              {"fsex", "性别", 40, C, ""},
                              {"fcompany", "公司", 180, L, ""},
                              {"fdepartment", "部门", 80, L, ""},
                              {"fduty", "职务", 80, L, ""},
                              {"fmobile", "手机", 100, L, ""},
                              {"fofficephone", "办公电话", 100, L, ""},
                              {"ffamilyphone", "家庭电话", 100, L, ""},
                              {"fxiaolingtong", "小灵通", 90, L, ""},
                              {"femail", "电子邮件", 130, L, ""},
                              {"fqq", "QQ", 90, L, ""},
                              {"faddress", "地址", 200, L, ""},
                              {"fbirthday", "生日", 80, C, ""},
                              {"fmemo", "备注", 160, L, ""},
                              {"fadddate", "建档日期", 80, C, ""},
                          }};
    return t;
}

QStringList deliveredUnits() {
    return {QStringLiteral("米"), QStringLiteral("千米"), QStringLiteral("公斤"), QStringLiteral("吨"),
            QStringLiteral("盘"), QStringLiteral("卷"), QStringLiteral("轴"), QStringLiteral("根"),
            QStringLiteral("个"), QStringLiteral("箱")};
}

QStringList deliveredColours() {
    return {QStringLiteral("红"), QStringLiteral("黄"), QStringLiteral("绿"), QStringLiteral("蓝"),
            QStringLiteral("黑"), QStringLiteral("白"), QStringLiteral("棕"), QStringLiteral("灰"),
            QStringLiteral("黄绿双色"), QStringLiteral("红蓝双色")};
}

QStringList deliveredPackings() {
    return {QStringLiteral("盘装"), QStringLiteral("卷装"), QStringLiteral("木轴"), QStringLiteral("铁木轴"),
            QStringLiteral("纸箱"), QStringLiteral("散装")};
}

QStringList deliveredWarehouses() { return {QStringLiteral("成品仓")}; }

QStringList deliveredStandards() {
    return {QStringLiteral("国家标准(GB)"), QStringLiteral("企业标准"), QStringLiteral("IEC 标准")};
}

QList<PrintVariableDefault> deliveredPrintVariables() {
    return {
        {QStringLiteral("公司名称"), QStringLiteral("澜川电线电缆有限公司")},
        {QStringLiteral("公司地址"), QString()},
        {QStringLiteral("公司电话"), QString()},
        {QStringLiteral("公司传真"), QString()},
        {QStringLiteral("开户银行"), QString()},
        {QStringLiteral("银行账号"), QString()},
        {QStringLiteral("公司税号"), QString()},
    };
}

QStringList deliveredHints() {
    return {
        QStringLiteral("欢迎使用澜川电缆销售管理系统(仓存版)！澜川(Orvel)科技祝您生意兴隆。"),
        QStringLiteral("想更改表格标题栏的文字吗？双击标题栏试试看..."),
        QStringLiteral("先在“原材价格”里维护铜、铝、PVC 等原材料的价格，产品的结构成本会随价格自动变化。"),
        QStringLiteral("给产品录入“消耗定额”后，报价时会自动算出结构成本和毛利率。"),
        QStringLiteral("报价单填写了合同号，就成为合同，送货时可以直接“引入”合同中的产品。"),
        QStringLiteral("单据窗口里按 F2 新建、F3 保存、F7 预览、F8 打印、F9 到搜索框。"),
        QStringLiteral("在单据表格中按回车键会跳到下一格，在最后一格按回车会自动增加一行。"),
        QStringLiteral("任何表格都可以导出到 Excel，点工具栏上的“导出EXCEL”按钮即可。"),
        QStringLiteral("搜索框里可以输入多个关键字，用空格分开，例如：YJV 95。"),
        QStringLiteral("打印模板可以自己修改：在打印预览中点“修改模板”，调整后保存即可。"),
        QStringLiteral("收款时填写送货单号或发票号，系统就能按送货单和发票统计应收款。"),
        QStringLiteral("存货不用手工记账：进仓单、出仓单保存后，存货查询会自动算出每个规格的结存。"),
        QStringLiteral("定期使用“系统 → 数据备份”备份数据，电脑出问题时可以用“数据还原”找回。"),
        QStringLiteral("在系统设置中可以修改单价和数量的小数位数、默认客户和打印单据上的公司资料。"),
        QStringLiteral("启用条码功能后，用扫描枪扫产品条码即可把产品加入单据。"),
        QStringLiteral("点一下状态栏，可以马上看到下一条小提示。"),
    };
}
