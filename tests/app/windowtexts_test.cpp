// Every window and dialog the program opens, at its default size, shows the whole of its labels,
// buttons, tabs, tree items, column titles and caption (see CutTexts). The frame has the size of
// the smallest screen the program supports (1024×768, as the About box says).
//
// A new window is one line in kWindows below: a name and how a user opens it, with
//   h.child(action)              a child window of the frame (an action or button that opens it),
//   h.modal([&] { ... })         a modal dialog (anything that opens one: a click, a trigger),
//   h.check(widget)              a window that is already open.
#include "app/fonts.h"
#include "app/ui/frmlogin.h"
#include "app/ui/frmmain.h"
#include "common/classtable.h"
#include "common/ui/dialogs.h"
#include "common/ui/frmgridsetting.h"
#include "common/ui/gridview.h"
#include "common/ui/messagebox.h"
#include "materials/ui/frmmaterial.h"
#include "partners/ui/frmassistant.h"
#include "partners/ui/partnerwindow.h"
#include "products/productlogic.h"
#include "products/ui/frmbom.h"
#include "products/ui/frmproduct.h"
#include "print/ui/designerdialogs.h"
#include "print/ui/reportdesigner.h"
#include "products/ui/productbrowser.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/pricehistorypanel.h"
#include "sales/ui/frmsalebill.h"
#include "sales/ui/frmsalequote.h"
#include "sales/ui/frmsaleshoukuan2.h"
#include "stock/ui/frmstockbill.h"
#include "support/testhome.h"
#include "support/textfit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
class Harness : public HomeTest {
public:
    using HomeTest::data;
    using HomeTest::messages;
    void SetUp() override {
        HomeTest::SetUp();
        SetDialogRunner(nullptr);
        // Measured in the face the program draws its windows with.
        m_font = QApplication::font();
        QApplication::setFont(ProgramFont());
        // A little of everything, so trees and grids have rows to show.
        int cls = 0;
        SaveTreeClass(db(), "cqmaterial", 0, "铜材", &cls);
        db().exec("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FUnit) values(100,?,'铜杆',52.5,'公斤')", {cls});
        SaveTreeClass(db(), "picuslink", 0, "经销商", nullptr);
        SaveTreeClass(db(), "piperlink", 0, "同学", nullptr);
        int top = 0, sub = 0;
        SaveProductClass(db(), 0, "电力电缆", &top);
        SaveProductSubClass(db(), 0, top, "交联电缆", nullptr, &sub);
        ProductRecord p;
        p.name = "交联电力电缆";
        p.xinghao = "YJV";
        p.guige = "3*185+1*95";
        p.unit = "米";
        SaveProduct(db(), "0", 0, sub, p, [](const QString&) { return true; });

        frame = std::make_unique<TfrmMain>(data(), paras());
        frame->loginRunner = [] { return true; };
        frame->setGeometry(0, 0, 1024, 768);
        QSignalSpy started(frame.get(), &TfrmMain::started);
        frame->show();
        ASSERT_TRUE(started.wait(5000));
        frame->SB[2]->setText(QStringLiteral("欢迎使用澜川电缆销售管理系统，祝您工作愉快！"));
    }
    void TearDown() override {
        frame->quitWithoutAsking = true;
        frame.reset();
        QApplication::setFont(m_font);
        HomeTest::TearDown();
    }

    void check(QWidget* w) {
        ASSERT_NE(w, nullptr) << current;
        QApplication::processEvents();
        const QStringList cut = CutTexts(w);
        EXPECT_TRUE(cut.isEmpty()) << current << ":\n  " << cut.join(QStringLiteral("\n  ")).toStdString();
    }
    // Opens a child window of the frame through `action` and checks it in its frame.
    QWidget* child(QAction* action) {
        action->trigger();
        QMdiSubWindow* sub = frame->mdiArea->activeSubWindow();
        if (!sub) {
            ADD_FAILURE() << current << ": no child window opened";
            return nullptr;
        }
        check(sub);
        return sub->widget();
    }
    // Runs `open`, which shows a modal dialog; the dialog is checked once it is up (after
    // `prepare` filled in what a user would see there), then closed.
    void modal(const std::function<void()>& open, const std::function<void(QWidget*)>& prepare = nullptr) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d || seen) return;
            seen = true;
            if (prepare) prepare(d);
            check(d);
            if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
            else d->close();
        });
        poll.start();
        open();
        poll.stop();
        EXPECT_TRUE(seen) << current << ": no dialog opened";
    }
    template <class T> T* open(QAction* action) { return qobject_cast<T*>(child(action)); }
    QWidget* material() {
        frame->nmaterial->trigger();
        return frame->findChild<QWidget*>(QStringLiteral("frmMaterial"));
    }
    static void selectFirst(QTreeWidget* tree) {
        if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
    }
    // The customer or contact window with its first class chosen.
    PartnerWindow* partners(QAction* action) {
        auto* w = open<PartnerWindow>(action);
        if (w) selectFirst(w->tree);
        return w;
    }
    // The first product of the first sub-class, chosen in a product browser.
    static void pickFirstProduct(ProductBrowser* b) {
        QTreeWidgetItem* top = b->tvproduct->topLevelItem(0);
        if (top && top->childCount() > 0) b->tvproduct->setCurrentItem(top->child(0));
        b->advgrid->setCurrentCell(1, 1);
    }

    std::unique_ptr<TfrmMain> frame;
    std::string current;
    QFont m_font;
};

struct WindowCase {
    const char* name;
    std::function<void(Harness&)> open;
};

// Boxes of the message service with the shortest texts the program shows: the caption must
// still be whole.
void messageBox(Harness& h, const std::function<void(MessageService&)> show) {
    WidgetMessages boxes;
    SetMessageService(&boxes);
    h.modal([&] { show(boxes); });
    SetMessageService(&h.messages);
}

const WindowCase kWindows[] = {
    {"主窗口", [](Harness& h) { h.check(h.frame.get()); }},
    {"状态栏提示",
     [](Harness& h) {
         QSqlQuery q = h.data().exec("select fhint from cqfriendhint order by finterid");
         while (q.next()) {
             h.frame->SB[2]->setText(q.value(0).toString().trimmed());
             h.check(h.frame->statusBar());
         }
     }},
    {"系统设置", [](Harness& h) { h.modal([&] { h.frame->nsyssetting->trigger(); }); }},
    {"关于", [](Harness& h) { h.modal([&] { h.frame->nABOUT->trigger(); }); }},
    {"价格变更记录", [](Harness& h) { h.modal([&] { h.frame->btnchangeprice->trigger(); }); }},
    {"登录", [](Harness& h) { h.modal([&] { TFRMLOGIN(h.data(), h.frame.get()).exec(); }); }},
    {"提示框", [](Harness& h) { messageBox(h, [](MessageService& m) { m.information(QStringLiteral("完成")); }); }},
    {"错误框", [](Harness& h) { messageBox(h, [](MessageService& m) { m.error(QStringLiteral("失败")); }); }},
    {"询问框", [](Harness& h) { messageBox(h, [](MessageService& m) { m.question(QStringLiteral("删除？")); }); }},
    {"原材价格", [](Harness& h) { h.check(h.material()); }},
    {"原材料分类", [](Harness& h) { h.modal([&] { h.material()->findChild<QToolButton*>("sbaddclass")->click(); }); }},
    {"原材料",
     [](Harness& h) {
         auto* m = static_cast<TfrmMaterial*>(h.material());
         Harness::selectFirst(m->tvmaterial);
         h.modal([&] { m->sbAddMaterial->click(); });
     }},
    {"客户资料", [](Harness& h) { h.child(h.frame->ncustomer); }},
    {"客户分类", [](Harness& h) { h.modal([&] { h.open<PartnerWindow>(h.frame->ncustomer)->sbaddclass->click(); }); }},
    {"客户", [](Harness& h) { h.modal([&] { h.partners(h.frame->ncustomer)->sbAdd->click(); }); }},
    {"联系人资料", [](Harness& h) { h.child(h.frame->nlinker); }},
    {"联系人分类", [](Harness& h) { h.modal([&] { h.open<PartnerWindow>(h.frame->nlinker)->sbaddclass->click(); }); }},
    {"联系人", [](Harness& h) { h.modal([&] { h.partners(h.frame->nlinker)->sbAdd->click(); }); }},
    {"辅助资料", [](Harness& h) { h.child(h.frame->openAssistant); }},
    {"辅助资料名称", [](Harness& h) { h.modal([&] { h.open<TfrmAssistant>(h.frame->openAssistant)->sbAddLinker->click(); }); }},
    {"线缆资料", [](Harness& h) { h.child(h.frame->ncable); }},
    {"电缆产品库", [](Harness& h) { h.child(h.frame->nproduct); }},
    {"电缆大类", [](Harness& h) { h.modal([&] { h.open<TfrmProduct>(h.frame->nproduct)->browser->sbaddclass->click(); }); }},
    {"电缆分类", [](Harness& h) { h.modal([&] { h.open<TfrmProduct>(h.frame->nproduct)->browser->sbaddmodel->click(); }); }},
    {"型号规格", [](Harness& h) { h.modal([&] { h.open<TfrmProduct>(h.frame->nproduct)->browser->sbAddGuige->click(); }); }},
    {"导入电缆规格",
     [](Harness& h) {
         h.modal([&] { h.open<TfrmProduct>(h.frame->nproduct)->browser->Panel2->click(); },
                 [](QWidget* d) { d->findChild<QLineEdit*>("edexcelname")->setText("/home/销售部/产品规格表2026.xls"); });
     }},
    {"消耗定额", [](Harness& h) { h.child(h.frame->nbom); }},
    {"报价成本复核", [](Harness& h) { h.child(h.frame->openQuoteRecost); }},
    {"原材料构成",
     [](Harness& h) {
         auto* bom = h.open<TfrmBOM>(h.frame->nbom);
         h.pickFirstProduct(bom->browser);
         h.modal([&] { bom->addgc->click(); });
     }},
    {"产品选择",
     [](Harness& h) {
         TfrmProductSelect pick;
         pick.setAttribute(Qt::WA_DeleteOnClose, false);
         pick.show();
         h.check(&pick);
     }},
    {"表格设置",
     [](Harness& h) {
         h.modal([&] {
             Tfrmgridsetting settings(h.frame.get());
             settings.setWindowTitle(QStringLiteral("表格设置-产品"));
             settings.setTableName(QStringLiteral("cqproduct"));
             settings.exec();
         });
     }},
    // The template designer and its dialogs (the preview opens from a document's print).
    {"报表设计", [](Harness& h) { h.modal([] { TReportDesignerForm().exec(); }); }},
    {"新建表格", [](Harness& h) { h.modal([] { TfrmNewTable().exec(); }); }},
    {"拆分单元格", [](Harness& h) { h.modal([] { TVSplitForm().exec(); }); }},
    {"边框", [](Harness& h) { h.modal([] { TBorderForm(nullptr).exec(); }); }},
    {"斜线", [](Harness& h) { h.modal([] { TDiagonalForm(0).exec(); }); }},
    {"颜色", [](Harness& h) { h.modal([] { TColorForm(0, 0xFFFFFF).exec(); }); }},
};
} // namespace

TEST_F(Harness, EveryWindowShowsItsWholeTexts) {
    for (const WindowCase& w : kWindows) {
        current = w.name;
        w.open(*this);
        // Child windows close between cases so that each opens at its own default size.
        frame->mdiArea->closeAllSubWindows();
        if (QWidget* m = frame->findChild<QWidget*>(QStringLiteral("frmMaterial"))) m->hide();
    }
}

// At the smallest screen (1024×768) each window opens showing the columns a clerk works with,
// without scrolling sideways, and the price panel leaves the line grid free.
TEST_F(Harness, KeyColumnsShowWithoutScrolling) {
    const auto expectInSight = [&](const GridView* view, const QStringList& titles) {
        ASSERT_NE(view, nullptr) << current;
        const QStringList out = ColumnsOutOfSight(view, titles);
        EXPECT_TRUE(out.isEmpty()) << current << ": " << out.join(QStringLiteral("; ")).toStdString();
    };
    const auto opened = [&](QAction* action) {
        action->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = frame->mdiArea->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    };
    current = "销售收款";
    auto* receivables = qobject_cast<TfrmSaleShoukuan2*>(opened(frame->openReceivables));
    ASSERT_NE(receivables, nullptr);
    expectInSight(receivables->advgrid_salebill, {"合计金额", "已收款", "未收款"});
    expectInSight(receivables->advgrid_shoukuan, {"收款金额"});

    for (QAction* action : {frame->openSaleBill, frame->openOutStock}) {
        current = action->text().toStdString() + " 引入";
        QWidget* bill = opened(action);
        ASSERT_NE(bill, nullptr);
        auto* import = bill->findChild<QToolButton*>("spImport");
        ASSERT_NE(import, nullptr);
        modal([&] { import->click(); },
              [&](QWidget* d) { expectInSight(d->findChild<GridView*>("advgrid"), {"数量", "未出数量"}); });
    }

    for (QAction* action : {frame->openQuote, frame->openSaleBill}) {
        current = action->text().toStdString() + " 价格面板";
        auto* doc = qobject_cast<DocumentWindow*>(opened(action));
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->pjinqijiage, nullptr);
        EXPECT_TRUE(doc->pjinqijiage->isVisible()) << current;
        EXPECT_FALSE(doc->pjinqijiage->geometry().intersects(doc->advgrid->geometry())) << current;
    }
}
