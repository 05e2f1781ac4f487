#include "documents/ui/documentlistwindow.h"

#include "common/messages.h"
#include "common/quickdaterange.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "common/ui/quickdatemenu.h"
#include "common/ui/stalenotice.h"
#include "documents/ui/documentwindow.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

DocumentListWindow::DocumentListWindow(const char* objectName, const QString& caption, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(794);

    pTitle = TitlePanel(this, QStringLiteral("pTitle"), QStringLiteral(" 历史单据 - 查找"));
    dtpfrom = DocumentDateEdit(this, "dtpfrom");
    dtpto = DocumentDateEdit(this, "dtpto");
    spkuaijie = FlatButton(this, QStringLiteral("spkuaijie"), QStringLiteral("快捷日期"), QString(), int(QStyle::SP_FileDialogDetailedView));
    sbsearch = FlatButton(this, QStringLiteral("sbsearch"), QStringLiteral("搜索"), QString(), int(QStyle::SP_FileDialogContentsView));
    for (QToolButton* b : {spkuaijie, sbsearch}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pm = new QuickDateMenu(dtpfrom, dtpto, [this] { sbsearchClick(); }, this);
    pm->attachTo(spkuaijie);
    sbdelete = FlatButton(this, QStringLiteral("sbdelete"), QString(), QStringLiteral("删除选中的单据"), int(QStyle::SP_DialogDiscardButton));
    sbexcel = FlatButton(this, QStringLiteral("sbexcel"), QString(), QStringLiteral("导出EXCEL"), int(QStyle::SP_DialogSaveButton));
    advgrid = MakeReportGrid(this, "advgrid");
    lblStale = new StaleNotice(this, {}, [this] { sbsearchClick(); });

    auto* bar = new QHBoxLayout;
    m_lead = new QHBoxLayout;
    bar->addLayout(m_lead);
    AddPeriodControls(bar, dtpfrom, dtpto, spkuaijie);
    bar->addWidget(sbsearch);
    bar->addSpacing(12);
    m_kinds = new QHBoxLayout;
    bar->addLayout(m_kinds);
    bar->addStretch();
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("   单据列表 (双击打开)"), this));
    strip->addSpacing(12);
    strip->addWidget(lblStale);
    strip->addStretch();
    strip->addWidget(sbdelete);
    strip->addWidget(sbexcel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pTitle);
    lay->addLayout(bar);
    lay->addLayout(strip);
    lay->addWidget(advgrid, 1);
    resize(980, 560);

    setProperty("cosaleOwnEnter", true);
    OnEnter(dtpto, [this] { sbsearchClick(); });
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    connect(sbdelete, &QToolButton::clicked, this, Guarded([this] { sbdeleteClick(); }));
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("单据列表")); });
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { openRow(row); }); });
}

QRadioButton* DocumentListWindow::addKind(const char* name, const QString& caption, bool chosen) {
    auto* r = new QRadioButton(caption, this);
    r->setObjectName(QString::fromLatin1(name));
    if (chosen || m_kindButtons.isEmpty()) r->setChecked(true);
    m_kindButtons << r;
    m_kinds->addWidget(r);
    // Another kind lists at once, with the same period.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
        if (on && m_shown) sbsearchClick();
    });
    return r;
}

int DocumentListWindow::chosenKind() const {
    for (int i = 0; i < m_kindButtons.size(); ++i)
        if (m_kindButtons.at(i)->isChecked()) return i;
    return 0;
}

void DocumentListWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    dtpfrom->setDate(QDate::currentDate());
    dtpto->setDate(QDate::currentDate());
    dtpfrom->setFocus();
    RunGuarded([this] { prepareShow(); });
    pm->apply(QuickRange::TwoDays);
}

bool DocumentListWindow::sbsearchClick() {
    const QDate from = dtpfrom->date(), to = dtpto->date();
    const QString problem = PeriodProblem(from, to);
    if (!problem.isEmpty()) {
        Messages().information(problem);
        dtpfrom->setFocus();
        return false;
    }
    return RunGuarded([&] {
        ShowList(advgrid, listSpec(from, to));
        lblStale->listRead();
    });
}

int DocumentListWindow::rowId(int row) const {
    const GridModel* g = advgrid->grid();
    if (row < 1 || row > g->lastDataRow()) return 0;
    return TrimInput(g->cell(idColumn(), row)).toInt();
}

void DocumentListWindow::openRow(int row) {
    if (const int id = rowId(row)) openDocument(id, row);
}

void DocumentListWindow::sbdeleteClick() {
    const int row = advgrid->currentRow();
    const int id = rowId(row);
    if (id == 0) return;
    deleteDocument(id, row);
    sbsearchClick();
}
