#include "products/ui/frmbom.h"

#include "common/gridmodel.h"
#include "common/gridsetting.h"
#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/trees.h"
#include "data/frmdata.h"
#include "materials/materiallogic.h"
#include "products/quotalogic.h"
#include "products/ui/productbrowser.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kQuotaTitle = QStringLiteral("   电缆消耗定额表 ");
constexpr int kModelCol = 5, kSpecCol = 6;
} // namespace

TfrmBOM::TfrmBOM(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmBOM"));
    setWindowTitle(QStringLiteral("电缆消耗定额"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser = new ProductBrowser(QStringLiteral("  管理电缆消耗定额库"), QStringLiteral("   电缆产品列表 "), false, this);
    browser->treeDoubleClickImports = true;

    auto* panel = new QWidget(browser->rightSplitter);
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    ptitle2 = new QLabel(kQuotaTitle, panel);
    ptitle2->setObjectName(QStringLiteral("ptitle2"));
    bar->addWidget(ptitle2, 1);
    sbcopy = FlatButton(panel, "sbcopy", QString(), QStringLiteral("复制(当前产品消耗定额)"), QStyle::SP_FileDialogStart);
    sbpaste = FlatButton(panel, "sbpaste", QString(), QStringLiteral("粘贴(消耗定额)"), QStyle::SP_FileDialogEnd);
    addgc = FlatButton(panel, "addgc", QString(), QStringLiteral("新增消耗定额"), QStyle::SP_FileIcon);
    deletegc = FlatButton(panel, "deletegc", QString(), QStringLiteral("删除消耗定额"), QStyle::SP_DialogDiscardButton);
    sbexcel1 = FlatButton(panel, "sbexcel1", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    for (QToolButton* b : {sbcopy, sbpaste, addgc, deletegc, sbexcel1}) bar->addWidget(b);
    lay->addLayout(bar);
    advgridbom = new GridView(panel);
    advgridbom->setObjectName(QStringLiteral("advgridbom"));
    advgridbom->grid()->setEditable(false);
    advgridbom->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgridbom->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetupQuotaGrid(*advgridbom->grid());
    advgridbom->applyLayout();
    lay->addWidget(advgridbom, 1);
    browser->rightSplitter->setSizes({300, 200});

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    main->addWidget(browser);
    resize(880, 600);

    connect(browser->advgrid, &GridView::currentCellChanged, this, Guarded([this] { advgridClickCell(); }));
    connect(browser, &ProductBrowser::productsListed, this, Guarded([this] { advgridClickCell(); }));
    connect(addgc, &QToolButton::clicked, this, Guarded([this] { addgcClick(); }));
    connect(advgridbom, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { advgridbomDblClick(row); }); });
    connect(deletegc, &QToolButton::clicked, this, Guarded([this] { deletegcClick(); }));
    connect(sbcopy, &QToolButton::clicked, this, Guarded([this] { sbcopyClick(); }));
    connect(sbpaste, &QToolButton::clicked, this, Guarded([this] { sbpasteClick(); }));
    connect(sbexcel1, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgridbom, sbexcel1, ptitle2->text()); });
}

void TfrmBOM::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    m_copied = QStringLiteral("0");
    RunGuarded([this] { browser->FormShow(); });
}

void TfrmBOM::QuotaChanged(int modelId) {
    RunGuarded([&] {
        LoadQuotaGrid(*advgridbom->grid(), QString::number(modelId));
        advgridbom->applyLayout();
    });
}

void TfrmBOM::advgridClickCell() {
    const QString id = browser->currentRowCell(1);
    if (id.isEmpty()) {
        ptitle2->setText(kQuotaTitle);
        LoadQuotaGrid(*advgridbom->grid(), QStringLiteral("0"));
    } else {
        ptitle2->setText(kQuotaTitle + QStringLiteral("【") + browser->currentRowCell(kModelCol) + QLatin1Char(' ') +
                         browser->currentRowCell(kSpecCol) + QStringLiteral("】"));
        LoadQuotaGrid(*advgridbom->grid(), id);
    }
    advgridbom->applyLayout();
}

void TfrmBOM::addgcClick() {
    const QString id = browser->currentModelId();
    if (id.isEmpty()) return;
    TfrmAddBOM dlg(this);
    dlg.setMode(this, id.toInt(), browser->currentCell(kModelCol), browser->currentCell(kSpecCol), 0);
    RunDialog(&dlg);
}

void TfrmBOM::advgridbomDblClick(int row) {
    const QString id = browser->currentModelId();
    const QString entry = row >= 1 ? TrimInput(advgridbom->grid()->cell(kQuotaEntry, row)) : QString();
    if (id.isEmpty() || entry.isEmpty()) return;
    TfrmAddBOM dlg(this);
    dlg.setMode(this, id.toInt(), browser->currentCell(kModelCol), browser->currentCell(kSpecCol), entry.toInt());
    RunDialog(&dlg);
}

void TfrmBOM::deletegcClick() {
    const int row = advgridbom->recordRow();
    if (row < 1) return;
    const GridModel& g = *advgridbom->grid();
    const QString model = TrimInput(g.cell(kQuotaModel, row)), entry = TrimInput(g.cell(kQuotaEntry, row));
    if (model.isEmpty() || entry.isEmpty()) return;
    if (!Messages().question(QStringLiteral("确实要删除原材料构成【%1】吗？").arg(TrimInput(g.cell(kQuotaName, row))))) return;
    DeleteQuotaRow(frmData(), model.toInt(), entry.toInt());
    LoadQuotaGrid(*advgridbom->grid(), model);
    advgridbom->applyLayout();
}

void TfrmBOM::sbcopyClick() {
    const QString id = browser->currentModelId();
    if (id.isEmpty()) {
        m_copied = QStringLiteral("0");
        Messages().error(QStringLiteral("请选择一个产品后再使用复制功能！"));
        return;
    }
    m_copied = id;
    Messages().information(QStringLiteral("成功复制产品消耗定额：【%1 %2】。\n您可以再选择另外一个产品后，再使用粘贴功能，"
                                          "将此产品的消耗定额完整复制过来。")
                               .arg(browser->currentCell(kModelCol), browser->currentCell(kSpecCol)));
}

void TfrmBOM::sbpasteClick() {
    const QString target = browser->currentModelId();
    const QuotaPasteResult r =
        PasteQuota(frmData(), m_copied.toInt(), target.toInt(), [](const QString& q) { return Messages().question(q); });
    if (!r.error.isEmpty()) Messages().error(r.error);
    if (!r.pasted) return;
    Messages().information(r.information);
    LoadQuotaGrid(*advgridbom->grid(), target);
    advgridbom->applyLayout();
}

// ---- TfrmAddBOM ----

TfrmAddBOM::TfrmAddBOM(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("消耗定额构成"));
    tvmaterial = new QTreeWidget(this);
    tvmaterial->setObjectName(QStringLiteral("tvmaterial"));
    tvmaterial->setHeaderHidden(true);
    tvmaterial->setRootIsDecorated(false);
    advgrid = new GridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->grid()->setEditable(false);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sbexcel = FlatButton(this, "sbexcel", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edname = edit("edname");
    edname->setReadOnly(true);
    edGB = edit("edGB");
    edConsume = edit("edConsume");
    edConsumeUnit = edit("edConsumeUnit");
    edConsumeUnit->setText(QStringLiteral("公斤/公里"));
    edWasteRate = edit("edWasteRate");
    SpeedButton1 = new QPushButton(QStringLiteral("保存"), this);
    SpeedButton2 = new QPushButton(QStringLiteral("新增"), this);
    SpeedButton3 = new QPushButton(QStringLiteral("退出"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));

    auto* treeBox = new QVBoxLayout;
    treeBox->addWidget(new QLabel(QStringLiteral("   原材料分类"), this));
    treeBox->addWidget(tvmaterial);
    auto* listBar = new QHBoxLayout;
    listBar->addWidget(new QLabel(QStringLiteral("   原材料列表 (双击选择)  "), this));
    listBar->addStretch();
    listBar->addWidget(sbexcel);
    auto* listBox = new QVBoxLayout;
    listBox->addLayout(listBar);
    listBox->addWidget(advgrid);
    auto* top = new QHBoxLayout;
    top->addLayout(treeBox, 1);
    top->addLayout(listBox, 3);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原材料:"), edname);
    auto withNote = [this](QLineEdit* e, const QString& note) {
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(note, this));
        return row;
    };
    form->addRow(QStringLiteral("国标消耗:"), withNote(edGB, QStringLiteral("备用项")));
    form->addRow(QStringLiteral("实际消耗:"), withNote(edConsume, QStringLiteral("必录项")));
    form->addRow(QStringLiteral("计量单位:"), edConsumeUnit);
    form->addRow(QStringLiteral("损耗率(%):"), edWasteRate);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton3);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(form, 1);
    bottom->addLayout(buttons);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addWidget(new QLabel(QStringLiteral("   提示: 请在上面列表中选择原材料(双击)，然后在下面输入定额消耗"), this));
    lay->addLayout(bottom);
    setFixedSize(720, 520);

    connect(tvmaterial, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { tvmaterialChange(); }));
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { advgridDblClick(row); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("原材料")); });
    connect(SpeedButton1, &QPushButton::clicked, this, Guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesFocus(this);
}

void TfrmAddBOM::setMode(TfrmBOM* notify, int modelId, const QString& model, const QString& spec, int entryId) {
    m_notify = notify;
    m_modelId = modelId;
    m_model = model;
    m_spec = spec;
    m_entryId = entryId;
}

void TfrmAddBOM::setCaption() {
    setWindowTitle(QStringLiteral("消耗定额构成【%1 %2】").arg(m_model, m_spec) +
                   (m_entryId > 0 ? QStringLiteral(" - 编辑") : QStringLiteral(" - 新增")));
}

void TfrmAddBOM::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmAddBOM::FormShow() {
    LoadMaterialClassTree(tvmaterial);
    setCaption();
    if (m_entryId > 0) {
        const QuotaInput in = LoadQuotaRow(frmData(), m_modelId, m_entryId);
        m_materialId = in.materialId;
        edname->setText(in.materialName);
        edGB->setText(in.gb);
        edConsume->setText(in.consume);
        edConsumeUnit->setText(in.unit);
        edWasteRate->setText(in.wasteRate);
    }
}

void TfrmAddBOM::tvmaterialChange() {
    const int classId = NodeRecord(SelectedNode(tvmaterial)).itemId;
    if (classId <= 0) return;
    QSqlQuery q = frmData().exec(MaterialListSql(frmData(), true), {classId});
    FillGridFromQuery(*advgrid->grid(), q, QStringLiteral("cqmaterial"));
    advgrid->applyLayout();
}

void TfrmAddBOM::advgridDblClick(int row) {
    if (row < 1 || row > advgrid->grid()->lastDataRow()) return;
    const QString id = TrimInput(advgrid->grid()->cell(1, row));
    if (id.isEmpty()) return;
    m_materialId = id.toInt();
    edname->setText(TrimInput(advgrid->grid()->cell(3, row)));
}

void TfrmAddBOM::SpeedButton2Click() {
    for (QLineEdit* e : {edname, edGB, edConsume, edWasteRate}) e->clear();
    m_materialId = 0;
    edConsumeUnit->setText(QStringLiteral("公斤/公里"));
    m_entryId = 0;
    setCaption();
}

void TfrmAddBOM::SpeedButton1Click() {
    QuotaInput in;
    in.materialId = edname->text().isEmpty() ? 0 : m_materialId;
    in.materialName = edname->text();
    in.gb = edGB->text();
    in.consume = edConsume->text();
    in.unit = edConsumeUnit->text();
    in.wasteRate = edWasteRate->text();
    const QuotaSaveResult r = SaveQuotaRow(frmData(), m_modelId, m_entryId, in);
    if (!r.message.isEmpty()) {
        Messages().information(r.message);
        switch (r.focus) {
        case QuotaField::Material: edname->setFocus(); break;
        case QuotaField::GB: edGB->setFocus(); break;
        case QuotaField::Consume: edConsume->setFocus(); break;
        case QuotaField::WasteRate: edWasteRate->setFocus(); break;
        case QuotaField::None: break;
        }
        return;
    }
    m_entryId = r.entryId;
    setCaption();
    if (m_notify) QMetaObject::invokeMethod(m_notify.data(), "QuotaChanged", Qt::QueuedConnection, Q_ARG(int, m_modelId));
}
