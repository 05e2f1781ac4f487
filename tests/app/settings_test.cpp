#include "app/syssettings.h"
#include "app/ui/frmsyssetting.h"
#include "common/billno.h"
#include "support/testhome.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

class SettingsTest : public HomeTest {
protected:
    QString stored(const QString& name) {
        return data().GetFieldText("pisysparameter", "fparameter", "where fname=?", {name});
    }
};

TEST_F(SettingsTest, MasksForDecimals) {
    EXPECT_EQ(MaskForDecimals(0), "0");
    EXPECT_EQ(MaskForDecimals(3), "0.000");
    EXPECT_EQ(MaskForDecimals(9), "0.000000000");
}

TEST_F(SettingsTest, WindowShowsAndSavesEverySetting) {
    data().exec("update pisysparameter set fparameter='7' where fname='名称型号规格'"); // none of the choices
    LoadParameters(data(), paras());
    TFRMSYSSETTING w(data(), paras());
    w.show();
    EXPECT_EQ(w.edpriceround->value(), 2);
    EXPECT_TRUE(w.rbxg1->isChecked()) << "an unknown stored value leaves the built-in choice";
    EXPECT_TRUE(w.rbbomsj->isChecked());
    EXPECT_TRUE(w.cbIfPrintSpace->isChecked());
    EXPECT_TRUE(w.cbautoskpreview->isChecked());
    EXPECT_EQ(w.cbautoskpreview->text(), QStringLiteral("自动收款前显示分配明细"));
    EXPECT_EQ(w.edusername->text(), QStringLiteral("管理员"));
    EXPECT_EQ(w.ldateformathint->text(), QStringLiteral("现在日期格式为yyyy-MM-dd"));

    w.edpriceround->setValue(0);
    w.edqtyround->setValue(9);
    w.edtiaomaqty->setValue(8);
    w.cbtiaomastart->setChecked(true);
    w.eddefaultcs->setText("  O'Neil 电缆厂 ");
    w.cbshowdaxie->setChecked(false);
    w.rbxsd->setChecked(true);
    w.rballowrepeat->setChecked(true);
    w.rbxg3->setChecked(true);
    w.rbnosavehint->setChecked(true);
    w.rbzeroprice_no->setChecked(true);
    w.rbautogetgrcb_no->setChecked(true);
    w.rbbomgb->setChecked(true);
    w.cbIfPrintSpace->setChecked(false);
    w.cbautoskpreview->setChecked(false);
    w.btnsave->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);

    const QList<QPair<const char*, const char*>> expected = {
        {"单价精度", "0"},        {"数量精度", "0.000000000"}, {"条形码最短长度", "8"},    {"启用条码功能", "1"},
        {"默认客户", "O'Neil 电缆厂"}, {"显示大写", "0"},         {"销售单列取数来自", "2"}, {"产品重复处理方式", "2"},
        {"名称型号规格", "3"},    {"保存成功是否提示", "0"},   {"送货单自动填写个人成本", "0"},
        {"报价单自动取个人成本价", "0"}, {"国标还是实际消耗", "1"}, {"是否空表格补齐", "0"},
        {"自动收款前显示分配明细", "0"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(stored(QString::fromUtf8(name)), QString::fromUtf8(value)) << name;
    EXPECT_EQ(paras().PricePrecision, "0");
    EXPECT_EQ(paras().DefaultCustomer, QStringLiteral("O'Neil 电缆厂"));
    EXPECT_EQ(paras().SaleBillColumnSource, "2");
    EXPECT_EQ(paras().AutoCollectPreview, "0");
    const TSysParas inMemory = paras();
    LoadParameters(data(), paras());
    EXPECT_EQ(paras().NameModelSpecMode, inMemory.NameModelSpecMode);
}

TEST_F(SettingsTest, FirmTextsForPrinting) {
    TFRMSYSSETTING w(data(), paras());
    w.show();
    ASSERT_GE(w.gridprintpara->rowCount(), 7);
    EXPECT_EQ(w.gridprintpara->item(0, 0)->text(), QStringLiteral("公司名称"));
    w.gridprintpara->item(0, 1)->setText(QStringLiteral(" 华南电缆贸易有限公司 "));
    w.gridprintpara->item(1, 1)->setText(QStringLiteral("广州市 \"天河\" 路 1 号"));
    w.btnsave->click();
    EXPECT_EQ(data().GetFieldText("cqprintpara", "FValue", "where FName='公司名称'"), QStringLiteral("华南电缆贸易有限公司"));
    EXPECT_EQ(data().GetFieldText("cqprintpara", "FValue", "where FName='公司地址'"), QStringLiteral("广州市 \"天河\" 路 1 号"));
}

TEST_F(SettingsTest, EmptyPrecisionBoxSavesNothing) {
    const QString before = DumpDatabase(data());
    TFRMSYSSETTING w(data(), paras());
    w.show();
    w.eddefaultcs->setText("new");
    w.edpriceround->clear();
    w.btnsave->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请输入【单价列的小数位数】（0 到 9）。"));
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(DumpDatabase(data()), before);
    EXPECT_EQ(paras().DefaultCustomer, "");
}

TEST_F(SettingsTest, PasswordPage) {
    TFRMSYSSETTING w(data(), paras());
    w.show();
    w.foldpw->setText("wrong");
    w.sbmodiftpassword->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("原密码有误，请正确输入原来的密码。"));
    w.foldpw->clear();
    w.fnewpw1->setText("abc");
    w.fnewpw2->setText("abc");
    w.edusername->setText("李四");
    w.sbmodiftpassword->click();
    EXPECT_EQ(w.lHINT->text(), QStringLiteral("更改【用户和密码】成功"));
    EXPECT_EQ(paras().LoginUserName, QStringLiteral("李四"));
}

TEST_F(SettingsTest, ClearingActionsAskFirst) {
    data().exec("insert into picuslink(FParentID,FName)values(0,'类'),(1,'甲')");
    data().exec("insert into cqmaterial(FParentID,FName)values(0,'铜材')");
    data().exec("insert into cqconsume(FModelID,FEntryID,FMaterialID)values(1,1,1)");
    data().exec("update pisysparameter set fparameter='57' where fname like '单据编号%'");
    TFRMSYSSETTING w(data(), paras());
    w.show();
    messages.answers = {false};
    w.clearButton("b2")->click();
    EXPECT_EQ(data().GetCount("picuslink", "FItemID"), 2) << "No deletes nothing";
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("确实要清空客户列表吗？")));
    messages.answers = {true, true, true};
    w.clearButton("b2")->click();
    EXPECT_EQ(data().GetCount("picuslink", "FItemID"), 0);
    EXPECT_TRUE(w.clearButton("b2")->isEnabled());
    w.clearButton("b6")->click();
    EXPECT_EQ(data().GetCount("cqmaterial", "FItemID") + data().GetCount("cqconsume", "FModelID"), 0);
    w.clearButton("b5")->click();
    EXPECT_EQ(NextBillNo("单据编号"), "XS0001");
    EXPECT_EQ(NextBillNo("单据编号(出仓)"), "CC0001");
    EXPECT_EQ(ClearActions().size(), 10);
}

TEST_F(SettingsTest, DateFormatButton) {
    data().exec("update pisysparameter set fparameter='dd/MM/yyyy' where fname='日期格式'");
    LoadParameters(data(), paras());
    TFRMSYSSETTING w(data(), paras());
    w.show();
    EXPECT_EQ(w.ldateformathint->text(), QStringLiteral("现在日期格式为dd/MM/yyyy"));
    EXPECT_TRUE(w.eddateformat->isReadOnly());
    w.btnsyssetdate->click();
    EXPECT_EQ(w.ldateformathint->text(), QStringLiteral("现在日期格式为yyyy-MM-dd"));
    EXPECT_EQ(stored("日期格式"), "yyyy-MM-dd");
    EXPECT_EQ(paras().DateFormat, "yyyy-MM-dd");
}

} // namespace

namespace {
// The page "数据库" tells which database the program uses; it cannot be edited there.
TEST_F(SettingsTest, DatabasePageShowsTheDatabaseInUse) {
    TFRMSYSSETTING w(data(), paras());
    w.show();
    const int page = w.pc->indexOf(w.findChild<QWidget*>("tsdatabase"));
    ASSERT_GE(page, 0);
    EXPECT_EQ(w.pc->tabText(page), QStringLiteral("数据库"));
    EXPECT_TRUE(w.eddbengine->isReadOnly());
    EXPECT_TRUE(w.eddblocation->isReadOnly());
    EXPECT_TRUE(w.eddbengine->text().startsWith(QStringLiteral("SQLite")));
    EXPECT_EQ(w.eddblocation->text(), data().databaseFile());
    ASSERT_EQ(w.lvworkstations->count(), 1);
    EXPECT_TRUE(w.lvworkstations->item(0)->text().contains(QStringLiteral("只有这台电脑")));
}
} // namespace

namespace {
// 数据校验 says so when the derived figures equal their recount; otherwise it lists the
// differences and mends them only when the clerk agrees. Clearing the stock clears its balances.
TEST_F(SettingsTest, DataCheckButtonReportsAndMendsOnlyWhenAsked) {
    data().exec("insert into cqstockbill(FInterID,FEntryID,ftype,fxinghao,fguige,fqty,famount)values(1,1,1,'YJV','3*95',10,100)");
    TFRMSYSSETTING w(data(), paras());
    w.show();
    w.btndatacheck->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据一致"));

    data().exec("update cqstockbal set fqty=7");
    messages.answers = {false};
    w.btndatacheck->click();
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("发现 1 处数据不一致：\n库存余额（型号 YJV，规格 3*95）")))
        << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().endsWith(QStringLiteral("是否按单据重算，修正以上数据？")));
    EXPECT_EQ(data().scalar("select fqty from cqstockbal").toDouble(), 7);
    messages.answers = {true};
    w.btndatacheck->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("已按单据重算，全部修正。"));
    EXPECT_EQ(data().scalar("select fqty from cqstockbal").toDouble(), 10);

    messages.answers = {true};
    w.clearButton("b10")->click();
    EXPECT_EQ(data().GetCount("cqstockbal", "fqty"), 0);
}
} // namespace
