// The five document templates as the firm hands them out. Widths are template pixels (1/96
// inch); the printable width of A4 with 15 mm side margins is 678 pixels. Column numbers in
// `SUMPAGE(...) and `SUMALL(...) count the cells of the detail line (the "#RQ." line) from 1.
// Quantities and prices print in the masks a new home's 数量精度 and 单价精度 start with (both
// "0.00"), amounts in "0.00", so that a line reads 265.80 × 2.10 = 558.18 as on the screen.
#include "print/defaulttemplates.h"

namespace {

// Every form opens with the firm's letterhead and closes with its bank details and the page number.
const char* const kLetterhead = R"(
page paper=A4 orientation=portrait margins=15,12,15,12 font=宋体 size=10
row height=40 noborder
  cell * align=center size=20 bold text=`公司名称
row height=20 noborder size=9
  cell 52 align=right text=地址：
  cell 270 text=`公司地址
  cell 52 align=right text=电话：
  cell 120 text=`公司电话
  cell 52 align=right text=传真：
  cell * text=`公司传真
)";

const char* const kBankFooter = R"(
row height=22 noborder size=9
  cell 76 text=开户银行：
  cell 190 text=`开户银行
  cell 52 text=账号：
  cell 170 text=`银行账号
  cell 52 text=税号：
  cell * text=`公司税号
row height=24 noborder size=9
  cell * align=center text=`PAGENUM/
)";

// The line table of quotes and sale bills: titles, detail line, page sums, totals, memo.
const char* const kLineTable = R"(
row height=8 noborder
  cell * text=
row height=30 align=center bold back=EEEEEE
  cell 40 text=序号
  cell 90 text=产品名称
  cell 66 text=型号
  cell 84 text=规格
  cell 40 text=单位
  cell 58 text=数量
  cell 58 text=单价
  cell 84 text=金额
  cell 44 text=颜色
  cell 44 text=包装
  cell * text=备注
row height=32
  cell 40 align=center text=#RQ.行号
  cell 90 text=#RQ.产品名称
  cell 66 text=#RQ.型号
  cell 84 text=#RQ.规格
  cell 40 align=center text=#RQ.单位
  cell 58 align=right format=0.00 text=#RQ.数量
  cell 58 align=right format=0.00 text=#RQ.价格
  cell 84 align=right format=0.00 text=#RQ.金额
  cell 44 align=center text=#RQ.颜色
  cell 44 align=center text=#RQ.包装
  cell * text=#RQ.行备注
row height=30
  cell 320 align=center bold text=本页小计
  cell 58 align=right format=0.00 text=`SUMPAGE(6)
  cell 58 text=
  cell 84 align=right format=0.00 text=`SUMPAGE(8)
  cell * text=
row height=30
  cell 90 align=center bold text=合计(大写)
  cell 230 bold text=`大写
  cell 58 align=right bold format=0.00 text=`SUMALL(6)
  cell 58 text=
  cell 84 align=right bold format=0.00 text=`SUMALL(8)
  cell * text=
row height=30
  cell 74 align=center text=备　　注
  cell * text=`备注
)";

const char* const kQuote = R"(
row height=46 noborder
  cell * align=center size=18 bold text=报　价　单
row height=24 noborder
  cell 84 text=客户名称：
  cell 280 border=B text=`客户
  cell 24 text=
  cell 84 text=单　　号：
  cell * border=B text=`单号
row height=24 noborder
  cell 84 text=联系电话：
  cell 120 border=B text=`客户电话
  cell 52 align=right text=传真：
  cell 108 border=B text=`客户传真
  cell 24 text=
  cell 84 text=报价日期：
  cell * border=B text=`日期
row height=24 noborder
  cell 84 text=客户地址：
  cell 280 border=B text=`客户地址
  cell 24 text=
  cell 84 text=有效日期：
  cell * border=B text=`有效日期
%LINES%
row height=36 noborder
  cell 56 text=制单：
  cell 100 border=B text=`制单
  cell 20 text=
  cell 56 text=经手：
  cell 100 border=B text=`经手
  cell 20 text=
  cell 70 text=业务员：
  cell 100 border=B text=`业务员
  cell 20 text=
  cell 84 text=客户确认：
  cell * border=B text=
)";

const char* const kSale = R"(
row height=46 noborder
  cell * align=center size=18 bold text=销 售 单（送货单）
row height=24 noborder
  cell 84 text=客户名称：
  cell 280 border=B text=`客户
  cell 24 text=
  cell 84 text=单　　号：
  cell * border=B text=`单号
row height=24 noborder
  cell 84 text=联系电话：
  cell 120 border=B text=`客户电话
  cell 52 align=right text=传真：
  cell 108 border=B text=`客户传真
  cell 24 text=
  cell 84 text=日　　期：
  cell * border=B text=`日期
row height=24 noborder
  cell 84 text=送货地址：
  cell 280 border=B text=`送货地址
  cell 24 text=
  cell 84 text=合 同 号：
  cell * border=B text=`合同号
row height=24 noborder
  cell 84 text=客户地址：
  cell 280 border=B text=`客户地址
  cell 24 text=
  cell 84 text=发 票 号：
  cell * border=B text=`车牌
%LINES%
row height=36 noborder
  cell 56 text=制单：
  cell 90 border=B text=`制单
  cell 16 text=
  cell 56 text=经手：
  cell 90 border=B text=`经手
  cell 16 text=
  cell 70 text=业务员：
  cell 90 border=B text=`业务员
  cell 16 text=
  cell 96 text=收货人签字：
  cell * border=B text=
)";

const char* const kReceipt = R"(
row height=46 noborder
  cell * align=center size=18 bold text=收　款　单
row height=24 noborder
  cell 84 text=客户名称：
  cell 280 border=B text=`客户名称
  cell 24 text=
  cell 84 text=收款单号：
  cell * border=B text=`收款单号
row height=24 noborder
  cell 84 text=联系电话：
  cell 120 border=B text=`客户电话
  cell 52 align=right text=传真：
  cell 108 border=B text=`客户传真
  cell 24 text=
  cell 84 text=收款日期：
  cell * border=B text=`收款日期
row height=24 noborder
  cell 84 text=客户地址：
  cell 280 border=B text=`客户地址
  cell 24 text=
  cell 84 text=合 同 号：
  cell * border=B text=`合同号
row height=8 noborder
  cell * text=
row height=30 align=center bold back=EEEEEE
  cell 100 text=收款单号
  cell 80 text=日期
  cell 100 text=合同号
  cell 90 text=发票号
  cell 100 text=送货单号
  cell 100 text=金额
  cell * text=备注
row height=32
  cell 100 align=center text=#RQ.fbillno
  cell 80 align=center text=#RQ.fdate
  cell 100 text=#RQ.fcontractno
  cell 90 text=#RQ.FInvoiceNo
  cell 100 text=#RQ.foutstockno
  cell 100 align=right format=0.00 text=#RQ.famount
  cell * text=#RQ.fmemo
row height=30
  cell 470 align=center bold text=本页小计
  cell 100 align=right format=0.00 text=`SUMPAGE(6)
  cell * text=
row height=30
  cell 90 align=center bold text=合计(大写)
  cell 380 bold text=`大写
  cell 100 align=right bold format=0.00 text=`SUMALL(6)
  cell * text=
row height=30
  cell 74 align=center text=备　　注
  cell * text=`备注
row height=36 noborder
  cell 56 text=制单：
  cell 90 border=B text=`制单
  cell 16 text=
  cell 56 text=经手：
  cell 90 border=B text=`经手
  cell 16 text=
  cell 70 text=业务员：
  cell 90 border=B text=`业务员
  cell 16 text=
  cell 96 text=付款人签字：
  cell * border=B text=
)";

// In-stock and out-stock bills share their layout; only the title and the signatures differ.
const char* const kStock = R"(
row height=46 noborder
  cell * align=center size=18 bold text=%TITLE%
row height=24 noborder
  cell 84 text=仓　　库：
  cell 280 border=B text=`仓库
  cell 24 text=
  cell 84 text=单　　号：
  cell * border=B text=`单号
row height=24 noborder
  cell 84 text=部　　门：
  cell 280 border=B text=`部门
  cell 24 text=
  cell 84 text=日　　期：
  cell * border=B text=`日期
row height=8 noborder
  cell * text=
row height=30 align=center bold back=EEEEEE
  cell 40 text=序号
  cell 52 text=编码
  cell 80 text=产品名称
  cell 60 text=型号
  cell 84 text=规格
  cell 40 text=单位
  cell 56 text=数量
  cell 54 text=单价
  cell 84 text=金额
  cell 40 text=盘号
  cell 40 text=仓位
  cell * text=备注
row height=34
  cell 40 align=center text=#RQ.行号
  cell 52 text=#RQ.编码
  cell 80 text=#RQ.产品名称
  cell 60 text=#RQ.型号
  cell 84 text=#RQ.规格
  cell 40 align=center text=#RQ.单位
  cell 56 align=right format=0.00 text=#RQ.数量
  cell 54 align=right format=0.00 text=#RQ.价格
  cell 84 align=right format=0.00 text=#RQ.金额
  cell 40 align=center text=#RQ.盘号
  cell 40 align=center text=#RQ.仓位
  cell * text=#RQ.行备注
row height=30
  cell 356 align=center bold text=本页小计
  cell 56 align=right format=0.00 text=`SUMPAGE(7)
  cell 54 text=
  cell 84 align=right format=0.00 text=`SUMPAGE(9)
  cell * text=
row height=30
  cell 90 align=center bold text=合计(大写)
  cell 266 bold text=`大写
  cell 56 align=right bold format=0.00 text=`SUMALL(7)
  cell 54 text=
  cell 84 align=right bold format=0.00 text=`SUMALL(9)
  cell * text=
row height=30
  cell 74 align=center text=备　　注
  cell * text=`备注
row height=36 noborder
  cell 56 text=制单：
  cell 110 border=B text=`制单
  cell 20 text=
  cell 56 text=经手：
  cell 110 border=B text=`经手
  cell 20 text=
  cell 100 text=%SIGN%
  cell * border=B text=
)";

// A whole form: letterhead, the form's own body (with the line table where it says %LINES%), footer.
QString form(const char* body) {
    const QString own = QString::fromUtf8(body).replace(QStringLiteral("%LINES%"), QString::fromUtf8(kLineTable));
    return QString::fromUtf8(kLetterhead) + own + QString::fromUtf8(kBankFooter);
}

QString stockTemplate(const char* title, const char* sign) {
    return form(kStock).replace(QStringLiteral("%TITLE%"), QString::fromUtf8(title))
        .replace(QStringLiteral("%SIGN%"), QString::fromUtf8(sign));
}

}  // namespace

QStringList DefaultTemplateNames() {
    return {QStringLiteral("报价单.ept"), QStringLiteral("销售单.ept"), QStringLiteral("收款单.ept"),
            QStringLiteral("进仓单.ept"), QStringLiteral("出仓单.ept")};
}

QString DefaultTemplateDescription(const QString& name) {
    if (name == QStringLiteral("报价单.ept")) return form(kQuote);
    if (name == QStringLiteral("销售单.ept")) return form(kSale);
    if (name == QStringLiteral("收款单.ept")) return form(kReceipt);
    if (name == QStringLiteral("进仓单.ept")) return stockTemplate("产 品 进 仓 单", "验收人签字：");
    if (name == QStringLiteral("出仓单.ept")) return stockTemplate("产 品 出 仓 单", "领货人签字：");
    return QString();
}
