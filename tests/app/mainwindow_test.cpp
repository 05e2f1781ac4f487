#include "app/singleinstance.h"
#include "app/ui/frmlogin.h"
#include "app/ui/frmmain.h"
#include "common/gridmodel.h"
#include "common/ui/messagebox.h"
#include "data/backup.h"
#include "data/dberror.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"
#include "sales/quotekind.h"
#include "sales/ui/frmsaleshoukuan.h"
#include "stock/stockbillkind.h"
#include "support/testhome.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QLayout>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <thread>

class ChildA : public QWidget {
    Q_OBJECT
public:
    explicit ChildA(QWidget* parent = nullptr) : QWidget(parent) { setWindowTitle("A"); }
};
class ChildB : public QWidget {
    Q_OBJECT
public:
    explicit ChildB(QWidget* parent = nullptr) : QWidget(parent) { setWindowTitle("B"); }
};
class ChildASub : public ChildA {
    Q_OBJECT
public:
    explicit ChildASub(QWidget* parent = nullptr) : ChildA(parent) {}
};

namespace {

class MainWindowTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        window = std::make_unique<TfrmMain>(data(), paras());
        window->loginRunner = [this] { return loginAnswer; };
    }
    void TearDown() override {
        window->quitWithoutAsking = true;
        window.reset();
        HomeTest::TearDown();
    }
    void showAndLogin() {
        QSignalSpy started(window.get(), &TfrmMain::started);
        window->show();
        ASSERT_TRUE(started.wait(5000));
    }
    int openCount() const { return int(window->mdiArea->subWindowList().size()); }

    std::unique_ptr<TfrmMain> window;
    bool loginAnswer = true;
};

TEST_F(MainWindowTest, ShowHandlerSetsTitleStatusAndNavigation) {
    paras().LoginUserName = QStringLiteral("张三丰");
    showAndLogin();
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("澜川科技 - 电缆销售管理系统(仓存版) - 张三丰 - ORVEL SALE MANAGEMENT"));
    EXPECT_EQ(window->SB[1]->width(), 48);
    EXPECT_EQ(window->SB[1]->text(), QStringLiteral("张三丰"));
    EXPECT_EQ(window->SB[0]->width(), 185);
    EXPECT_GE(window->SB[2]->width(), 450); // and the rest of the bar, for long hints
    EXPECT_EQ(window->NB->currentIndex(), 2);
    EXPECT_EQ(window->NB->itemText(2), QStringLiteral("销售管理"));
    EXPECT_EQ(window->TimerHint->interval(), 60000);
    EXPECT_TRUE(window->TimerHint->isActive());
    window->resize(1200, 700);
    EXPECT_EQ(window->rs5->width(), std::max(0, 1200 - window->asl->sizeHint().width() - 460));
}

TEST_F(MainWindowTest, LeavingTheLoginEndsTheProgram) {
    loginAnswer = false;
    messages.answers = {};
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
    EXPECT_TRUE(messages.shown.isEmpty()) << "no close question after the login's exit";
    // The program's exit was asked for outside a running event loop, which makes every later
    // event loop of this test program return at once; a loop of the application's own clears it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(MainWindowTest, ShowChildFormKeepsOneWindowPerClass) {
    showAndLogin();
    QPointer<ChildA> a;
    QPointer<ChildB> b;
    QPointer<ChildASub> sub;
    ChildA* first = window->ShowChildForm(a);
    EXPECT_EQ(a, first);
    window->ShowChildForm(b);
    EXPECT_EQ(window->ShowChildForm(a), first);
    EXPECT_EQ(openCount(), 2);
    EXPECT_EQ(window->mdiArea->activeSubWindow()->widget(), first);

    // A subclass is a class of its own.
    window->ShowChildForm(sub);
    EXPECT_NE(static_cast<QWidget*>(sub), static_cast<QWidget*>(first));
    EXPECT_EQ(openCount(), 3);

    // Minimised: brought back to its normal size.
    auto* frame = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    ASSERT_TRUE(frame);
    frame->showMinimized();
    window->ShowChildForm(a);
    EXPECT_FALSE(frame->isMinimized());

    // Closed: the reference clears and the next request opens a fresh window.
    first->close();
    QTRY_VERIFY(a.isNull());
    QTRY_COMPARE(openCount(), 2);
    ChildA* second = window->ShowChildForm(a);
    EXPECT_TRUE(second);
    EXPECT_EQ(openCount(), 3);
}

TEST_F(MainWindowTest, CloseQuestionNoKeepsEverything) {
    showAndLogin();
    QPointer<ChildA> a;
    window->ShowChildForm(a);
    messages.answers = {false};
    window->close();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, ScriptedMessages::Shown::Question);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("确实要退出【澜川电缆销售管理系统】吗？"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(a.isNull());
    EXPECT_TRUE(data().isOpen());

    messages.answers = {true};
    window->close();
    EXPECT_FALSE(window->isVisible());
    QTRY_VERIFY(a.isNull());
}

// Leaving the program with changed documents open asks about each, the children in the frame and
// a receipt beside it alike; 取消 on one keeps the program running.
TEST_F(MainWindowTest, ClosingAsksAboutEachChangedDocument) {
    using Choice = MessageService::Choice;
    showAndLogin();
    data().exec("insert into cqproduct(FModelID,FClassID,FXinghao,FGuige,FHide,FIndex)values(1,0,'YJV','3*95',0,1)");
    QPointer<DocumentWindow> quote = OpenDocument(QuoteKind(), "0", window.get());
    QPointer<DocumentWindow> stock = OpenDocument(InStockBillKind(), "0", window.get());
    ASSERT_TRUE(quote && stock);
    QApplication::processEvents();
    quote->model().addProduct(1);
    stock->model().addProduct(1);
    auto* receipt = new TfrmSaleShoukuan(window.get());
    receipt->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TfrmSaleShoukuan> receiptGuard(receipt);
    receipt->show();
    QApplication::processEvents();
    receipt->edamount->setText("100");

    const QString asked = QStringLiteral("单据已修改，是否保存？");
    messages.answers = {true};
    messages.choices = {Choice::No, Choice::Cancel, Choice::No};
    window->close();
    QStringList questions;
    for (const auto& m : messages.shown) questions << m.text;
    EXPECT_EQ(questions.count(asked), 3) << qPrintable(questions.join('|'));
    EXPECT_TRUE(window->isVisible()) << "one document kept open";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(int(quote.isNull()) + int(stock.isNull()) + int(receiptGuard.isNull()), 2) << "the others closed";

    messages.answers = {true};
    messages.choices = {Choice::No};
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, MenusAndNavigation) {
    showAndLogin();
    const auto action = [&](const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); };
    const auto button = [&](const char* name) { return window->findChild<QToolButton*>(QString::fromLatin1(name)); };
    ASSERT_TRUE(action("nABOUT") && action("nexit") && action("ncalc"));
    EXPECT_TRUE(action("nABOUT")->isEnabled());
    EXPECT_EQ(button("bquote")->text(), QStringLiteral("  报      价"));
    EXPECT_EQ(button("blinker")->text(), QStringLiteral("  联  系  人"));
    EXPECT_EQ(button("bstock")->toolTip(), QStringLiteral("设置仓库、计量单位等基本资料"));
    // Every window of the program is wired: no entry is left disabled.
    EXPECT_TRUE(button("bproduct")->isEnabled());
    EXPECT_TRUE(button("bhuikuan")->isEnabled());
    EXPECT_TRUE(action("openReceivables")->isEnabled());
    for (const char* stock : {"AdvToolButton1", "AdvToolButton2", "AdvToolButton4"}) EXPECT_TRUE(button(stock)->isEnabled()) << stock;
    EXPECT_TRUE(button("bquote")->isEnabled());
    EXPECT_TRUE(button("boutstock")->isEnabled());
    EXPECT_TRUE(button("bchadan")->isEnabled());
    EXPECT_TRUE(action("openSaleBill")->isEnabled());
    EXPECT_TRUE(action("openSaleBills")->isEnabled());
    EXPECT_TRUE(button("btongji")->isEnabled());
    // Wiring a window enables its entry and its navigation button.
    // (An entry as it is before its window is wired: no handler, disabled.)
    QObject::disconnect(window->openSaleReport, &QAction::triggered, window.get(), nullptr);
    window->openSaleReport->setEnabled(false);
    EXPECT_FALSE(button("btongji")->isEnabled());
    QPointer<ChildA> a;
    window->wireChild(window->openSaleReport, a);
    EXPECT_TRUE(button("btongji")->isEnabled());
    button("btongji")->click();
    button("btongji")->click();
    EXPECT_EQ(openCount(), 1);
    // The navigation panel toggles.
    action("btndaohang")->trigger();
    EXPECT_FALSE(window->PLNAVI->isVisible());
    action("btndaohang")->trigger();
    EXPECT_TRUE(window->PLNAVI->isVisible());
    // Menu order and separators.
    QMenu* system = window->findChild<QMenu*>("msystem");
    QStringList texts;
    for (QAction* a : system->actions()) texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts, QStringList({"系统设置", "-", "数据备份", "数据还原", "迁移到 PostgreSQL...", "-", "退出系统"}));
    QMenu* tools = window->findChild<QMenu*>("mtools");
    texts.clear();
    for (QAction* a : tools->actions())
        if (a->isVisible()) texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts, QStringList({"电缆产品", "原材价格", "-", "客户资料", "联系人资料", "-", "消耗定额", "线缆资料", "-", "计算器"}));
}

TEST_F(MainWindowTest, MasterDataWindowsOpenOnce) {
    showAndLogin();
    const auto button = [&](const char* name) { return window->findChild<QToolButton*>(QString::fromLatin1(name)); };
    for (const char* name : {"bcustomer", "blinker", "bstock", "bproduct", "bbom", "bziliao"}) {
        ASSERT_TRUE(button(name)->isEnabled()) << name;
        button(name)->click();
        button(name)->click();
    }
    EXPECT_EQ(openCount(), 6);
    // The price window floats outside the frame, one for the whole run.
    auto* material = window->findChild<QWidget*>("frmMaterial");
    ASSERT_TRUE(material);
    EXPECT_FALSE(material->isVisible()) << "created hidden at start";
    button("bmaterial")->click();
    EXPECT_TRUE(material->isVisible());
    material->close();
    EXPECT_FALSE(material->isVisible());
    window->btnmaterialprice->trigger();
    EXPECT_TRUE(material->isVisible());
    EXPECT_EQ(window->findChildren<QWidget*>("frmMaterial").size(), 1);
}

TEST_F(MainWindowTest, StockQueryAndStockReportOpenOnce) {
    showAndLogin();
    const auto button = [&](const char* name) { return window->findChild<QToolButton*>(QString::fromLatin1(name)); };
    // The navigation button and the tool bar entry open the same single query window.
    ASSERT_TRUE(button("AdvToolButton3")->isEnabled());
    ASSERT_TRUE(window->btnstockquery->isEnabled());
    button("AdvToolButton3")->click();
    window->btnstockquery->trigger();
    ASSERT_TRUE(button("AdvToolButton5")->isEnabled());
    button("AdvToolButton5")->click();
    button("AdvToolButton5")->click();
    EXPECT_EQ(openCount(), 2);
    EXPECT_EQ(window->findChildren<QWidget*>("frmquerystock").size(), 1);
    EXPECT_EQ(window->findChildren<QWidget*>("frmStockReport").size(), 1);
}

// After a restore nothing on screen shows data the database no longer has: the child windows
// close, the price window reads its classes again, and the user learns where the old data went.
TEST_F(MainWindowTest, RestoreClosesChildWindowsAndSaysWhereTheOldDataIs) {
    showAndLogin();
    const QString backup = path("before.QUMOX");
    BackupDatabase(data(), backup);
    data().exec("insert into picuslink(FItemID,FParentID,FName) values(900,0,'临时分类')");
    data().exec("insert into cqmaterial(FItemID,FParentID,FName) values(900,0,'临时材料类')");
    window->findChild<QToolButton*>("bcustomer")->click();
    window->findChild<QToolButton*>("bmaterial")->click();
    auto* material = window->findChild<QTreeWidget*>("tvmaterial");
    ASSERT_TRUE(material);
    ASSERT_EQ(material->topLevelItemCount(), 1);
    ASSERT_EQ(openCount(), 1);

    msgs.fileNames << backup;
    window->nrestore->trigger();
    EXPECT_EQ(openCount(), 0);
    EXPECT_EQ(material->topLevelItemCount(), 0);
    ASSERT_FALSE(msgs.shown.isEmpty());
    EXPECT_EQ(msgs.shown.last().kind, ScriptedMessages::Shown::Information);
    const QString told = msgs.lastText();
    EXPECT_TRUE(told.startsWith("数据还原完成")) << told.toStdString();
    const QStringList safety = QDir(home() + "/data").entryList({"cosale.db.还原前-*"});
    ASSERT_EQ(safety.size(), 1);
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(home() + "/data/" + safety.first()))) << told.toStdString();
}

// The price window is a tool window of the frame: above it, below every dialog.
TEST_F(MainWindowTest, PriceWindowIsOwnedNotStayOnTop) {
    showAndLogin();
    window->nmaterial->trigger();
    auto* material = window->findChild<QWidget*>("frmMaterial");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->parentWidget(), window.get());
    EXPECT_TRUE(material->isWindow());
    EXPECT_EQ(material->windowType(), Qt::Tool);
    EXPECT_FALSE(material->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A window opened from another stands centred over it and in front, whoever asked: a child of the
// frame, or a window of its own floating over the frame (the frame then comes in front of it).
TEST_F(MainWindowTest, WindowsOpenCentredOverTheirCallerAndInFront) {
    showAndLogin();
    window->resize(1024, 768);
    QApplication::processEvents();
    const QRect area(QPoint(0, 0), window->mdiArea->viewport()->size());
    const auto frameOf = [](QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); };
    const auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };

    QPointer<ChildA> slot;
    ChildA* list = window->ShowChildForm(slot);
    ASSERT_TRUE(frameOf(list));
    EXPECT_TRUE(near(frameOf(list)->geometry().center(), area.center())) << "from the frame: in its middle";
    frameOf(list)->setGeometry(20, 10, 500, 400);

    auto* statement = new ChildB;
    statement->resize(300, 200);
    ShowOpenedWindow(statement, list);
    QMdiSubWindow* statementFrame = frameOf(statement);
    ASSERT_TRUE(statementFrame);
    EXPECT_TRUE(near(statementFrame->geometry().center(), frameOf(list)->geometry().center()));
    EXPECT_EQ(window->mdiArea->activeSubWindow(), statementFrame);

    // A document opened from it comes in front of it; near the frame's edge it stays inside.
    statementFrame->move(area.width() - statementFrame->width(), area.height() - statementFrame->height());
    auto* document = new ChildA;
    document->resize(600, 400);
    ShowOpenedWindow(document, statement);
    EXPECT_EQ(window->mdiArea->activeSubWindow(), frameOf(document));
    EXPECT_TRUE(area.contains(frameOf(document)->geometry()));

    // From a window of its own that has the focus.
    QWidget floating;
    floating.setGeometry(100, 100, 400, 300);
    floating.show();
    floating.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&floating));
    auto* third = new ChildB;
    ShowOpenedWindow(third, &floating);
    EXPECT_EQ(window->mdiArea->activeSubWindow(), frameOf(third));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // A dialog (a receipt) floats on its own, centred over the window it came from.
    auto* dialog = new QDialog(&floating);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(200, 100);
    ShowOpenedWindow(dialog, &floating);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(near(dialog->frameGeometry().center(), floating.frameGeometry().center()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
}

// A status line of the message service (an export no program opened) lands in the hint panel.
TEST_F(MainWindowTest, StatusLinesShowInTheHintPanel) {
    showAndLogin();
    WidgetMessages boxes;
    boxes.status(QStringLiteral("已导出到 /tmp/a.xls"));
    EXPECT_EQ(window->SB[2]->text(), QStringLiteral("已导出到 /tmp/a.xls"));
    EXPECT_EQ(window->SB[2]->toolTip(), window->SB[2]->text());
}

TEST_F(MainWindowTest, StatusBarClickDrawsAHint) {
    showAndLogin();
    data().exec("delete from cqfriendhint");
    data().exec("insert into cqfriendhint(finterid,fhint)values(0,'  only  ')");
    // Draws of 1 find nothing; a few clicks reach the tip numbered 0 never, so insert as 1.
    data().exec("update cqfriendhint set finterid=1");
    QString seen;
    for (int i = 0; i < 50 && seen.isEmpty(); ++i) {
        QTest::mouseClick(window->SB[2], Qt::LeftButton);
        seen = window->SB[2]->text();
    }
    EXPECT_EQ(seen, "only");
}

TEST_F(MainWindowTest, EnterMovesThroughAGridAndAddsRows) {
    showAndLogin();
    auto* model = new GridModel(window.get());
    model->setColCount(7);
    model->setRowCountAll(2);
    auto* view = new QTableView(window->PLNAVI);
    view->setModel(model);
    window->PLNAVI->layout()->addWidget(view);
    view->show();
    view->setFocus();
    QApplication::setActiveWindow(window.get());
    view->setCurrentIndex(model->index(0, GridModel::viewColumn(4)));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex().column() + 1, 5);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(model->rowCountAll(), 3) << "Enter in the last cell appends a row";
    EXPECT_EQ(view->currentIndex().row() + 1, 2);
    EXPECT_EQ(view->currentIndex().column() + 1, 4);
    EXPECT_EQ(model->cell(0, 2), "2");

    // Elsewhere Enter moves to the next input.
    auto* first = new QLineEdit(window->PLNAVI);
    auto* second = new QLineEdit(window->PLNAVI);
    window->PLNAVI->layout()->addWidget(first);
    window->PLNAVI->layout()->addWidget(second);
    first->show();
    second->show();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(MainWindowTest, ChildWindowsKeepTheirOwnEnter) {
    showAndLogin();
    QPointer<ChildA> a;
    ChildA* child = window->ShowChildForm(a);
    auto* model = new GridModel(child);
    model->setColCount(3);
    model->setRowCountAll(2);
    auto* view = new QTableView(child);
    view->setModel(model);
    view->show();
    view->setFocus();
    QApplication::setActiveWindow(window.get());
    view->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(model->rowCountAll(), 2) << "a list in a child window does not grow";
}

TEST_F(MainWindowTest, FailedStatementEndsTheActionWithTheEngineMessage) {
    bool after = false;
    const bool ok = RunGuarded([&] {
        data().exec("insert into nosuchtable values(1)");
        after = true;
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(after);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, ScriptedMessages::Shown::Error);
    EXPECT_EQ(messages.shown[0].text, "no such table: nosuchtable");
}

class LoginTest : public HomeTest {};

TEST_F(LoginTest, WrongPasswordStaysRightPasswordCloses) {
    TFRMLOGIN login(data());
    login.show();
    EXPECT_EQ(login.edUser->text(), QStringLiteral("管理员"));
    EXPECT_FALSE(login.edUser->isEnabled());
    EXPECT_EQ(login.lver->text(), "QUMOX V2.1");
    EXPECT_EQ(login.edPassword->echoMode(), QLineEdit::Password);
    login.edPassword->setText("wrong");
    QTest::keyClick(login.edPassword, Qt::Key_Return);
    EXPECT_EQ(messages.shown.size(), 1) << "Enter checks the password once";
    login.btnLogin->click();
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.lastText(), QStringLiteral(" 密码不正确. "));
    EXPECT_EQ(messages.shown.last().kind, ScriptedMessages::Shown::Error);
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.edPassword->text(), "wrong");
    login.edPassword->clear();
    QTest::keyClick(login.edPassword, Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.isVisible());
}

TEST(SingleInstanceTest, SecondCopyHandsOverToTheFirst) {
    const QString key = SingleInstance::keyFor(QDir::tempPath() + "/single-instance-test-" +
                                               QString::number(QCoreApplication::applicationPid()));
    SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    std::atomic<int> secondResult{-1};
    std::thread other([&] {
        SingleInstance second(key);
        secondResult = second.claim() ? 1 : 0;
    });
    QTRY_COMPARE_WITH_TIMEOUT(secondResult.load(), 0, 10000);
    other.join();
    QTRY_COMPARE(asked.count(), 1);
}

TEST(SingleInstanceTest, StaleSocketDoesNotBlockAStart) {
    const QString key = SingleInstance::keyFor(QDir::tempPath() + "/stale-" + QString::number(QCoreApplication::applicationPid()));
    {
        SingleInstance crashed(key);
        ASSERT_TRUE(crashed.claim());
    }
    SingleInstance next(key);
    EXPECT_TRUE(next.claim());
}

} // namespace

#include "mainwindow_test.moc"

TEST_F(MainWindowTest, SaleReportOpensOnce) {
    showAndLogin();
    const auto button = [&](const char* name) { return window->findChild<QToolButton*>(QString::fromLatin1(name)); };
    ASSERT_TRUE(window->openSaleReport->isEnabled());
    ASSERT_TRUE(button("btongji")->isEnabled());
    button("btongji")->click();
    window->openSaleReport->trigger();
    EXPECT_EQ(window->findChildren<QWidget*>("frmSaleReport").size(), 1);
}
