/*
 * Builds the import dialog and runs it: a customer box, a period with a quick-date menu, and a
 * report grid filled by FillImportList from a spec made of the source, the system parameters, the
 * dates and the customer. Refreshing checks the period first and remembers the customer it listed.
 * Importing checks the checked lines with ImportProblem, and only then stores them and accepts.
 * Exit clears the pick and rejects, so PickImportLines returns lines only after a confirmed
 * import.
 */
#include "documents/ui/frmimportlines.h"

#include "common/messages.h"
#include "common/quickdaterange.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "common/ui/quickdatemenu.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/importlines.h"
#include "documents/ui/documentwindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Makes a flat button with a standard style icon and puts its text beside the icon, so captions
// such as 刷新(&R) stay readable.
QToolButton* textButton(QWidget* parent, const char* name, const QString& text, const QString& hint, QStyle::StandardPixmap icon) {
    QToolButton* b = FlatButton(parent, QString::fromLatin1(name), text, hint, int(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}
} // namespace

TfrmImportLines::TfrmImportLines(const ImportSource& source, QWidget* parent) : QDialog(parent), m_source(source) {
    // A source whose id is "quote" gives frmImportQuote; any other id gives frmImportSale.
    setObjectName(source.id == QLatin1String("quote") ? QStringLiteral("frmImportQuote") : QStringLiteral("frmImportSale"));
    setWindowTitle(source.caption);
    setMinimumWidth(920);
    // Room for every column at the smallest screen (1024 wide); WidenToShowColumns below makes
    // up for a wider face or longer row numbers.
    resize(1000, 520);

    pTitle = TitlePanel(this, QStringLiteral("pTitle"), source.panelTitle);
    edcs = DocumentCombo(this, "edcs");
    edcs->setMinimumWidth(180);
    // The names are read again each time the box opens, so a customer stored in another window is
    // offered without reopening the dialog.
    edcs->source = [] { return CustomerNames(frmData()); };
    dtpfrom = DocumentDateEdit(this, "dtpfrom");
    dtpend = DocumentDateEdit(this, "dtpend");
    spb = textButton(this, "spb", QStringLiteral("快捷日期"), QString(), QStyle::SP_FileDialogDetailedView);
    sprefresh = textButton(this, "sprefresh", QStringLiteral("刷新(&R)"), QStringLiteral("刷新"), QStyle::SP_BrowserReload);
    spImport = textButton(this, "spImport", QStringLiteral("引入(&I)"), source.importHint, QStyle::SP_ArrowDown);
    spExit = textButton(this, "spExit", QStringLiteral("退出(&E)"), QStringLiteral("退出此引入界面"), QStyle::SP_DialogCloseButton);
    // Picking a range in the menu writes both date edits and then calls sprefreshClick, so the
    // grid follows the new period at once.
    pm = new QuickDateMenu(dtpfrom, dtpend, [this] { sprefreshClick(); }, this);
    pm->attachTo(spb);

    advgrid = MakeReportGrid(this, "advgrid");

    auto* top = new QHBoxLayout;
    top->addWidget(pTitle);
    top->addStretch();
    top->addWidget(sprefresh);
    top->addWidget(spImport);
    top->addWidget(spExit);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("客户名称:"), this));
    bar->addWidget(edcs);
    bar->addSpacing(12);
    AddPeriodControls(bar, dtpfrom, dtpend, spb);
    bar->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(bar);
    lay->addWidget(advgrid, 1);

    // Enter in the customer box goes on to the dates; leaving it lists that customer's lines.
    EnterMovesFocus(this);
    // The trimmed text is compared with the customer last listed, so leaving the box unchanged
    // keeps the grid and its checks; for example, "  " after an empty listing trims to "" and
    // lists nothing again.
    connect(edcs->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (TrimInput(edcs->currentText()) != m_listedCustomer) RunGuarded([this] { sprefreshClick(); });
    });
    connect(sprefresh, &QToolButton::clicked, this, Guarded([this] { sprefreshClick(); }));
    connect(spImport, &QToolButton::clicked, this, Guarded([this] { spImportClick(); }));
    connect(spExit, &QToolButton::clicked, this, [this] { spExitClick(); });
}

void TfrmImportLines::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show fills the customers and sets the period; a later show keeps the clerk's
    // period and list.
    if (m_shown) return;
    m_shown = true;
    edcs->refill();
    pm->apply(QuickRange::Month);
    // 未出数量 is the last column and the one the clerk decides by.
    WidenToShowColumns(this, advgrid);
}

void TfrmImportLines::sprefreshClick() {
    // A non-empty text means the period is refused: the message shows, focus goes to the start
    // date, and the grid and the remembered customer stay as they were.
    const QString problem = PeriodProblem(dtpfrom->date(), dtpend->date());
    if (!problem.isEmpty()) {
        Messages().information(problem);
        dtpfrom->setFocus();
        return;
    }
    // Remembered before listing, so leaving the customer box later with the same name does not
    // list again.
    m_listedCustomer = TrimInput(edcs->currentText());
    const ListSpec spec = ImportListSpec(m_source, SysParas(), dtpfrom->date(), dtpend->date(), m_listedCustomer);
    FillImportList(*advgrid->grid(), spec, frmData());
    advgrid->applyLayout();
}

void TfrmImportLines::spImportClick() {
    // The lines are read from the grid's checks; on a problem the error shows and the dialog stays
    // open with every check kept.
    const QList<PickedLine> picked = CheckedLines(*advgrid->grid());
    const QString problem = ImportProblem(frmData(), m_source, picked);
    if (!problem.isEmpty()) {
        Messages().error(problem);
        return;
    }
    // Stored before accept() so the caller can read them once the modal run returns.
    m_picked = picked;
    m_confirmed = true;
    accept();
}

void TfrmImportLines::spExitClick() {
    m_picked.clear();
    m_confirmed = false;
    reject();
}

// m_confirmed is set only by spImportClick, so closing the window any other way returns an empty
// list.
QList<PickedLine> PickImportLines(const ImportSource& source, QWidget* parent) {
    TfrmImportLines dialog(source, parent);
    RunDialog(&dialog);
    return dialog.confirmed() ? dialog.picked() : QList<PickedLine>();
}
