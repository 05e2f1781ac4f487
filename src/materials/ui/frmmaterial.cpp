#include "materials/ui/frmmaterial.h"

#include "common/gridsetting.h"
#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/trees.h"
#include "data/frmdata.h"
#include "data/sysparas.h"
#include "materials/materiallogic.h"
#include "materials/ui/frmaddmaterialclass.h"
#include "partners/partnerlogic.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kIdCol = 1, kNameCol = 3, kPriceCol = 4;
const QColor kReadOnly(0xE4, 0xE4, 0xE4);
} // namespace

TfrmMaterial::TfrmMaterial(QWidget* parent) : QWidget(parent, Qt::Tool |
                                                                  Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMaterial"));
    setWindowTitle(QStringLiteral("原材价格"));
    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(2, 2, 2, 2);
    auto* leftBar = new QHBoxLayout;
    sbaddclass = FlatButton(left, "sbaddclass", QString(), QStringLiteral("新增原材料分类"), QStyle::SP_FileDialogNewFolder);
    sbeditclass = FlatButton(left, "sbeditclass", QString(), QStringLiteral("编辑原材料分类"), QStyle::SP_FileDialogDetailedView);
    sbdeleteclass = FlatButton(left, "sbdeleteclass", QString(), QStringLiteral("删除原材料分类"), QStyle::SP_TrashIcon);
    leftBar->addWidget(sbaddclass);
    leftBar->addWidget(sbeditclass);
    leftBar->addWidget(sbdeleteclass);
    leftBar->addStretch();
    leftLay->addLayout(leftBar);
    tvmaterial = new QTreeWidget(left);
    tvmaterial->setObjectName(QStringLiteral("tvmaterial"));
    tvmaterial->setHeaderHidden(true);
    tvmaterial->setRootIsDecorated(false);
    leftLay->addWidget(tvmaterial);

    auto* right = new QWidget(splitter);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(2, 2, 2, 2);
    auto* rightBar = new QHBoxLayout;
    rightBar->addWidget(new QLabel(QStringLiteral("   原材料列表   "), right));
    sbAddMaterial = FlatButton(right, "sbAddMaterial", QString(), QStringLiteral("新增原材料"), QStyle::SP_FileIcon);
    sbdeleteMaterial = FlatButton(right, "sbdeleteMaterial", QString(), QStringLiteral("删除原材料"), QStyle::SP_DialogDiscardButton);
    sbexcel = FlatButton(right, "sbexcel", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    rightBar->addWidget(sbAddMaterial);
    rightBar->addWidget(sbdeleteMaterial);
    rightBar->addWidget(sbexcel);
    rightBar->addStretch();
    rightLay->addLayout(rightBar);
    advgrid = new GridView(right);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    rightLay->addWidget(advgrid, 1);
    auto* search = new GridSearchBar(advgrid, right);
    search->hide();
    rightLay->addWidget(search);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 520});
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(splitter);
    setFixedSize(700, 420);

    for (int c = 1; c <= 8; ++c) advgrid->setColumnEditor(c, c == kPriceCol ? GridView::Editor::Number : GridView::Editor::None);
    advgrid->cellValidate = [this](int col, int row, QString& text) {
        if (col != kPriceCol) return true;
        bool accepted = false;
        RunGuarded([&] { accepted = priceEdited(row, text); });
        return accepted;
    };

    connect(tvmaterial, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { tvmaterialChange(); }));
    connect(sbaddclass, &QToolButton::clicked, this, Guarded([this] { sbaddclassClick(); }));
    connect(sbeditclass, &QToolButton::clicked, this, Guarded([this] { sbeditclassClick(); }));
    connect(sbdeleteclass, &QToolButton::clicked, this, Guarded([this] { sbdeleteclassClick(); }));
    connect(sbAddMaterial, &QToolButton::clicked, this, Guarded([this] { sbAddMaterialClick(); }));
    connect(sbdeleteMaterial, &QToolButton::clicked, this, Guarded([this] { sbdeleteMaterialClick(); }));
    // The price column edits in place; elsewhere a double click opens the material.
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { advgridDblClick(row); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("原材料")); });
}

void TfrmMaterial::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmMaterial::bringForward() {
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
}

void TfrmMaterial::closeEvent(QCloseEvent* event) {
    // The window lives as long as the program; closing only hides it.
    event->ignore();
    hide();
}

void TfrmMaterial::FormShow() {
    LoadMaterialClassTree(tvmaterial);
    if (const QScreen* s = screen()) {
        const QRect area = s->geometry();
        move(area.width() - frameGeometry().width(), area.height() - frameGeometry().height() - 50);
    }
}

void TfrmMaterial::reload() {
    LoadMaterialClassTree(tvmaterial);
    GridModel* g = advgrid->grid();
    std::vector<QStringList> rows;
    QStringList title(g->colCount());
    for (int c = 1; c < g->colCount(); ++c) title[c] = g->cell(c, 0);
    rows.push_back(title);
    rows.push_back(QStringList(g->colCount()));
    g->assignRows(g->colCount(), std::move(rows));
}

int TfrmMaterial::selectedClassId() const { return NodeRecord(SelectedNode(tvmaterial)).itemId; }

void TfrmMaterial::refreshGrid(bool byIndexThenId) {
    const int classId = selectedClassId();
    if (classId <= 0) return;
    QSqlQuery q = frmData().exec(MaterialListSql(frmData(), byIndexThenId), {classId});
    advgrid->setUpdatesEnabled(false);
    struct Resume {
        GridView* g;
        ~Resume() { g->setUpdatesEnabled(true); }
    } resume{advgrid};
    FillGridFromQuery(*advgrid->grid(), q, QStringLiteral("cqmaterial"));
    layoutGrid();
}

void TfrmMaterial::layoutGrid() {
    GridModel* g = advgrid->grid();
    for (int c = 1; c < g->colCount(); ++c) {
        g->setColumnReadOnly(c, c != kPriceCol);
        if (c == kPriceCol) continue;
        for (int r = 1; r < g->rowCountAll(); ++r) g->setColor(c, r, kReadOnly);
    }
    g->setColumnHint(kPriceCol, QStringLiteral("直接输入单价，输入完毕，回车确认"));
}

void TfrmMaterial::tvmaterialChange() {
    if (SelectedNode(tvmaterial)) refreshGrid(true);
}

void TfrmMaterial::sbaddclassClick() {
    TfrmAddMaterialClass dlg(this);
    RunDialog(&dlg);
    if (dlg.saved()) LoadMaterialClassTree(tvmaterial);
}

void TfrmMaterial::sbeditclassClick() {
    QTreeWidgetItem* node = SelectedNode(tvmaterial);
    if (!node) return;
    const TBases b = NodeRecord(node);
    TfrmAddMaterialClass dlg(this);
    dlg.setEdit(b.itemId, b.name);
    RunDialog(&dlg);
    if (dlg.saved()) LoadMaterialClassTree(tvmaterial);
}

void TfrmMaterial::sbdeleteclassClick() {
    QTreeWidgetItem* node = SelectedNode(tvmaterial);
    if (!node) return;
    const TBases b = NodeRecord(node);
    if (!Messages().question(QStringLiteral("确实要删除原材料分类【%1】吗？").arg(b.name))) return;
    const QString refusal = MaterialClassDeleteRefusal(frmData(), b.itemId, b.name);
    if (!refusal.isEmpty()) {
        Messages().information(refusal);
        return;
    }
    DeleteMaterialRow(frmData(), b.itemId);
    LoadMaterialClassTree(tvmaterial);
}

void TfrmMaterial::sbAddMaterialClick() {
    const int classId = selectedClassId();
    if (classId <= 0) return;
    TfrmAddMaterial dlg(this);
    dlg.setMode(0, classId);
    RunDialog(&dlg);
    if (dlg.saved()) refreshGrid();
}

void TfrmMaterial::advgridDblClick(int row) {
    const QString id = TrimInput(advgrid->grid()->cell(kIdCol, row));
    if (row < 1 || id.isEmpty()) return;
    TfrmAddMaterial dlg(this);
    dlg.setMode(id.toInt(), selectedClassId());
    RunDialog(&dlg);
    if (dlg.saved()) refreshGrid();
}

void TfrmMaterial::sbdeleteMaterialClick() {
    const int row = advgrid->recordRow();
    const QString id = TrimInput(advgrid->grid()->cell(kIdCol, row));
    if (row < 1 || id.isEmpty()) return;
    const QString name = TrimInput(advgrid->grid()->cell(kNameCol, row));
    if (!Messages().question(QStringLiteral("确实要删除原材料【%1】吗？").arg(name))) return;
    const QString refusal = MaterialDeleteRefusal(frmData(), id.toInt(), name);
    if (!refusal.isEmpty()) {
        Messages().information(refusal);
        return;
    }
    DeleteMaterialRow(frmData(), id.toInt());
    if (selectedClassId() > 0) refreshGrid();
}

bool TfrmMaterial::priceEdited(int row, QString& text) {
    const QString id = TrimInput(advgrid->grid()->cell(kIdCol, row));
    if (id.isEmpty()) return false;
    QString old;
    if (ChangeMaterialPrice(frmData(), id.toInt(), text, SysParas().LoginUserName, QDateTime::currentDateTime(), &old)) {
        text = TrimInput(text);
        return true;
    }
    advgrid->grid()->setCell(kPriceCol, row, old);
    return false;
}

TfrmAddMaterial::TfrmAddMaterial(QWidget* parent)
    : QDialog(parent), edModel(new QLineEdit(this)), edPrice(new QLineEdit(this)), edUnit(new QComboBox(this)),
      edEngName(new QLineEdit(this)), edMidu(new QLineEdit(this)), edAllName(new QLineEdit(this)),
      edMemo(new QPlainTextEdit(this)), tvmaterial(new QTreeWidget(this)), btnYES(new QPushButton(QStringLiteral("确定"), this)),
      btnNO(new QPushButton(QStringLiteral("取消"), this)) {
    setWindowTitle(QStringLiteral("原材料"));
    edModel->setObjectName("edModel");
    edPrice->setObjectName("edPrice");
    edUnit->setObjectName("edUnit");
    edEngName->setObjectName("edEngName");
    edMidu->setObjectName("edMidu");
    edAllName->setObjectName("edAllName");
    edMemo->setObjectName("edMemo");
    tvmaterial->setObjectName("tvmaterial");
    btnYES->setObjectName("btnYES");
    btnNO->setObjectName("btnNO");
    edUnit->setEditable(true);
    btnYES->setDefault(true);
    const QString yellow = QStringLiteral("background-color: #FAFBCE;");
    edModel->setStyleSheet(yellow);
    edPrice->setStyleSheet(yellow);
    edUnit->setStyleSheet(yellow);
    tvmaterial->setHeaderHidden(true);
    tvmaterial->setRootIsDecorated(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("材料简称:"), edModel);
    form->addRow(QStringLiteral("材料价格:"), edPrice);
    form->addRow(QStringLiteral("单位:"), edUnit);
    form->addRow(QStringLiteral("英文名称:"), edEngName);
    form->addRow(QStringLiteral("密度:"), edMidu);
    form->addRow(QStringLiteral("材料全称:"), edAllName);
    form->addRow(QStringLiteral("材料说明:"), edMemo);
    auto* treeBox = new QVBoxLayout;
    treeBox->addWidget(new QLabel(QStringLiteral("请选择原材料分类"), this));
    treeBox->addWidget(tvmaterial);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addLayout(treeBox, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);
    resize(560, 360);
    connect(btnYES, &QPushButton::clicked, this, Guarded([this] { btnYESClick(); }));
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddMaterial::setMode(int itemId, int classId) {
    m_itemId = itemId;
    m_classId = classId;
}

void TfrmAddMaterial::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmAddMaterial::FormShow() {
    for (QLineEdit* e : {edModel, edPrice, edEngName, edMidu, edAllName}) e->clear();
    edMemo->clear();
    edUnit->clear();
    edUnit->setEditText(QStringLiteral("公斤"));
    LoadMaterialClassTree(tvmaterial);
    setWindowTitle(QStringLiteral("原材料") + (m_itemId > 0 ? QStringLiteral(" - 编辑") : QStringLiteral(" - 新增")));
    if (m_itemId > 0) {
        const MaterialRecord r = LoadMaterial(frmData(), m_itemId);
        edModel->setText(r.name);
        edPrice->setText(r.price);
        edUnit->setEditText(r.unit);
        edEngName->setText(r.engName);
        edMidu->setText(r.midu);
        edAllName->setText(r.allName);
        edMemo->setPlainText(r.memo);
    }
    for (int i = 0; i < tvmaterial->topLevelItemCount(); ++i)
        if (NodeRecord(tvmaterial->topLevelItem(i)).itemId == m_classId) tvmaterial->setCurrentItem(tvmaterial->topLevelItem(i));
    const QString unit = edUnit->currentText();
    edUnit->addItems(AssistantNames(frmData(), QStringLiteral("cqunit")));
    edUnit->setEditText(unit);
    edModel->setFocus();
}

void TfrmAddMaterial::btnYESClick() {
    MaterialRecord r{edModel->text(), edPrice->text(), edUnit->currentText(), edEngName->text(),
                     edMidu->text(),  edAllName->text(), edMemo->toPlainText()};
    const MaterialSaveResult res = SaveMaterial(frmData(), m_itemId, NodeRecord(SelectedNode(tvmaterial)).itemId, r);
    if (!res.message.isEmpty()) {
        Messages().information(res.message);
        switch (res.focus) {
        case MaterialField::Name: edModel->setFocus(); break;
        case MaterialField::Price: edPrice->setFocus(); break;
        case MaterialField::Unit: edUnit->setFocus(); break;
        case MaterialField::ClassTree: tvmaterial->setFocus(); break;
        case MaterialField::None: break;
        }
        return;
    }
    m_saved = true;
    m_savedId = res.itemId;
    accept();
}
