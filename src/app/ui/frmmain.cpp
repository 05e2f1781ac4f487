#include "app/ui/frmmain.h"

#include "app/ui/frmabout.h"
#include "app/ui/frmmigrate.h"
#include "app/syssettings.h"
#include "app/ui/frmlogin.h"
#include "app/ui/frmsyssetting.h"
#include "common/ui/frmknowledge.h"
#include "data/backup.h"
#include "data/workstations.h"
#include "materials/ui/frmchangeprice.h"
#include "materials/ui/frmmaterial.h"
#include "partners/ui/frmassistant.h"
#include "products/ui/frmbom.h"
#include "products/ui/frmproduct.h"
#include "documents/ui/opendocument.h"
#include "sales/quotekind.h"
#include "sales/ui/frmsalequote.h"
#include "sales/salebillkind.h"
#include "sales/ui/frmsalebill.h"
#include "sales/ui/frmsalebillmanagement.h"
#include "sales/ui/frmsaleshoukuan2.h"
#include "reports/ui/frmsalereport.h"
#include "sales/ui/frmquoterecost.h"
#include "stock/stockbillkind.h"
#include "stock/ui/frmquerystock.h"
#include "stock/ui/frmstockbill.h"
#include "stock/ui/frmstockbillmanagement.h"
#include "stock/ui/frmstockreport.h"
#include "partners/ui/frmcustomer.h"
#include "partners/ui/frmlinker.h"
#include "common/gridmodel.h"
#include "common/hints.h"
#include "common/messages.h"
#include "common/textutil.h"
#include "data/frmdata.h"
#include "data/sysparas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Some of the style's standard icons come only as small pictures, which the tool bar and the
// navigation panel then draw smaller than the rest and off their line (讨论, 辅助资料): every icon
// gets pictures of the sizes the frame draws, scaled up where the style has none.
QIcon fullSizeIcon(QStyle::StandardPixmap sp) {
    const QIcon base = QApplication::style()->standardIcon(sp);
    const QSize largest = base.actualSize(QSize(256, 256));
    QIcon icon;
    for (int size : {16, 22, 24, 32}) {
        QPixmap pm = base.pixmap(QSize(size, size));
        if (pm.width() < size && pm.height() < size)
            pm = base.pixmap(largest).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.addPixmap(pm);
    }
    return icon;
}

QAction* makeAction(QObject* owner, const char* name, const QString& text, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (icon != QStyle::SP_CustomBase) a->setIcon(fullSizeIcon(icon));
    return a;
}

} // namespace

TfrmMain::TfrmMain(TfrmData& data, TSysParas& paras, QWidget* parent)
    : QMainWindow(parent), m_data(data), m_paras(paras) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("电缆销售管理系统(仓存版)"));
    setMinimumSize(800, 560);

    buildMenus();
    buildToolBar();

    auto* central = new QWidget;
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    buildNavigation();
    h->addWidget(PLNAVI);
    mdiArea = new QMdiArea;
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0x8c, 0xa0, 0xbe));
    h->addWidget(mdiArea, 1);
    setCentralWidget(central);

    buildStatusBar();
    wireWindows();
    m_material = new TfrmMaterial(this);
    m_material->hide();

    loginRunner = [this] {
        TFRMLOGIN login(m_data, this);
        return login.exec() == QDialog::Accepted;
    };

    TimerHint = new QTimer(this);
    TimerHint->setObjectName(QStringLiteral("TimerHint"));
    TimerHint->setInterval(60000);
    connect(TimerHint, &QTimer::timeout, this, Guarded([this] {
        refreshHint();
        refreshWorkstations();
    }));
    TimerHint->start();

    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain() {
    SetDocumentHost(nullptr);
    SetQuoteRecostOpener(nullptr);
    qApp->removeEventFilter(this);
    m_data.close();
}

void TfrmMain::buildMenus() {
    nsyssetting = makeAction(this, "nsyssetting", QStringLiteral("系统设置"), QStyle::SP_FileDialogDetailedView);
    nbackup = makeAction(this, "nbackup", QStringLiteral("数据备份"), QStyle::SP_DialogSaveButton);
    nrestore = makeAction(this, "nrestore", QStringLiteral("数据还原"), QStyle::SP_BrowserReload);
    nmigrate = makeAction(this, "nmigrate", QStringLiteral("迁移到 PostgreSQL..."), QStyle::SP_DriveNetIcon);
    nexit = makeAction(this, "nexit", QStringLiteral("退出系统"), QStyle::SP_DialogCloseButton);
    nproduct = makeAction(this, "nproduct", QStringLiteral("电缆产品"), QStyle::SP_DirIcon);
    nmaterial = makeAction(this, "nmaterial", QStringLiteral("原材价格"), QStyle::SP_FileDialogListView);
    ncustomer = makeAction(this, "ncustomer", QStringLiteral("客户资料"), QStyle::SP_DirHomeIcon);
    nlinker = makeAction(this, "nlinker", QStringLiteral("联系人资料"), QStyle::SP_FileDialogContentsView);
    nbom = makeAction(this, "nbom", QStringLiteral("消耗定额"), QStyle::SP_FileDialogInfoView);
    ncable = makeAction(this, "ncable", QStringLiteral("线缆资料"), QStyle::SP_DialogHelpButton);
    ncalc = makeAction(this, "ncalc", QStringLiteral("计算器"), QStyle::SP_ComputerIcon);
    nhelp = makeAction(this, "nhelp", QStringLiteral("帮助"), QStyle::SP_MessageBoxQuestion);
    nonline = makeAction(this, "nonline", QStringLiteral("在线讨论"), QStyle::SP_DriveNetIcon);
    nABOUT = makeAction(this, "nABOUT", QStringLiteral("关于"), QStyle::SP_MessageBoxInformation);

    QMenu* system = menuBar()->addMenu(QStringLiteral("系统"));
    system->setObjectName(QStringLiteral("msystem"));
    system->addAction(nsyssetting);
    system->addSeparator();
    system->addAction(nbackup);
    system->addAction(nrestore);
    system->addAction(nmigrate);
    system->addSeparator();
    system->addAction(nexit);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("工具"));
    tools->setObjectName(QStringLiteral("mtools"));
    tools->addAction(nproduct);
    tools->addAction(nmaterial);
    tools->addSeparator();
    tools->addAction(ncustomer);
    tools->addAction(nlinker);
    tools->addSeparator();
    tools->addAction(nbom);
    tools->addSeparator()->setVisible(false);
    tools->addAction(ncable);
    tools->addSeparator();
    tools->addAction(ncalc);

    QMenu* about = menuBar()->addMenu(QStringLiteral("关于"));
    about->setObjectName(QStringLiteral("mabout"));
    about->addAction(nhelp);
    about->addAction(nonline);
    about->addAction(nABOUT);

    connect(nexit, &QAction::triggered, this, &QWidget::close);
    connect(ncalc, &QAction::triggered, this, Guarded([this] { startCalculator(); }));
    connect(nonline, &QAction::triggered, this, [] { OpenWithDesktop(MakerDiscussionPage()); });
    connect(nABOUT, &QAction::triggered, this, Guarded([this] {
                TFRMABOUT about(this);
                about.exec();
            }));
}

void TfrmMain::buildToolBar() {
    toolBar = addToolBar(QStringLiteral("工具栏"));
    toolBar->setObjectName(QStringLiteral("tbmain"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));

    btndaohang = makeAction(this, "btndaohang", QStringLiteral("导航"), QStyle::SP_FileDialogListView);
    btnmaterialprice = makeAction(this, "btnmaterialprice", QStringLiteral("材料价格"), QStyle::SP_FileDialogDetailedView);
    btnchangeprice = makeAction(this, "btnchangeprice", QStringLiteral("价格变更"), QStyle::SP_FileDialogInfoView);
    btnchangeprice->setToolTip(QStringLiteral("原材料价格变更记录"));
    btnstockquery = makeAction(this, "btnstockquery", QStringLiteral("存货查询"), QStyle::SP_FileDialogContentsView);
    BtnInternet = makeAction(this, "BtnInternet", QStringLiteral("讨论"), QStyle::SP_DriveNetIcon);
    BtnExit = makeAction(this, "BtnExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    for (QAction* a : {btndaohang, btnmaterialprice, btnchangeprice, btnstockquery, BtnInternet, BtnExit})
        toolBar->addAction(a);

    rs5 = new QWidget;
    rs5->setObjectName(QStringLiteral("rs5"));
    rs5->setFixedHeight(1);
    toolBar->addWidget(rs5);
    asl = new QLabel(QStringLiteral("<a href=\"site\" style=\"color:#0b3d91;text-decoration:none\">"
                                    "澜川科技 · 专业的电线电缆销售管理软件</a>"));
    asl->setObjectName(QStringLiteral("asl"));
    asl->setCursor(Qt::PointingHandCursor);
    connect(asl, &QLabel::linkActivated, this, [] { OpenWithDesktop(MakerWebSite()); });
    toolBar->addWidget(asl);

    connect(btndaohang, &QAction::triggered, this, [this] { PLNAVI->setVisible(!PLNAVI->isVisible()); });
    connect(btnmaterialprice, &QAction::triggered, nmaterial, &QAction::trigger);
    connect(BtnInternet, &QAction::triggered, this, [] { OpenWithDesktop(MakerDiscussionPage()); });
    connect(BtnExit, &QAction::triggered, this, &QWidget::close);
    // A tool bar entry that clicks a menu entry follows its availability.
    const auto follow = [](QAction* button, QAction* menu) {
        button->setEnabled(menu->isEnabled());
        connect(menu, &QAction::changed, button, [button, menu] { button->setEnabled(menu->isEnabled()); });
    };
    follow(btnmaterialprice, nmaterial);
}

QToolButton* TfrmMain::navButton(QWidget* page, const QString& name, const QString& caption, QAction* action,
                                 const QString& hint) {
    auto* b = new QToolButton(page);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(action->icon().isNull() ? fullSizeIcon(QStyle::SP_FileIcon) : action->icon());
    b->setIconSize(QSize(22, 22));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(34);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    connect(b, &QToolButton::clicked, action, &QAction::trigger);
    page->layout()->addWidget(b);
    return b;
}

void TfrmMain::buildNavigation() {
    PLNAVI = new QWidget;
    PLNAVI->setObjectName(QStringLiteral("PLNAVI"));
    PLNAVI->setFixedWidth(150);
    auto* v = new QVBoxLayout(PLNAVI);
    v->setContentsMargins(2, 2, 2, 2);
    NB = new QToolBox;
    NB->setObjectName(QStringLiteral("NB"));
    v->addWidget(NB);

    openAssistant = makeAction(this, "openAssistant", QStringLiteral("辅助资料"), QStyle::SP_DirOpenIcon);
    openInStock = makeAction(this, "openInStock", QStringLiteral("产品进仓"), QStyle::SP_ArrowDown);
    openOutStock = makeAction(this, "openOutStock", QStringLiteral("产品出仓"), QStyle::SP_ArrowUp);
    openStockBills = makeAction(this, "openStockBills", QStringLiteral("查单"), QStyle::SP_FileDialogContentsView);
    openStockReport = makeAction(this, "openStockReport", QStringLiteral("报表"), QStyle::SP_FileDialogDetailedView);
    openQuote = makeAction(this, "openQuote", QStringLiteral("报价"), QStyle::SP_FileIcon);
    openSaleBill = makeAction(this, "openSaleBill", QStringLiteral("送货"), QStyle::SP_ArrowForward);
    openReceivables = makeAction(this, "openReceivables", QStringLiteral("收款"), QStyle::SP_DialogApplyButton);
    openSaleBills = makeAction(this, "openSaleBills", QStringLiteral("查单"), QStyle::SP_FileDialogContentsView);
    openSaleReport = makeAction(this, "openSaleReport", QStringLiteral("统计"), QStyle::SP_FileDialogDetailedView);
    openQuoteRecost = makeAction(this, "openQuoteRecost", QStringLiteral("报价成本复核"), QStyle::SP_FileDialogInfoView);

    const auto page = [this](const char* name, const QString& title) {
        auto* p = new QWidget;
        p->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(4, 4, 4, 4);
        l->setSpacing(2);
        NB->addItem(p, title);
        return p;
    };
    QWidget* bp1 = page("BP1", QStringLiteral("基础资料"));
    navButton(bp1, "bproduct", QStringLiteral("  产品资料"), nproduct);
    navButton(bp1, "bmaterial", QStringLiteral("  原材价格"), nmaterial);
    navButton(bp1, "bcustomer", QStringLiteral("  客户资料"), ncustomer);
    navButton(bp1, "blinker", QStringLiteral("  联  系  人"), nlinker);
    navButton(bp1, "bstock", QStringLiteral("  辅助资料"), openAssistant, QStringLiteral("设置仓库、计量单位等基本资料"));
    navButton(bp1, "bziliao", QStringLiteral("  线缆资料"), ncable);
    navButton(bp1, "bbom", QStringLiteral("  消耗定额"), nbom);
    static_cast<QVBoxLayout*>(bp1->layout())->addStretch(1);

    QWidget* bp4 = page("BP4", QStringLiteral("仓存管理"));
    navButton(bp4, "AdvToolButton1", QStringLiteral("  产品进仓"), openInStock);
    navButton(bp4, "AdvToolButton2", QStringLiteral("  产品出仓"), openOutStock);
    navButton(bp4, "AdvToolButton3", QStringLiteral("  存货查询"), btnstockquery);
    navButton(bp4, "AdvToolButton4", QStringLiteral("  查      单"), openStockBills);
    navButton(bp4, "AdvToolButton5", QStringLiteral("  报      表"), openStockReport);
    static_cast<QVBoxLayout*>(bp4->layout())->addStretch(1);

    QWidget* bp3 = page("BP3", QStringLiteral("销售管理"));
    navButton(bp3, "bquote", QStringLiteral("  报      价"), openQuote);
    navButton(bp3, "boutstock", QStringLiteral("  送      货"), openSaleBill);
    navButton(bp3, "bhuikuan", QStringLiteral("  收      款"), openReceivables);
    navButton(bp3, "bchadan", QStringLiteral("  查      单"), openSaleBills);
    navButton(bp3, "btongji", QStringLiteral("  统      计"), openSaleReport);
    navButton(bp3, "bchengben", QStringLiteral("  成本复核"), openQuoteRecost,
              QStringLiteral("报价成本复核：有效的报价单按今日材料价格重算结构成本和毛利率"));
    static_cast<QVBoxLayout*>(bp3->layout())->addStretch(1);
}

void TfrmMain::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("SB"));
    sb->setSizeGripEnabled(true);
    // The hint panel is at least 450 px and takes the rest of the bar, so a long hint shows whole.
    const int widths[4] = {185, 0, 450, 50};
    for (int i = 0; i < 4; ++i) {
        SB[i] = new QLabel;
        SB[i]->setObjectName(QStringLiteral("SB%1").arg(i));
        SB[i]->setAlignment(i == 3 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        SB[i]->setFrameShape(QFrame::Panel);
        SB[i]->setFrameShadow(QFrame::Sunken);
        if (i == 2) SB[i]->setMinimumWidth(widths[i]);
        else if (widths[i] > 0) SB[i]->setFixedWidth(widths[i]);
        sb->addWidget(SB[i], i == 2 ? 1 : 0);
    }
    SB[2]->setText(QStringLiteral("欢迎使用澜川电缆销售管理系统，祝您工作愉快！"));
    lbworkstations = new QLabel;
    lbworkstations->setObjectName(QStringLiteral("lbworkstations"));
    lbworkstations->setFrameShape(QFrame::Panel);
    lbworkstations->setFrameShadow(QFrame::Sunken);
    lbworkstations->hide();
    sb->addPermanentWidget(lbworkstations);
    sb->installEventFilter(this);
    for (QLabel* l : SB) l->installEventFilter(this);
}

void TfrmMain::wire(QAction* action, std::function<void()> handler) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, Guarded(std::move(handler)));
}

void TfrmMain::wireWindows() {
    wire(nsyssetting, [this] {
        TFRMSYSSETTING settings(m_data, m_paras, this);
        settings.exec();
    });
    wire(nbackup, [this] { nbackupClick(); });
    wire(nrestore, [this] { nrestoreClick(); });
    wire(nmigrate, [this] { nmigrateClick(); });
    wire(nmaterial, [this] { showMaterialWindow(); });
    wire(btnchangeprice, [this] {
        TfrmChangePrice log(this);
        log.exec();
    });
    wireChild(ncustomer, m_customer);
    wireChild(nlinker, m_linker);
    wireChild(openAssistant, m_assistant);
    wireChild(ncable, m_knowledge);
    wireChild(nproduct, m_product);
    wireChild(nbom, m_bom);
    wireChild(btnstockquery, m_querystock);
    wireChild(openStockReport, m_stockreport);
    wireChild(openInStock, m_inStock);
    wireChild(openOutStock, m_outStock);
    wireChild(openStockBills, m_stockBills);
    wireChild(openQuote, m_quote);
    wireChild(openSaleBill, m_salebill);
    wireChild(openSaleBills, m_salebills);
    wireChild(openReceivables, m_receivables);
    wireChild(openSaleReport, m_salereport);
    wireChild(openQuoteRecost, m_quoterecost);
    SetQuoteRecostOpener([this] { ShowChildForm(m_quoterecost); });
    // Lists and reports open further windows on a given document; they show in this frame.
    RegisterDocumentWindow(QuoteKind(), [](QWidget* parent) { return new TfrmSaleQuote(parent); });
    RegisterDocumentWindow(SaleBillKind(), [](QWidget* parent) { return new TfrmSaleBill(parent); });
    RegisterDocumentWindow(InStockBillKind(), [](QWidget* parent) { return new TfrmInStockBill(parent); });
    RegisterDocumentWindow(OutStockBillKind(), [](QWidget* parent) { return new TfrmOutStockBill(parent); });
    SetDocumentHost([this](QWidget* window, QWidget* caller) { addChild(window, caller); });
}

void TfrmMain::showMaterialWindow() {
    // The price window floats above the frame and lives as long as the program; closing it
    // only hides it.
    if (!m_material) m_material = new TfrmMaterial(this);
    m_material->bringForward();
}

void TfrmMain::nbackupClick() {
    const QString proposed = QDir(m_paras.ProgramFolder).absoluteFilePath(SuggestedBackupName(DateFormatOf(m_paras)) +
                                                                          QStringLiteral(".QUMOX"));
    QString file = Messages().saveFileName(QStringLiteral("数据备份"), proposed, QStringLiteral("QUMOX (*.QUMOX)"));
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".QUMOX");
    BackupDatabase(m_data, file);
}

void TfrmMain::nrestoreClick() {
    const QString file =
        Messages().openFileName(QStringLiteral("数据还原"), m_paras.ProgramFolder, QStringLiteral("QUMOX (*.QUMOX)"));
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    const QString safety = RestoreDatabase(m_data, m_paras, file);
    // Open windows would go on showing rows the restored data no longer has (a deleted class
    // stays in a tree): the child windows close, the price window reads its classes again.
    mdiArea->closeAllSubWindows();
    if (m_material) m_material->reload();
    Messages().information(QStringLiteral("数据还原完成。\n还原前的数据已另存为：\n%1").arg(QDir::toNativeSeparators(safety)));
}

void TfrmMain::nmigrateClick() {
    if (m_data.engine() != SqlEngine::SQLite) {
        Messages().information(QStringLiteral("程序已经在使用 %1，不需要迁移。").arg(m_data.location().describe()));
        return;
    }
    TfrmMigrate dialog(m_data, m_paras, this);
    dialog.exec();
    if (!dialog.migrated()) return;
    // The windows open on the old database close; the price window reads the new one.
    mdiArea->closeAllSubWindows();
    if (m_material) m_material->reload();
}

void TfrmMain::refreshWorkstations() {
    const WorkstationsNote note = OtherWorkstationsNote(m_data);
    lbworkstations->setText(note.text);
    lbworkstations->setToolTip(note.list);
    lbworkstations->setVisible(!note.text.isEmpty());
}

void TfrmMain::refreshHint() { showStatus(RandomHint(m_data).trimmed()); }

void TfrmMain::showStatus(const QString& text) {
    SB[2]->setText(text);
    SB[2]->setToolTip(text);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The login is modal over the shown frame, as on first start the frame is already there.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { formShow(); }); });
}

void TfrmMain::formShow() {
    if (!loginRunner()) {
        quitWithoutAsking = true;
        close();
        QApplication::exit(0);
        return;
    }
    setWindowTitle(m_paras.MainTitle + QStringLiteral(" - ") + m_paras.LoginUserName + QStringLiteral(" - ") +
                   m_paras.SystemNameLatin);
    SB[1]->setFixedWidth(8 * GbkLength(m_paras.LoginUserName));
    SB[1]->setText(m_paras.LoginUserName);
    refreshWorkstations();
    NB->setCurrentIndex(2);
    layoutToolBar();
    const QStringList problems = ParameterProblems(m_paras);
    if (!problems.isEmpty()) Messages().information(problems.join(QLatin1Char('\n')));
    Q_EMIT started();
}

void TfrmMain::layoutToolBar() {
    if (!rs5 || !asl) return;
    rs5->setFixedWidth(std::max(0, width() - asl->sizeHint().width() - 460));
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutToolBar();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!quitWithoutAsking &&
        !Messages().question(QStringLiteral("确实要退出【") + m_paras.SystemName + QStringLiteral("】吗？"))) {
        event->ignore();
        return;
    }
    // Child windows get their own close handlers before the frame goes: a changed document asks
    // whether to save it, and one kept open keeps the program running. So do the windows beside
    // the frame (receipts).
    mdiArea->closeAllSubWindows();
    bool kept = !mdiArea->subWindowList().isEmpty();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && !w->close())
            kept = true;
    if (kept && !quitWithoutAsking) {
        event->ignore();
        return;
    }
    event->accept();
}

void TfrmMain::bringToFront() {
    // Restored from the task bar as it was left (maximised stays maximised).
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmMain::addChild(QWidget* window, QWidget* caller) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    // A child that closes itself takes its frame with it. When the frame is the one being deleted
    // (it deletes its child on the way), it is no frame any more and must not be touched: the
    // guard holds a plain QObject so that nothing is cast to a type the object has left.
    QPointer<QObject> guard(sub);
    connect(window, &QObject::destroyed, this, [guard] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(guard.data())) frame->close();
    });
    // A window that chose its size keeps it; the others get most of the frame, as a clerk
    // working a list wants.
    const QSize area = mdiArea->viewport()->size();
    QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() + QSize(8, 30) : area * 0.9;
    size = size.boundedTo(area).expandedTo(QSize(400, 300));
    sub->resize(size);
    // Over the child window it was opened from (the clerk looks where the click was), else in the
    // middle of the frame; never hanging off its edge.
    QMdiSubWindow* from = nullptr;
    for (QWidget* w = caller; w && !from; w = w->parentWidget())
        if (auto* s = qobject_cast<QMdiSubWindow*>(w); s && s != sub && s->mdiArea() == mdiArea) from = s;
    const QRect bounds(QPoint(0, 0), area);
    sub->move(CentredOver(from && from->isVisible() ? from->geometry() : bounds, sub->size(), bounds));
    sub->show();
    window->show();
    mdiArea->setActiveSubWindow(sub);
    // Asked for from a window of its own (a dialog, a floating list), the frame comes in front of
    // it, or the new window would open unseen behind it.
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
}

void TfrmMain::bringForward(QWidget* window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    while (window && !sub) {
        window = window->parentWidget();
        sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    }
    if (!sub) return;
    if (sub->isMinimized()) sub->showNormal();
    else if (!sub->isVisible()) sub->show();
    sub->raise();
    mdiArea->setActiveSubWindow(sub);
    sub->widget()->setFocus();
}

void TfrmMain::startCalculator() {
    const QString calc = m_paras.ProgramFolder + QStringLiteral("calc.exe");
    if (QFile::exists(calc)) {
        OpenWithDesktop(calc);
        return;
    }
    // No calc.exe beside the data: the desktop's own calculator, where there is one.
    for (const char* name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!exe.isEmpty()) {
            QProcess::startDetached(exe, {});
            return;
        }
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == statusBar() || (watched->parent() == statusBar() && qobject_cast<QLabel*>(watched)))) {
        RunGuarded([this] { refreshHint(); });
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
            widget && widget == QApplication::focusWidget() && widget->window() == this)
            return handleEnter(widget);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::handleEnter(QWidget* focus) {
    // The frame's rule is for its own controls: each child window (a list, a document) is a window
    // of its own with its own keys, and a list must not grow a row because Enter was pressed in it.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w) || w->property("cosaleOwnEnter").toBool()) return false;
    if (qobject_cast<QAbstractButton*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->view()->isVisible()) return false;

    QAbstractItemView* view = nullptr;
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if ((view = qobject_cast<QAbstractItemView*>(w))) break;
    if (view) {
        auto* grid = qobject_cast<GridModel*>(view->model());
        if (!grid) return false;
        const QModelIndex current = view->currentIndex();
        int col = current.isValid() ? current.column() + 1 : 1;
        int row = current.isValid() ? current.row() + 1 : 1;
        const int lastCol = grid->colCount() - 1;
        if (col < lastCol) {
            ++col;
        } else {
            if (row >= grid->lastDataRow()) {
                grid->insertRowsAt(grid->lastDataRow() + 1);
                grid->renumberRows();
                row = grid->lastDataRow();
            } else {
                ++row;
            }
            col = std::min(4, lastCol);
        }
        view->setCurrentIndex(grid->index(GridModel::viewRow(row), GridModel::viewColumn(col)));
        view->setFocus();
        return true;
    }
    focusNextChild();
    return true;
}
