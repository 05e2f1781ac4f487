/*
 * Runs the system settings dialog, which has five tabs: parameters, login and password, data
 * clearing with print and date options, print texts, and database information. The constructor
 * builds each tab through a build* helper and adds the save and close buttons. Every time the
 * dialog is shown, showEvent reloads all controls from LoadSysSettings, m_paras, the database
 * overview and LoadPrintParameters. btnsaveClick reads the controls back through controls(),
 * stores them with SaveSysSettings and SavePrintParameters, then accepts. The radio rows map to
 * string codes in both showEvent and controls(), so the two must stay in step. The password,
 * clear, date format and data check buttons act at once, independent of saving.
 */
#include "app/ui/frmsyssetting.h"

#include "app/password.h"
#include "app/syssettings.h"
#include "common/messages.h"
#include "data/datacheck.h"
#include "data/frmdata.h"
#include "data/sysparas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A single-digit box (0 to 9), used for decimal places and for the barcode minimum length.
QSpinBox* digitBox(const char* name) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 9);
    s->setFixedWidth(60);
    return s;
}

QRadioButton* radio(const char* name, const QString& text) {
    auto* r = new QRadioButton(text);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

// A row of choices; the first is checked as the window is built.
QWidget* choices(QObject* owner, std::initializer_list<QRadioButton*> buttons) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // The group is parented to the dialog, not to the row widget, so the buttons in this row
    // exclude one another but not other rows.
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* b : buttons) {
        group->addButton(b);
        h->addWidget(b);
    }
    // The stretch keeps the choices packed at the left edge of the form row.
    h->addStretch(1);
    (*buttons.begin())->setChecked(true);
    return w;
}

QLineEdit* passwordEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// Uses the box's text rather than value(), so a box emptied by showEvent yields an empty string
// instead of a number. This lets an unset value reach SaveSysSettings as empty.
QString digitsOf(const QSpinBox* box) { return box->cleanText().trimmed(); }
} // namespace

TFRMSYSSETTING::TFRMSYSSETTING(TfrmData& data, TSysParas& paras, QWidget* parent)
    : QDialog(parent), m_data(data), m_paras(paras) {
    setObjectName(QStringLiteral("FRMSYSSETTING"));
    setWindowTitle(QStringLiteral("系统设置"));
    // Removes the context help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    pc = new QTabWidget;
    pc->setObjectName(QStringLiteral("pc"));
    pc->setDocumentMode(true);
    // The parameters tab is index 0, the tab that showEvent and a failed save switch back to.
    pc->addTab(buildParameters(), QStringLiteral("系统参数"));
    pc->addTab(buildLogin(), QStringLiteral("登录项"));
    pc->addTab(buildReset(), QStringLiteral("初始化"));
    pc->addTab(buildPrintTexts(), QStringLiteral("打印资料"));
    pc->addTab(buildDatabase(), QStringLiteral("数据库"));

    lHINT = new QLabel;
    lHINT->setObjectName(QStringLiteral("lHINT"));
    lHINT->setStyleSheet(QStringLiteral("color:#d00000;"));
    btnsave = new QPushButton(QStringLiteral("确定(&Y)"));
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnclose = new QPushButton(QStringLiteral("退出(&C)"));
    btnclose->setObjectName(QStringLiteral("btnclose"));
    // Turning off auto-default stops Enter in an edit field from pressing save or close.
    btnsave->setAutoDefault(false);
    btnclose->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lHINT, 1);
    bottom->addWidget(btnsave);
    bottom->addWidget(btnclose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pc);
    layout->addLayout(bottom);

    // Save runs through Guarded like the other action buttons. Close is a plain reject, so closing
    // writes nothing.
    connect(btnsave, &QPushButton::clicked, this, Guarded([this] { btnsaveClick(); }));
    connect(btnclose, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds the parameters tab. Its fields are only created and laid out here; their values come from
// showEvent.
QWidget* TFRMSYSSETTING::buildParameters() {
    tssyspara = new QWidget;
    tssyspara->setObjectName(QStringLiteral("tssyspara"));
    edqtyround = digitBox("edqtyround");
    edpriceround = digitBox("edpriceround");
    edtiaomaqty = digitBox("edtiaomaqty");
    cbtiaomastart = new QCheckBox(QStringLiteral("启用条码功能"));
    cbtiaomastart->setObjectName(QStringLiteral("cbtiaomastart"));
    eddefaultcs = new QLineEdit;
    eddefaultcs->setObjectName(QStringLiteral("eddefaultcs"));
    cbshowdaxie = new QCheckBox(QStringLiteral("是否显示大写金额"));
    cbshowdaxie->setObjectName(QStringLiteral("cbshowdaxie"));
    rbcpk = radio("rbcpk", QStringLiteral("产品库"));
    rbxsd = radio("rbxsd", QStringLiteral("销售单"));
    rbnorepeat = radio("rbnorepeat", QStringLiteral("不允许重复"));
    rballowrepeat = radio("rballowrepeat", QStringLiteral("提示,但允许重复"));
    rbxg1 = radio("rbxg1", QStringLiteral("型号规格必录其一"));
    rbxg2 = radio("rbxg2", QStringLiteral("型号规格必录"));
    rbxg3 = radio("rbxg3", QStringLiteral("名称型号规格必录其一"));
    rbsavehint = radio("rbsavehint", QStringLiteral("提示"));
    rbnosavehint = radio("rbnosavehint", QStringLiteral("不提示"));
    rbzeroprice_yes = radio("rbzeroprice_yes", QStringLiteral("是"));
    rbzeroprice_no = radio("rbzeroprice_no", QStringLiteral("否"));
    rbautogetgrcb_yes = radio("rbautogetgrcb_yes", QStringLiteral("是"));
    rbautogetgrcb_no = radio("rbautogetgrcb_no", QStringLiteral("否"));
    rbbomgb = radio("rbbomgb", QStringLiteral("国标"));
    rbbomsj = radio("rbbomsj", QStringLiteral("实际"));
    cbautoskpreview = new QCheckBox(QStringLiteral("自动收款前显示分配明细"));
    cbautoskpreview->setObjectName(QStringLiteral("cbautoskpreview"));

    // The quantity and price decimal boxes share one form row.
    auto* precision = new QWidget;
    auto* ph = new QHBoxLayout(precision);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->addWidget(edqtyround);
    ph->addSpacing(16);
    ph->addWidget(new QLabel(QStringLiteral("单价列的小数位数:")));
    ph->addWidget(edpriceround);
    ph->addStretch(1);
    // The barcode length box and the barcode switch share one form row.
    auto* barcode = new QWidget;
    auto* bh = new QHBoxLayout(barcode);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->addWidget(edtiaomaqty);
    bh->addSpacing(16);
    bh->addWidget(cbtiaomastart);
    bh->addStretch(1);

    auto* form = new QFormLayout(tssyspara);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("送货单中，数量列的小数位数:"), precision);
    form->addRow(QStringLiteral("条形码：条形码的最小位数:"), barcode);
    form->addRow(QStringLiteral("开销售单时，默认的客户名称:"), eddefaultcs);
    form->addRow(QStringLiteral("销售单界面是否显示大写金额:"), cbshowdaxie);
    // choices() checks the first button of each row while building, and showEvent then checks the
    // stored choice.
    form->addRow(QStringLiteral("录入单据时,产品名称、型号、规格列取数来源于:"), choices(this, {rbcpk, rbxsd}));
    form->addRow(QStringLiteral("产品库中,[型号+规格]重复时的处理方式:"), choices(this, {rbnorepeat, rballowrepeat}));
    form->addRow(QStringLiteral("保存时,名称型号规格录入选项:"), choices(this, {rbxg1, rbxg2, rbxg3}));
    form->addRow(QStringLiteral("单据保存成功时，提示方式:"), choices(this, {rbsavehint, rbnosavehint}));
    form->addRow(QStringLiteral("送货单保存时，如个人成本为零，则取单价列值:"), choices(this, {rbzeroprice_yes, rbzeroprice_no}));
    form->addRow(QStringLiteral("报价单录入产品时，自动取最近一次的个人成本价:"),
                 choices(this, {rbautogetgrcb_yes, rbautogetgrcb_no}));
    form->addRow(QStringLiteral("报价单计算结构成本时，使用国标消耗还是实际消耗:"), choices(this, {rbbomgb, rbbomsj}));
    form->addRow(QStringLiteral("销售收款中，自动收款时:"), cbautoskpreview);
    return tssyspara;
}

// Builds the login tab. The Apply button changes the password at once, separately from the
// dialog's save.
QWidget* TFRMSYSSETTING::buildLogin() {
    tslogin = new QWidget;
    tslogin->setObjectName(QStringLiteral("tslogin"));
    edusername = new QLineEdit;
    edusername->setObjectName(QStringLiteral("edusername"));
    foldpw = passwordEdit("foldpw");
    fnewpw1 = passwordEdit("fnewpw1");
    fnewpw2 = passwordEdit("fnewpw2");
    sbmodiftpassword = new QPushButton(QStringLiteral("应用(&A)"));
    sbmodiftpassword->setObjectName(QStringLiteral("sbmodiftpassword"));
    sbmodiftpassword->setAutoDefault(false);

    auto* group = new QGroupBox(QStringLiteral("更改密码"));
    auto* g = new QFormLayout(group);
    g->addRow(QStringLiteral("原密码:"), foldpw);
    g->addRow(QStringLiteral("新密码:"), fnewpw1);
    g->addRow(QStringLiteral("重输入:"), fnewpw2);

    auto* v = new QVBoxLayout(tslogin);
    auto* user = new QFormLayout;
    user->addRow(QStringLiteral("用户:"), edusername);
    v->addLayout(user);
    v->addWidget(group);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(sbmodiftpassword);
    v->addLayout(h);
    v->addStretch(1);
    connect(sbmodiftpassword, &QPushButton::clicked, this, Guarded([this] { sbmodiftpasswordClick(); }));
    return tslogin;
}

// Builds the initialisation tab: a grid of clear buttons, then the padding and date format
// settings.
QWidget* TFRMSYSSETTING::buildReset() {
    tschushihua = new QWidget;
    tschushihua->setObjectName(QStringLiteral("tschushihua"));
    auto* grid = new QGridLayout;
    int i = 0;
    // Each ClearActions entry supplies the caption, the object name that clearButton looks up, the
    // confirmation question and the action.
    for (const ClearActionInfo& info : ClearActions()) {
        auto* b = new QPushButton(QString::fromUtf8(info.caption));
        b->setObjectName(QString::fromLatin1(info.button));
        b->setAutoDefault(false);
        // Buttons go two per row: i 0 lands at (0,0), i 1 at (0,1), i 2 at (1,0).
        grid->addWidget(b, i / 2, i % 2);
        ++i;
        // Copied into locals so the lambda captures values rather than the loop's reference to
        // info.
        const ClearAction action = info.action;
        const QString question = QString::fromUtf8(info.question);
        connect(b, &QPushButton::clicked, this, [this, b, action, question] {
            // Nothing is cleared unless the user confirms the question for this entry.
            if (!Messages().question(question)) return;
            // The button is disabled while RunClearAction runs and re-enabled once RunGuarded
            // returns.
            b->setEnabled(false);
            RunGuarded([&] { RunClearAction(m_data, action); });
            b->setEnabled(true);
        });
    }
    auto* warning = new QLabel(QStringLiteral("==以上操作不可逆，被清除后的数据不可恢复==\n"
                                              "==删除前，请再次确认是否有必要删除==\n"
                                              "==请谨慎进行以上操作=="));
    warning->setStyleSheet(QStringLiteral("color:#d00000;"));
    warning->setAlignment(Qt::AlignCenter);

    cbIfPrintSpace = new QCheckBox(QStringLiteral("是否空表格补齐"));
    cbIfPrintSpace->setObjectName(QStringLiteral("cbIfPrintSpace"));
    auto* print = new QHBoxLayout;
    print->addWidget(new QLabel(QStringLiteral("打印时,未满页时是否空表格补齐:")));
    print->addWidget(cbIfPrintSpace);
    print->addStretch(1);

    // The field is read-only and starts with this pattern, so btnsyssetdateClick passes this text
    // to SetDateFormat.
    eddateformat = new QLineEdit(QStringLiteral("yyyy-MM-dd"));
    eddateformat->setObjectName(QStringLiteral("eddateformat"));
    eddateformat->setReadOnly(true);
    eddateformat->setFixedWidth(110);
    btnsyssetdate = new QPushButton(QStringLiteral("设置系统日期格式"));
    btnsyssetdate->setObjectName(QStringLiteral("btnsyssetdate"));
    btnsyssetdate->setAutoDefault(false);
    ldateformathint = new QLabel;
    ldateformathint->setObjectName(QStringLiteral("ldateformathint"));
    auto* date = new QHBoxLayout;
    date->addWidget(eddateformat);
    date->addWidget(btnsyssetdate);
    date->addWidget(ldateformathint, 1);
    connect(btnsyssetdate, &QPushButton::clicked, this, Guarded([this] { btnsyssetdateClick(); }));

    auto* v = new QVBoxLayout(tschushihua);
    v->addLayout(grid);
    v->addWidget(warning);
    v->addSpacing(8);
    v->addLayout(print);
    v->addLayout(date);
    v->addStretch(1);
    return tschushihua;
}

// Builds the print texts tab. Rows are filled by showEvent and read back by btnsaveClick.
QWidget* TFRMSYSSETTING::buildPrintTexts() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsprintpara"));
    gridprintpara = new QTableWidget(0, 2);
    gridprintpara->setObjectName(QStringLiteral("gridprintpara"));
    gridprintpara->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("内容")});
    // The value column takes the spare width, and the name column stays 110 pixels wide.
    gridprintpara->horizontalHeader()->setStretchLastSection(true);
    gridprintpara->setColumnWidth(0, 110);
    gridprintpara->verticalHeader()->setDefaultSectionSize(24);
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("打印单据时，公司名称、地址、电话、开户银行等取自这里（点“确定”保存）：")));
    v->addWidget(gridprintpara, 1);
    return page;
}

// Builds the database tab. Its engine and location fields are information only; showDatabase fills
// them.
QWidget* TFRMSYSSETTING::buildDatabase() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsdatabase"));
    eddbengine = new QLineEdit;
    eddbengine->setObjectName(QStringLiteral("eddbengine"));
    eddblocation = new QLineEdit;
    eddblocation->setObjectName(QStringLiteral("eddblocation"));
    for (QLineEdit* e : {eddbengine, eddblocation}) e->setReadOnly(true);
    lvworkstations = new QListWidget;
    lvworkstations->setObjectName(QStringLiteral("lvworkstations"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("数据库类型:"), eddbengine);
    form->addRow(QStringLiteral("数据库位置:"), eddblocation);
    auto* v = new QVBoxLayout(page);
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("同时连接这个数据库的其他电脑（工作站）：")));
    v->addWidget(lvworkstations, 1);
    v->addWidget(new QLabel(QStringLiteral("更换数据库：在命令行运行 cosale connect postgresql://用户@服务器/数据库，"
                                           "或 cosale connect --sqlite 改回本机数据库。")));
    btndatacheck = new QPushButton(QStringLiteral("数据校验"));
    btndatacheck->setObjectName(QStringLiteral("btndatacheck"));
    btndatacheck->setAutoDefault(false);
    auto* check = new QHBoxLayout;
    check->addWidget(btndatacheck);
    check->addWidget(new QLabel(QStringLiteral("核对库存余额和已送货、已出仓数量与单据重算的结果")), 1);
    v->addLayout(check);
    connect(btndatacheck, &QPushButton::clicked, this, Guarded([this] { btndatacheckClick(); }));
    return page;
}

// Fills the database tab from ReadDatabaseOverview. The list shows one of three cases: a local
// file used by this computer only, a shared database with no other computers connected, or the
// names of the other computers.
void TFRMSYSSETTING::showDatabase() {
    const DatabaseOverview o = ReadDatabaseOverview(m_data);
    eddbengine->setText(o.shared ? o.engine + QStringLiteral("（多台电脑共用）") : o.engine + QStringLiteral("（本机单独使用）"));
    eddblocation->setText(o.location);
    // Moves the cursor to the start so a long location shows its beginning.
    eddblocation->setCursorPosition(0);
    lvworkstations->clear();
    if (!o.shared)
        lvworkstations->addItem(QStringLiteral("（本机数据库文件，只有这台电脑使用）"));
    else if (o.others.isEmpty())
        lvworkstations->addItem(QStringLiteral("（现在没有其他电脑连接）"));
    else
        lvworkstations->addItems(o.others);
}

// If CheckData finds no difference, it only reports. Otherwise it shows up to report(30) of the
// findings and asks before MendData recalculates from the bills.
void TFRMSYSSETTING::btndatacheckClick() {
    const DataCheckResult found = CheckData(m_data);
    if (found.consistent()) return Messages().information(found.report());
    if (!Messages().question(found.report(30) + QStringLiteral("\n\n是否按单据重算，修正以上数据？"))) return;
    MendData(m_data);
    Messages().information(QStringLiteral("已按单据重算，全部修正。"));
}

// Finds a clear button by the object name taken from ClearActions.
QPushButton* TFRMSYSSETTING::clearButton(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// Runs on every showing, so edits left from an earlier cancelled opening are replaced by the
// stored values.
void TFRMSYSSETTING::showEvent(QShowEvent* event) {
    pc->setCurrentIndex(0);
    const SysSettings s = LoadSysSettings(m_paras);
    eddefaultcs->setText(s.defaultCustomer);
    edusername->setText(m_paras.LoginUserName);
    // An empty stored value leaves the box blank. Other text goes through toInt, which gives 0 for
    // non-numeric text.
    const auto setDigit = [](QSpinBox* box, const QString& text) {
        if (text.isEmpty()) box->clear();
        else box->setValue(text.toInt());
    };
    setDigit(edqtyround, s.qtyDecimals);
    setDigit(edpriceround, s.priceDecimals);
    // The barcode length is loaded only if it is exactly one digit character. For example "5"
    // loads, while "12" or "x" leave the box blank.
    setDigit(edtiaomaqty, s.barcodeMinLength.size() == 1 && s.barcodeMinLength.at(0).isDigit() ? s.barcodeMinLength : QString());
    cbtiaomastart->setChecked(s.barcodeEnabled);
    cbshowdaxie->setChecked(s.showCapitals);
    cbIfPrintSpace->setChecked(s.padEmptyRows);
    cbautoskpreview->setChecked(s.autoCollectPreview);
    (s.columnSource == "2" ? rbxsd : rbcpk)->setChecked(true);
    (s.duplicateMode == "2" ? rballowrepeat : rbnorepeat)->setChecked(true);
    (s.nameModelSpec == "3" ? rbxg3 : s.nameModelSpec == "2" ? rbxg2 : rbxg1)->setChecked(true);
    (s.promptOnSave == "0" ? rbnosavehint : rbsavehint)->setChecked(true);
    (s.fillPersonalCost == "0" ? rbzeroprice_no : rbzeroprice_yes)->setChecked(true);
    (s.takePersonalCost == "0" ? rbautogetgrcb_no : rbautogetgrcb_yes)->setChecked(true);
    (s.consumptionBasis == "2" ? rbbomsj : rbbomgb)->setChecked(true);
    // Shows the date format now in use, taken from m_paras.
    ldateformathint->setText(QStringLiteral("现在日期格式为") + DateFormatOf(m_paras));
    showDatabase();
    // One row per print parameter. The row count is reset, so rows from an earlier showing do not
    // remain.
    const QList<PrintParameter> texts = LoadPrintParameters(m_data);
    gridprintpara->setRowCount(int(texts.size()));
    for (int r = 0; r < texts.size(); ++r) {
        auto* name = new QTableWidgetItem(texts[r].name);
        // The name cell can be neither edited nor selected. Its UserRole carries the item id that
        // btnsaveClick writes back.
        name->setFlags(Qt::ItemIsEnabled);
        name->setData(Qt::UserRole, texts[r].itemId);
        gridprintpara->setItem(r, 0, name);
        // Only the value column is editable.
        gridprintpara->setItem(r, 1, new QTableWidgetItem(texts[r].value));
    }
    // The base handler runs after every control has been filled.
    QDialog::showEvent(event);
}

// The inverse of the mapping in showEvent. For example, with rbxg2 checked nameModelSpec becomes
// "2", and with neither rbxg3 nor rbxg2 checked it becomes "1".
SysSettings TFRMSYSSETTING::controls() const {
    SysSettings s;
    s.qtyDecimals = digitsOf(edqtyround);
    s.priceDecimals = digitsOf(edpriceround);
    s.barcodeMinLength = digitsOf(edtiaomaqty);
    s.barcodeEnabled = cbtiaomastart->isChecked();
    s.defaultCustomer = eddefaultcs->text();
    s.showCapitals = cbshowdaxie->isChecked();
    s.columnSource = rbxsd->isChecked() ? "2" : "1";
    s.duplicateMode = rballowrepeat->isChecked() ? "2" : "1";
    s.nameModelSpec = rbxg3->isChecked() ? "3" : rbxg2->isChecked() ? "2" : "1";
    s.promptOnSave = rbnosavehint->isChecked() ? "0" : "1";
    s.fillPersonalCost = rbzeroprice_no->isChecked() ? "0" : "1";
    s.takePersonalCost = rbautogetgrcb_no->isChecked() ? "0" : "1";
    s.consumptionBasis = rbbomsj->isChecked() ? "2" : "1";
    s.padEmptyRows = cbIfPrintSpace->isChecked();
    s.autoCollectPreview = cbautoskpreview->isChecked();
    return s;
}

void TFRMSYSSETTING::btnsaveClick() {
    // A text still being typed in the print texts is committed by moving the current cell.
    gridprintpara->setCurrentItem(nullptr);
    // When SaveSysSettings returns a message, the print texts are not saved and the dialog stays
    // open on the parameters tab.
    const SettingsCheck result = SaveSysSettings(m_data, m_paras, controls());
    if (!result.message.isEmpty()) {
        pc->setCurrentIndex(0);
        Messages().error(result.message);
        // QtyDecimals focuses the quantity box, PriceDecimals the price box, and any other field
        // the barcode length box.
        QSpinBox* box = result.field == SettingsCheck::QtyDecimals     ? edqtyround
                        : result.field == SettingsCheck::PriceDecimals ? edpriceround
                                                                        : edtiaomaqty;
        box->setFocus();
        return;
    }
    QList<PrintParameter> texts;
    // Rows are saved in grid order with the id from column 0. A missing value cell saves as an
    // empty string.
    for (int r = 0; r < gridprintpara->rowCount(); ++r)
        texts << PrintParameter{gridprintpara->item(r, 0)->data(Qt::UserRole).toInt(), gridprintpara->item(r, 0)->text(),
                                gridprintpara->item(r, 1) ? gridprintpara->item(r, 1)->text() : QString()};
    SavePrintParameters(m_data, texts);
    accept();
}

// Success or failure comes from ChangePassword. The dialog stays open either way, and a success
// message goes to the red hint label.
void TFRMSYSSETTING::sbmodiftpasswordClick() {
    const PasswordChange r =
        ChangePassword(m_data, m_paras, edusername->text(), foldpw->text(), fnewpw1->text(), fnewpw2->text());
    if (!r.ok) {
        Messages().error(r.message);
        // UserName focuses the user field, NewPassword the first new password field, and any other
        // case the old password field.
        QLineEdit* field = r.focus == PasswordChange::UserName      ? edusername
                           : r.focus == PasswordChange::NewPassword ? fnewpw1
                                                                     : foldpw;
        field->setFocus();
        return;
    }
    lHINT->setText(r.message);
}

void TFRMSYSSETTING::btnsyssetdateClick() {
    // The hint shows the text that SetDateFormat returns.
    ldateformathint->setText(QStringLiteral("现在日期格式为") + SetDateFormat(m_data, m_paras, eddateformat->text()));
}
