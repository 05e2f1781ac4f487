#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QToolBox;
class QToolButton;
class TfrmData;
struct TSysParas;

// The frame every list and document window opens in. It owns the database connection's
// lifetime from here on (InitSystem has opened it) and closes it when it goes.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain(TfrmData& data, TSysParas& paras, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Opens the child window of exactly class T, or brings the open one forward (restored when
    // minimised). `slot` points to it afterwards and clears itself when the window goes.
    template <class T> T* ShowChildForm(QPointer<T>& slot) {
        if (T* open = findChildForm<T>()) {
            bringForward(open);
            slot = open;
            return open;
        }
        T* window = new T(nullptr);
        slot = window;
        addChild(window);
        return window;
    }

    // The first open child window whose class is exactly T (not a subclass).
    template <class T> T* findChildForm() const {
        for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
            QWidget* w = sub->widget();
            if (w && w->metaObject() == &T::staticMetaObject) return static_cast<T*>(w);
        }
        return nullptr;
    }

    // The login runs through this; tests replace it. Returns true when the user logged in.
    std::function<bool()> loginRunner;

    // Shows a tip from the hint table in status bar panel 2.
    void refreshHint();

    QMdiArea* mdiArea = nullptr;
    QWidget* PLNAVI = nullptr;
    QToolBox* NB = nullptr;
    QToolBar* toolBar = nullptr;
    QWidget* rs5 = nullptr;
    QLabel* asl = nullptr;
    QLabel* SB[4] = {};
    QTimer* TimerHint = nullptr;
    // How many other workstations use the shared database (hidden when none does, always on
    // SQLite); refreshed with the hint.
    QLabel* lbworkstations = nullptr;
    void refreshWorkstations();

    // Menu entries (object names as the actions' names).
    QAction *nsyssetting, *nbackup, *nrestore, *nmigrate, *nexit;
    QAction *nproduct, *nmaterial, *ncustomer, *nlinker, *nbom, *ncable, *ncalc;
    QAction *nhelp, *nonline, *nABOUT;
    // Tool bar.
    QAction *btndaohang, *btnmaterialprice, *btnchangeprice, *btnstockquery, *BtnInternet, *BtnExit;
    // Navigation entries that open a window of their own rather than clicking a menu entry.
    QAction *openAssistant, *openInStock, *openOutStock, *openStockBills, *openStockReport;
    QAction *openQuote, *openSaleBill, *openReceivables, *openSaleBills, *openSaleReport, *openQuoteRecost;

    // Makes `action` open child window T (and enables it, with its navigation button).
    template <class T> void wireChild(QAction* action, QPointer<T>& slot) {
        wire(action, [this, &slot] { ShowChildForm<T>(slot); });
    }
    void wire(QAction* action, std::function<void()> handler);

    // The close question answers through Messages(); set to skip it when the program must end
    // (the login was left with its exit control).
    bool quitWithoutAsking = false;

Q_SIGNALS:
    // The show handler has run: login done, title and status bar set.
    void started();

public Q_SLOTS:
    // A second copy asked this one to come forward.
    void bringToFront();
    // A line in the hint panel of the status bar (the message service's status lines land here).
    void showStatus(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildNavigation();
    void buildStatusBar();
    void wireWindows();
    void formShow();
    void layoutToolBar();
    void addChild(QWidget* window, QWidget* caller = nullptr);
    void bringForward(QWidget* window);
    bool handleEnter(QWidget* focus);
    void startCalculator();
    void nbackupClick();
    void showMaterialWindow();
    void nrestoreClick();
    void nmigrateClick();
    QToolButton* navButton(QWidget* page, const QString& name, const QString& caption, QAction* action,
                           const QString& hint = QString());

    TfrmData& m_data;
    TSysParas& m_paras;
    bool m_shown = false;
    QPointer<class TfrmMaterial> m_material;
    QPointer<class TfrmCustomer> m_customer;
    QPointer<class TfrmLinker> m_linker;
    QPointer<class TfrmAssistant> m_assistant;
    QPointer<class TfrmKnowledge> m_knowledge;
    QPointer<class TfrmProduct> m_product;
    QPointer<class TfrmBOM> m_bom;
    QPointer<class TfrmSaleQuote> m_quote;
    QPointer<class Tfrmquerystock> m_querystock;
    QPointer<class TfrmStockReport> m_stockreport;
    QPointer<class TfrmSaleReport> m_salereport;
    QPointer<class TfrmQuoteRecost> m_quoterecost;
    QPointer<class TfrmInStockBill> m_inStock;
    QPointer<class TfrmOutStockBill> m_outStock;
    QPointer<class Tfrmstockbillmanagement> m_stockBills;
    QPointer<class TfrmSaleBill> m_salebill;
    QPointer<class Tfrmsalebillmanagement> m_salebills;
    QPointer<class TfrmSaleShoukuan2> m_receivables;
};
