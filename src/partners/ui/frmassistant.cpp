#include "partners/ui/frmassistant.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"
#include "partners/partnerlogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmAssistant::TfrmAssistant(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAssistant"));
    setWindowTitle(QStringLiteral("辅助资料"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* title = new QLabel(QStringLiteral("  管理辅助资料"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    auto* splitter = new QSplitter(this);
    tvlinker = new QTreeWidget(splitter);
    tvlinker->setObjectName(QStringLiteral("tvlinker"));
    tvlinker->setHeaderHidden(true);
    tvlinker->setRootIsDecorated(false);
    for (const AssistantList& l : AssistantLists()) {
        auto* node = new QTreeWidgetItem(tvlinker, QStringList{l.text});
        node->setData(0, Qt::UserRole, l.table);
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    }
    auto* right = new QWidget(splitter);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("   辅助资料列表"), right));
    sbAddLinker = FlatButton(right, "sbAddLinker", QString(), QString(), QStyle::SP_FileIcon);
    sbdeleteLinker = FlatButton(right, "sbdeleteLinker", QString(), QString(), QStyle::SP_DialogDiscardButton);
    sbexcel = FlatButton(right, "sbexcel", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    bar->addWidget(sbAddLinker);
    bar->addWidget(sbdeleteLinker);
    bar->addWidget(sbexcel);
    bar->addStretch();
    rightLay->addLayout(bar);
    advgrid = new GridView(right);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->grid()->setEditable(false);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rightLay->addWidget(advgrid, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 350});
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(splitter, 1);
    resize(520, 420);
    connect(tvlinker, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { loadList(); }));
    connect(sbAddLinker, &QToolButton::clicked, this, Guarded([this] { sbAddLinkerClick(); }));
    connect(sbdeleteLinker, &QToolButton::clicked, this, Guarded([this] { sbdeleteLinkerClick(); }));
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { advgridDblClick(row); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, QStringLiteral("辅助资料")); });
}

void TfrmAssistant::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    if (tvlinker->topLevelItemCount() > 1) tvlinker->setCurrentItem(tvlinker->topLevelItem(0));
}

QString TfrmAssistant::nodeTable() const {
    const QList<QTreeWidgetItem*> sel = tvlinker->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->data(0, Qt::UserRole).toString();
}

QString TfrmAssistant::nodeText() const {
    const QList<QTreeWidgetItem*> sel = tvlinker->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->text(0);
}

void TfrmAssistant::loadList() {
    const QString table = nodeTable();
    if (table.isEmpty()) return;
    std::vector<QStringList> rows;
    rows.push_back({QString(), QStringLiteral("ID"), QStringLiteral("名称")});
    for (const AssistantRow& r : LoadAssistantRows(frmData(), table))
        rows.push_back({QString::number(rows.size()), QString::number(r.itemId), r.name});
    if (rows.size() == 1) rows.push_back(QStringList(3));
    GridModel* g = advgrid->grid();
    g->assignRows(3, std::move(rows));
    g->setAlignment(1, 0, GridModel::Align::Center);
    g->setAlignment(2, 0, GridModel::Align::Center);
    g->setColumnWidth(1, 0);
    g->setColumnWidth(2, 200);
    advgrid->applyLayout();
}

void TfrmAssistant::sbAddLinkerClick() {
    if (nodeTable().isEmpty()) return;
    TfrmAddAssistant dlg(this);
    dlg.setMode(nodeTable(), nodeText());
    RunDialog(&dlg);
    loadList();
}

void TfrmAssistant::advgridDblClick(int row) {
    const QString id = TrimInput(advgrid->grid()->cell(1, row));
    if (nodeTable().isEmpty() || row < 1 || id.isEmpty()) return;
    TfrmAddAssistant dlg(this);
    dlg.setMode(nodeTable(), nodeText(), id.toInt(), advgrid->grid()->cell(2, row));
    RunDialog(&dlg);
    loadList();
}

void TfrmAssistant::sbdeleteLinkerClick() {
    const int row = advgrid->recordRow();
    const QString id = TrimInput(advgrid->grid()->cell(1, row));
    if (nodeTable().isEmpty() || row < 1 || id.isEmpty()) return;
    if (!Messages().question(QStringLiteral("确实要删除") + nodeText() + QStringLiteral("【") + advgrid->grid()->cell(2, row) +
                             QStringLiteral("】吗？")))
        return;
    DeleteAssistant(frmData(), nodeTable(), id.toInt());
    loadList();
}

TfrmAddAssistant::TfrmAddAssistant(QWidget* parent)
    : QDialog(parent), edName(new QLineEdit(this)), btnYES(new QPushButton(QStringLiteral("确定"), this)),
      btnNO(new QPushButton(QStringLiteral("取消"), this)) {
    setWindowTitle(QStringLiteral("辅助资料"));
    edName->setObjectName(QStringLiteral("edName"));
    LayOutNameDialog(this, QStringLiteral("名称:"), edName, btnYES, btnNO, 300);
    connect(btnYES, &QPushButton::clicked, this, Guarded([this] { btnYESClick(); }));
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddAssistant::setMode(const QString& table, const QString& nodeText, int itemId, const QString& name) {
    m_table = table;
    m_text = nodeText;
    m_itemId = itemId;
    m_name = name;
}

void TfrmAddAssistant::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edName->clear();
    if (m_itemId > 0) {
        setWindowTitle(m_text + QStringLiteral(" - 编辑"));
        edName->setText(m_name);
    } else {
        setWindowTitle(m_text + QStringLiteral(" - 新增"));
    }
    edName->setFocus();
}

void TfrmAddAssistant::btnYESClick() {
    const QString msg = SaveAssistant(frmData(), m_table, m_itemId, edName->text());
    if (!msg.isEmpty()) {
        Messages().information(msg);
        edName->setFocus();
        return;
    }
    m_saved = true;
    accept();
}
