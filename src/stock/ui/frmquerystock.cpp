/*
 * The stock-on-hand query window. The top bar holds model, spec, an as-of date and the search and
 * export buttons; the second bar holds the display option and the zero-stock checkbox; the report
 * grid sits below. On first show it loads the model list and runs one search. After that a search
 * comes from the button, from leaving the spec box, or from the stale notice's callback.
 * sbsearchClick turns the controls into StockQueryOptions and passes StockQuerySpec's result to
 * ShowList. The event filter moves focus on Enter and refills the spec list when the model or
 * option box loses focus.
 */
#include "stock/ui/frmquerystock.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/stalenotice.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/ui/documentwindow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

Tfrmquerystock::Tfrmquerystock(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmquerystock"));
    setWindowTitle(QStringLiteral("仓库存货查询"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(794);

    edxinghao = DocumentCombo(this, "edxinghao");
    edxinghao->setMinimumWidth(120);
    edguige = DocumentCombo(this, "edguige");
    edguige->setMinimumWidth(120);
    // A plain line edit rather than a date edit, so an empty text can stand for every day.
    // sbsearchClick parses it.
    edjiezhi = new QLineEdit(this);
    edjiezhi->setObjectName(QStringLiteral("edjiezhi"));
    edjiezhi->setPlaceholderText(QStringLiteral("全部"));
    edjiezhi->setToolTip(QStringLiteral("只统计到这一天为止的进出仓（yyyy-mm-dd），为空统计全部"));
    edjiezhi->setFixedWidth(90);
    sbjiezhi = FlatButton(this, "sbjiezhi", QString(), QStringLiteral("选择日期"), QStyle::SP_FileDialogDetailedView);
    // The calendar is put in a QMenu through a QWidgetAction, so the tool button pops it up at
    // once. The menu's parent is the button and the calendar's parent is the menu, so both belong
    // to the window.
    auto* calendarMenu = new QMenu(sbjiezhi);
    auto* calendar = new QCalendarWidget(calendarMenu);
    calendar->setFirstDayOfWeek(Qt::Monday);
    auto* calendarAction = new QWidgetAction(calendarMenu);
    calendarAction->setDefaultWidget(calendar);
    calendarMenu->addAction(calendarAction);
    sbjiezhi->setMenu(calendarMenu);
    sbjiezhi->setPopupMode(QToolButton::InstantPopup);
    // The date is written in the same yyyy-MM-dd form that sbsearchClick parses, and then the menu
    // is closed here.
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendarMenu](const QDate& d) {
        edjiezhi->setText(d.toString(QStringLiteral("yyyy-MM-dd")));
        calendarMenu->close();
    });
    sbsearch = FlatButton(this, "sbsearch", QStringLiteral("搜索"), QString(), QStyle::SP_FileDialogContentsView);
    sbsearch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    edxx = new QComboBox(this);
    edxx->setObjectName(QStringLiteral("edxx"));
    edxx->addItems(StockQueryOptionNames());
    edxx->setMinimumWidth(140);
    cb21 = new QCheckBox(QStringLiteral("不显示：存货数量为零的产品"), this);
    cb21->setObjectName(QStringLiteral("cb21"));
    // Starts ticked, so the first search from showEvent hides the products whose stock is zero.
    cb21->setChecked(true);
    sbexcel = FlatButton(this, "sbexcel", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("型号:"), this));
    bar->addWidget(edxinghao);
    bar->addWidget(new QLabel(QStringLiteral("规格:"), this));
    bar->addWidget(edguige);
    bar->addWidget(new QLabel(QStringLiteral("截至日期:"), this));
    bar->addWidget(edjiezhi);
    bar->addWidget(sbjiezhi);
    bar->addWidget(sbsearch);
    bar->addStretch();
    bar->addWidget(sbexcel);
    auto* bar2 = new QHBoxLayout;
    bar2->addWidget(new QLabel(QStringLiteral("存货展示选项:"), this));
    bar2->addWidget(edxx);
    bar2->addSpacing(12);
    bar2->addWidget(cb21);
    bar2->addStretch();
    advgrid = MakeReportGrid(this, "advgrid");
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addLayout(bar2);
    // The notice is given the cqstockbill table and the search as its callback. The listRead call
    // after each search marks the grid as current again.
    lblStale = new StaleNotice(this, {QStringLiteral("cqstockbill")}, [this] { sbsearchClick(); });
    lay->addWidget(lblStale);
    lay->addWidget(advgrid, 1);
    resize(860, 520);

    // This window has its own Enter: it moves on to the next control.
    setProperty("cosaleOwnEnter", true);
    // Enter on any of these five controls moves focus on. Losing focus on edxinghao, edxx or
    // edguige also does the work in eventFilter. The buttons are not watched.
    for (QWidget* w : {static_cast<QWidget*>(edxinghao), static_cast<QWidget*>(edguige), static_cast<QWidget*>(edxx),
                       static_cast<QWidget*>(edjiezhi), static_cast<QWidget*>(cb21)})
        w->installEventFilter(this);
    // The bool that sbsearchClick returns is dropped here, because the message for a bad date has
    // already been shown.
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    connect(sbexcel, &QToolButton::clicked, this,
            [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("仓库存货表")); });
}

void Tfrmquerystock::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_shown limits this setup to the first show, so a window shown again keeps the clerk's
    // choices and the grid.
    if (m_shown) return;
    m_shown = true;
    RunGuarded([this] {
        edxx->setCurrentIndex(0);
        // The model list is filled before the first search. The spec list stays empty until
        // fillSpecs runs for a model.
        edxinghao->setItems(StockModels(frmData()));
        sbsearchClick();
    });
}

void Tfrmquerystock::fillSpecs() {
    const QString model = TrimInput(edxinghao->currentText());
    // With no model typed, the spec list is emptied instead of filled, since StockSpecs is asked
    // for one model at a time.
    if (model.isEmpty()) {
        edguige->setItems({});
        return;
    }
    edguige->setItems(StockSpecs(frmData(), model));
}

bool Tfrmquerystock::sbsearchClick() {
    StockQueryOptions o;
    o.option = edxx->currentIndex();
    // Model and spec go into the options untrimmed; only the date text is trimmed here.
    o.model = edxinghao->currentText();
    o.spec = edguige->currentText();
    o.hideZero = cb21->isChecked();
    const QString day = TrimInput(edjiezhi->text());
    // An empty date leaves o.asOf as a null QDate, which the tooltip describes as counting
    // everything. A day that does not exist, or text in another format, gives an invalid QDate.
    // The message is then shown, focus goes back to the field, and the grid keeps its old list.
    if (!day.isEmpty()) {
        o.asOf = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
        if (!o.asOf.isValid()) {
            Messages().information(QStringLiteral("【截至日期】输入有误，请按 yyyy-mm-dd 输入，或清空以统计全部！"));
            edjiezhi->setFocus();
            return false;
        }
    }
    // SysParas() is read on each search, so a change in the parameters shows on the next search.
    ShowList(advgrid, StockQuerySpec(o, SysParas()));
    lblStale->listRead();
    return true;
}

bool Tfrmquerystock::eventFilter(QObject* watched, QEvent* event) {
    // Focus leaving the model or option box refills the spec list. Focus leaving the spec box runs
    // the search, but not while its drop-down is open, because the open popup also takes focus
    // from the combo.
    if (event->type() == QEvent::FocusOut) {
        if (watched == edxinghao || watched == edxx) RunGuarded([this] { fillSpecs(); });
        else if (watched == edguige && !edguige->view()->isVisible()) RunGuarded([this] { sbsearchClick(); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* combo = qobject_cast<QComboBox*>(watched);
        // Enter in an open drop-down is left to the combo so that it can pick the highlighted
        // item. Anywhere else, Enter moves focus to the next child, and returning true stops the
        // key there.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(combo && combo->view()->isVisible())) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
