/*
 * Runs the quote cost review window: the filter bar is read into a query, CheckQuoteRecost turns
 * it into a checked input, and a QuoteRecostComparison built from that input is shown in the grid
 * through QuoteRecostSpec. The comparison is kept in m_comparison, and re-costing, printing and
 * PDF output all work from it, so each of them refuses to run until a comparison has been built.
 * On its first showing the window sets the period to the open quotes and schedules the first
 * search. Other windows open it through OpenQuoteRecost, which uses whatever opener
 * SetQuoteRecostOpener stored.
 */
#include "sales/ui/frmquoterecost.h"

#include "common/messages.h"
#include "common/numberformat.h"
#include "common/quickdaterange.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "common/ui/quickdatemenu.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "documents/documentlists.h"
#include "documents/ui/documentwindow.h"
#include "documents/ui/opendocument.h"
#include "print/reportruntime.h"
#include "print/dataset.h"
#include "reports/gridprint.h"
#include "sales/quotekind.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A function-local static, so the stored opener exists on first use from any translation unit; it
// stays empty until SetQuoteRecostOpener is called.
std::function<void()>& opener() {
    static std::function<void()> f;
    return f;
}
} // namespace

void SetQuoteRecostOpener(std::function<void()> open) { opener() = std::move(open); }

// With no opener set, each call makes a fresh window; the WA_DeleteOnClose set in the constructor
// frees it when it is closed.
void OpenQuoteRecost() {
    if (opener()) {
        opener()();
        return;
    }
    auto* w = new TfrmQuoteRecost;
    w->show();
}

TfrmQuoteRecost::TfrmQuoteRecost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmQuoteRecost"));
    setWindowTitle(QStringLiteral("报价成本复核"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(794);

    ptitle = TitlePanel(this, QStringLiteral("ptitle"), QStringLiteral("   报价成本复核"));
    cbdatebasis = new QComboBox(this);
    cbdatebasis->setObjectName(QStringLiteral("cbdatebasis"));
    cbdatebasis->addItems({QStringLiteral("有效日期"), QStringLiteral("报价日期")});
    dtpfrom = MakeReportDate(this, "dtpfrom");
    dtpend = MakeReportDate(this, "dtpend");
    spb = FlatButton(this, QStringLiteral("spb"), QStringLiteral("快捷日期"), QString(), int(QStyle::SP_FileDialogDetailedView));
    // Picking a quick range sets both dates and then runs the search, through RunGuarded like the
    // window's other actions.
    pm = new QuickDateMenu(dtpfrom, dtpend, [this] { RunGuarded([this] { sbsearchClick(); }); }, this);
    pm->attachTo(spb);
    edcs = DocumentCombo(this, "edcs");
    edcs->setMinimumWidth(150);
    edcs->source = [] { return CustomerNames(frmData()); };
    // Starts at 0 percent, so at first only lines whose margin is below zero are marked red.
    edthreshold = new QLineEdit(QStringLiteral("0"), this);
    edthreshold->setObjectName(QStringLiteral("edthreshold"));
    edthreshold->setMaximumWidth(60);
    edthreshold->setToolTip(QStringLiteral("按今日（或假设）价格计算的毛利率低于此百分数的行标红"));
    edchanges = new QLineEdit(this);
    edchanges->setObjectName(QStringLiteral("edchanges"));
    edchanges->setPlaceholderText(QStringLiteral("如：铜 +10%，铝 18.5（只用于复核，不改材料价格）"));
    edchanges->setToolTip(QStringLiteral("每项写材料或分类名称、空格，再写涨跌百分比或新价格，多项用逗号分开；"
                                         "名称既是材料又是分类时指材料，分类请写成“分类:名称”"));
    lbasis = new QLabel(this);
    lbasis->setObjectName(QStringLiteral("lbasis"));
    lbasis->setStyleSheet(QStringLiteral("QLabel{color:#0b3d91;}"));
    sbsearch = FlatButton(this, QStringLiteral("sbsearch"), QStringLiteral("生成复核"), QString(), int(QStyle::SP_BrowserReload));
    sbrecost = FlatButton(this, QStringLiteral("sbrecost"), QStringLiteral("重算所选报价"),
                          QStringLiteral("所选报价单的各行按复核所用的价格重算结构成本和毛利率，单价不变"),
                          int(QStyle::SP_DialogApplyButton));
    sbexcel = FlatButton(this, QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"), int(QStyle::SP_DialogSaveButton));
    sbprint = FlatButton(this, QStringLiteral("sbprint"), QStringLiteral("打印"), QStringLiteral("预览并打印复核表"),
                         int(QStyle::SP_FileDialogContentsView));
    sbpdf = FlatButton(this, QStringLiteral("sbpdf"), QStringLiteral("PDF"), QStringLiteral("把复核表打印成 PDF 文件"),
                       int(QStyle::SP_FileIcon));
    // All six tool buttons show their text beside the icon.
    for (QToolButton* b : {spb, sbsearch, sbrecost, sbexcel, sbprint, sbpdf}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* bar = new QHBoxLayout;
    bar->addWidget(cbdatebasis);
    AddPeriodControls(bar, dtpfrom, dtpend, spb);
    bar->addWidget(new QLabel(QStringLiteral("客户名称:"), this));
    bar->addWidget(edcs);
    bar->addWidget(new QLabel(QStringLiteral("毛利率低于(%):"), this));
    bar->addWidget(edthreshold);
    bar->addStretch();
    auto* whatIf = new QHBoxLayout;
    whatIf->addWidget(new QLabel(QStringLiteral("假设材料价格:"), this));
    whatIf->addWidget(edchanges, 1);
    whatIf->addWidget(sbsearch);
    auto* actions = new QHBoxLayout;
    actions->addWidget(lbasis, 1);
    actions->addWidget(sbrecost);
    actions->addWidget(sbexcel);
    actions->addWidget(sbprint);
    actions->addWidget(sbpdf);

    advgrid = MakeReportGrid(this, "advgrid");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(ptitle);
    lay->addLayout(bar);
    lay->addLayout(whatIf);
    lay->addLayout(actions);
    lay->addWidget(advgrid, 1);
    resize(1000, 600);

    // Enter in the what-if prices or in the threshold runs the search, the same as the 生成复核
    // button.
    OnEnter(edchanges, [this] { RunGuarded([this] { sbsearchClick(); }); });
    OnEnter(edthreshold, [this] { RunGuarded([this] { sbsearchClick(); }); });
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { sbsearchClick(); }));
    connect(sbrecost, &QToolButton::clicked, this, Guarded([this] { sbrecostClick(); }));
    // Export is not checked against m_comparison: it writes whatever the grid shows, which may be
    // empty.
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("报价成本复核")); });
    connect(sbprint, &QToolButton::clicked, this, Guarded([this] { sbprintClick(); }));
    connect(sbpdf, &QToolButton::clicked, this, Guarded([this] { sbpdfClick(); }));
    // The row is captured by reference; this is sound because RunGuarded runs its lambda before
    // returning, as the bool it returns in sbsearchClick shows.
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { openRow(row); }); });
}

// m_shown keeps the date setup and the automatic first search to the first showing, so hiding and
// showing the window again keeps the clerk's filters and grid.
void TfrmQuoteRecost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The open quotes: valid today or later, up to the last validity date any quote has.
    const QDate today = pm->today();
    const QDate last = LastQuoteValidDate(frmData());
    dtpfrom->setDate(today);
    // If no quote has a valid last date, or that date is not after today, the period shrinks to
    // today alone rather than running backwards.
    dtpend->setDate(last.isValid() && last > today ? last : today);
    // Opening the window is asking for the comparison of the open quotes.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { sbsearchClick(); }); });
}

// Item 1 of cbdatebasis is 报价日期, so byQuoteDate is true only for that item. The threshold stays
// raw text and the changes are only split, so all checking is left to CheckQuoteRecost.
QuoteRecostQuery TfrmQuoteRecost::query() const {
    QuoteRecostQuery q;
    q.from = dtpfrom->date();
    q.to = dtpend->date();
    q.byQuoteDate = cbdatebasis->currentIndex() == 1;
    q.customer = edcs->currentText();
    q.threshold = edthreshold->text();
    q.changes = SplitPriceChanges(edchanges->text());
    return q;
}

// The input is checked before anything changes, so a rejected query leaves the grid, m_comparison
// and lbasis as they were.
bool TfrmQuoteRecost::sbsearchClick() {
    QuoteRecostInput input;
    QString field;
    const QString problem = CheckQuoteRecost(frmData(), query(), &input, &field);
    if (!problem.isEmpty()) {
        Messages().information(problem);
        // Only the field names "threshold" and "changes" choose their own entry; any other name,
        // including an empty one, puts the focus on the start date.
        QWidget* focus = field == QLatin1String("threshold") ? static_cast<QWidget*>(edthreshold)
                         : field == QLatin1String("changes") ? static_cast<QWidget*>(edchanges)
                                                             : static_cast<QWidget*>(dtpfrom);
        focus->setFocus();
        return false;
    }
    // The button is disabled while the comparison is built and enabled again whatever RunGuarded
    // returns.
    sbsearch->setEnabled(false);
    const bool ok = RunGuarded([&] {
        auto comparison = std::make_shared<QuoteRecostComparison>(frmData(), SysParas(), input);
        ShowList(advgrid, QuoteRecostSpec(comparison, SysParas()));
        // m_comparison is replaced only after the grid has been filled, so a failure while
        // building or showing keeps the previous comparison for re-costing and printing.
        m_comparison = comparison;
        lbasis->setText(QStringLiteral("%1；毛利率低于 %2% 的行标红").arg(input.basisText(), RealFieldText(input.threshold)));
    });
    sbsearch->setEnabled(true);
    return ok;
}

// A quote can appear on several rows, so ids are de-duplicated and kept in the order first seen. A
// blank or non-numeric cell converts to 0 and, like any id of 0 or less, is skipped.
QList<int> TfrmQuoteRecost::selectedQuotes() const {
    QList<int> ids;
    for (int row : advgrid->selectedRows()) {
        const int id = advgrid->grid()->cell(RecostIdColumn, row).toInt();
        if (id > 0 && !ids.contains(id)) ids << id;
    }
    return ids;
}

// Re-costing needs the comparison because RecostQuotes works from its prices and its bill numbers,
// not from a fresh read of the entries.
void TfrmQuoteRecost::sbrecostClick() {
    if (!m_comparison) {
        Messages().information(QStringLiteral("请先生成复核，再选择要重算的报价单。"));
        return;
    }
    const QList<int> ids = selectedQuotes();
    if (ids.isEmpty()) {
        Messages().information(QStringLiteral("请在表格中选择要重算的报价单（可按住 Ctrl 或 Shift 多选）。"));
        return;
    }
    QStringList bills;
    for (int id : ids) bills << m_comparison->billNo(id);
    // The question names every chosen bill between 【】 and states the price basis the comparison
    // used, so the clerk confirms exactly what will be applied.
    if (!Messages().question(QStringLiteral("确实要重算报价单【%1】的结构成本和毛利率吗？\n将按%2计算，单价不变。")
                                 .arg(bills.join(QStringLiteral("】【")), m_comparison->input().basisText())))
        return;
    const QuoteRecostResult r = RecostQuotes(frmData(), SysParas(), *m_comparison, ids);
    QStringList text;
    if (!r.recosted.isEmpty()) text << QStringLiteral("已重算 %1 张报价单：【%2】。").arg(r.recosted.size()).arg(r.recosted.join(QStringLiteral("】【")));
    // The skipped messages follow the summary of recosted bills; when nothing was recosted, only
    // they are shown.
    text << r.skipped;
    Messages().information(text.join(QLatin1Char('\n')));
    // The rebuild reads the filter entries as they stand now, not as they were when the comparison
    // was built, and its result is ignored.
    sbsearchClick();
}

// Builds two header lines for the print from the comparison's own input, not from the current
// entries, so the notes match the grid even after the filters were edited. It dereferences
// m_comparison, so callers must check it first.
QStringList TfrmQuoteRecost::printNotes() const {
    const QuoteRecostInput& in = m_comparison->input();
    const QuoteRecostQuery& q = in.query;
    QString period = QStringLiteral("%1：%2 至 %3")
                         .arg(q.byQuoteDate ? QStringLiteral("报价日期") : QStringLiteral("有效日期"),
                              q.from.toString(QStringLiteral("yyyy-MM-dd")), q.to.toString(QStringLiteral("yyyy-MM-dd")));
    if (!q.customer.isEmpty()) period += QStringLiteral("    客户：%1").arg(q.customer);
    period += QStringLiteral("    毛利率下限：%1%").arg(RealFieldText(in.threshold));
    return {period, in.basisText() + QStringLiteral("    打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
}

void TfrmQuoteRecost::sbprintClick() {
    if (!m_comparison) {
        Messages().information(QStringLiteral("请先生成复核。"));
        return;
    }
    // The print template is written into the Temp folder under the program folder.
    const QString temp = QDir(SysParas().ProgramFolder).absoluteFilePath(QStringLiteral("Temp"));
    QString error;
    const QString path = WriteGridPrintTemplate(*advgrid->grid(), QStringLiteral("报价成本复核"), printNotes(), temp, &error);
    if (path.isEmpty()) {
        Messages().error(error);
        return;
    }
    const auto rows = GridPrintRows(*advgrid->grid());
    // The destructor deletes the temporary template on every return after it was written,
    // including when setReportFile fails. Because rt is declared after remove, rt is destroyed
    // first, so the file is removed only once the report runtime is gone.
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{path};
    TReportRunTime rt;
    rt.homeFolder = SysParas().ProgramFolder;
    if (!rt.setReportFile(path)) return;
    rt.SetDataset(QStringLiteral("rq"), rows.get());
    rt.Preview(1);
}

void TfrmQuoteRecost::sbpdfClick() {
    if (!m_comparison) {
        Messages().information(QStringLiteral("请先生成复核。"));
        return;
    }
    const QString proposed = QDir(SysParas().ProgramFolder).absoluteFilePath(QStringLiteral("报价成本复核.pdf"));
    QString file = Messages().saveFileName(QStringLiteral("保存 PDF"), proposed, QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty()) return;
    // .pdf is added only when the name has no suffix at all; a name ending in another suffix is
    // kept as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    QString error;
    if (!RenderGridPdf(*advgrid->grid(), QStringLiteral("报价成本复核"), printNotes(), file,
                       QDir(SysParas().ProgramFolder).absoluteFilePath(QStringLiteral("Temp")), &error))
        Messages().error(error);
}

void TfrmQuoteRecost::openRow(int row) {
    // A row whose id cell is blank opens nothing.
    const QString id = advgrid->grid()->cell(RecostIdColumn, row).trimmed();
    if (!id.isEmpty()) OpenDocument(QuoteKind(), id, this);
}
