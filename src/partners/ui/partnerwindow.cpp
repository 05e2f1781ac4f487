#include "partners/ui/partnerwindow.h"

#include "common/gridsetting.h"
#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/trees.h"
#include "data/frmdata.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kIdCol = 1, kNameCol = 3;
}

PartnerWindow::PartnerWindow(const PartnerKind& kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("  管理") + kind.itemWord + QStringLiteral("资料"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(new QLabel(QStringLiteral("搜索:"), this));
    edsearch = new QLineEdit(this);
    edsearch->setObjectName(QStringLiteral("edsearch"));
    edsearch->setMinimumWidth(200);
    header->addWidget(edsearch);
    sbsearch = FlatButton(this, "sbsearch", QString(), QStringLiteral("搜索"), QStyle::SP_FileDialogContentsView);
    header->addWidget(sbsearch);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(2, 2, 2, 2);
    auto* leftBar = new QHBoxLayout;
    sbaddclass = FlatButton(left, "sbaddclass", QString(), QStringLiteral("新增") + kind.classWord, QStyle::SP_FileDialogNewFolder);
    sbedit = FlatButton(left, "sbedit", QString(), QStringLiteral("编辑") + kind.classWord, QStyle::SP_FileDialogDetailedView);
    sbdelete = FlatButton(left, "sbdelete", QString(), QStringLiteral("删除") + kind.classWord, QStyle::SP_TrashIcon);
    leftBar->addWidget(sbaddclass);
    leftBar->addWidget(sbedit);
    leftBar->addWidget(sbdelete);
    leftBar->addStretch();
    leftLay->addLayout(leftBar);
    tree = new QTreeWidget(left);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    leftLay->addWidget(tree);

    auto* right = new QWidget(splitter);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(2, 2, 2, 2);
    auto* rightBar = new QHBoxLayout;
    rightBar->addWidget(new QLabel(QStringLiteral("   ") + kind.listWord + QStringLiteral("列表"), right));
    sbAdd = FlatButton(right, "sbAdd", QString(), QStringLiteral("新增") + kind.itemWord, QStyle::SP_FileIcon);
    sbDeleteItem = FlatButton(right, "sbDelete", QString(), QStringLiteral("删除") + kind.itemWord, QStyle::SP_DialogDiscardButton);
    sbexcel = FlatButton(right, "sbexcel", QString(), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    rightBar->addWidget(sbAdd);
    rightBar->addWidget(sbDeleteItem);
    rightBar->addWidget(sbexcel);
    rightBar->addStretch();
    rightLay->addLayout(rightBar);
    advgrid = new GridView(right);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->grid()->setEditable(false);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rightLay->addWidget(advgrid, 1);
    auto* bar = new GridSearchBar(advgrid, right);
    bar->hide();
    rightLay->addWidget(bar);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 620});

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(header);
    lay->addWidget(splitter, 1);
    resize(820, 520);

    connect(tree, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { classSelected(); }));
    connect(sbsearch, &QToolButton::clicked, this, Guarded([this] { search(); }));
    connect(edsearch, &QLineEdit::returnPressed, this, Guarded([this] { search(); }));
    connect(sbaddclass, &QToolButton::clicked, this, Guarded([this] { sbaddclassClick(); }));
    connect(sbedit, &QToolButton::clicked, this, Guarded([this] { sbeditClick(); }));
    connect(sbdelete, &QToolButton::clicked, this, Guarded([this] { sbdeleteClick(); }));
    connect(sbAdd, &QToolButton::clicked, this, Guarded([this] { sbAddClick(); }));
    connect(sbDeleteItem, &QToolButton::clicked, this, Guarded([this] { sbDeleteItemClick(); }));
    connect(advgrid, &GridView::rowActivated, this, [this](int row) { RunGuarded([&] { advgridDblClick(row); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { ExportGridWithButton(advgrid, sbexcel, m_kind.sheetName); });
}

void PartnerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    RunGuarded([this] { FormShow(); });
}

void PartnerWindow::FormShow() {
    loadTree();
    if (tree->topLevelItemCount() > 1) tree->setCurrentItem(tree->topLevelItem(0));
}

int PartnerWindow::selectedClassId() const { return NodeRecord(SelectedNode(tree)).itemId; }

void PartnerWindow::classSelected() {
    if (!SelectedNode(tree)) return;
    edsearch->clear();
    listClass();
}

void PartnerWindow::listClass() {
    const int classId = selectedClassId();
    if (classId <= 0) return;
    QVariantList binds;
    QSqlQuery q = frmData().exec(PartnerClassListSql(frmData(), m_kind, classId, binds), binds);
    FillGridFromQuery(*advgrid->grid(), q, m_kind.table);
}

void PartnerWindow::search() {
    if (TrimInput(edsearch->text()).isEmpty()) return;
    QVariantList binds;
    QSqlQuery q = frmData().exec(PartnerSearchSql(frmData(), m_kind, edsearch->text(), binds), binds);
    FillGridFromQuery(*advgrid->grid(), q, m_kind.table);
    advgrid->setFocus();
}

void PartnerWindow::refresh() {
    if (!TrimInput(edsearch->text()).isEmpty()) search();
    else listClass();
}

void PartnerWindow::sbaddclassClick() {
    std::unique_ptr<ClassNameDialog> dlg(newClassDialog());
    RunDialog(dlg.get());
    if (dlg->saved()) loadTree();
}

void PartnerWindow::sbeditClick() {
    QTreeWidgetItem* node = SelectedNode(tree);
    if (!node) return;
    const TBases b = NodeRecord(node);
    std::unique_ptr<ClassNameDialog> dlg(newClassDialog());
    dlg->setEdit(b.itemId, b.name);
    RunDialog(dlg.get());
    if (dlg->saved()) loadTree();
}

void PartnerWindow::sbdeleteClick() {
    QTreeWidgetItem* node = SelectedNode(tree);
    if (!node) return;
    const TBases b = NodeRecord(node);
    if (!Messages().question(QStringLiteral("确实要删除%1【%2】吗？").arg(m_kind.classWord, b.name))) return;
    const QString refusal = PartnerClassDeleteRefusal(frmData(), m_kind, b.itemId, b.name);
    if (!refusal.isEmpty()) {
        Messages().information(refusal);
        return;
    }
    DeletePartnerRow(frmData(), m_kind, b.itemId);
    loadTree();
}

void PartnerWindow::sbAddClick() {
    const int classId = selectedClassId();
    if (classId <= 0) return;
    std::unique_ptr<QDialog> dlg(newItemDialog(0, classId));
    RunDialog(dlg.get());
    refresh();
}

void PartnerWindow::advgridDblClick(int row) {
    const QString id = TrimInput(advgrid->grid()->cell(kIdCol, row));
    if (row < 1 || id.isEmpty()) return;
    // The record keeps its own class: a search lists every class, and saving under the class
    // selected in the tree would silently move the record there.
    const int classId = PartnerClassOf(frmData(), m_kind, id.toInt());
    if (classId <= 0) return;
    std::unique_ptr<QDialog> dlg(newItemDialog(id.toInt(), classId));
    RunDialog(dlg.get());
    refresh();
}

void PartnerWindow::sbDeleteItemClick() {
    const int row = advgrid->recordRow();
    const QString id = TrimInput(advgrid->grid()->cell(kIdCol, row));
    if (row < 1 || id.isEmpty()) return;
    const QString name = advgrid->grid()->cell(kNameCol, row);
    if (!Messages().question(QStringLiteral("确实要删除%1【%2】吗？").arg(m_kind.itemWord, name))) return;
    DeletePartnerRow(frmData(), m_kind, id.toInt());
    if (selectedClassId() > 0 || !TrimInput(edsearch->text()).isEmpty()) refresh();
}

PartnerDialog::PartnerDialog(const PartnerKind& kind, const QString& caption, bool fillGroups, QWidget* parent)
    : QDialog(parent), pages(new QTabWidget(this)), btnSave(new QPushButton(QStringLiteral("保存"), this)),
      btnExit(new QPushButton(QStringLiteral("退出"), this)), m_kind(kind), m_caption(caption), m_fillGroups(fillGroups) {
    setWindowTitle(caption);
    pages->setObjectName(QStringLiteral("pages"));
    pages->setDocumentMode(true);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnSave->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    for (const PartnerPage& page : kind.pages) {
        auto* w = new QWidget(pages);
        if (page.fields.size() == 1 && page.fields.first().kind == PartnerField::Memo) {
            auto* memo = new QPlainTextEdit(w);
            memo->setObjectName(page.fields.first().field);
            memo->setTabChangesFocus(false);
            auto* l = new QVBoxLayout(w);
            l->addWidget(memo);
            m_inputs.insert(page.fields.first().field, memo);
            memo->installEventFilter(this);
            const int index = pages->addTab(w, page.title);
            pages->setTabToolTip(index, QStringLiteral("注释 (回车:Ctrl+Enter)"));
            continue;
        }
        auto* form = new QFormLayout(w);
        for (const PartnerField& f : page.fields) {
            QWidget* input;
            if (f.kind == PartnerField::Combo) {
                auto* box = new QComboBox(w);
                box->setEditable(true);
                box->addItems(f.items);
                box->setEditText(QString());
                input = box;
            } else {
                input = new QLineEdit(w);
            }
            input->setObjectName(f.field);
            input->installEventFilter(this);
            form->addRow(f.label, input);
            m_inputs.insert(f.field, input);
        }
        pages->addTab(w, page.title);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages, 1);
    lay->addLayout(buttons);
    setFixedSize(460, 500);
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void PartnerDialog::setMode(int itemId, int classId) {
    m_itemId = itemId;
    m_classId = classId;
}

void PartnerDialog::setValue(const QString& field, const QString& text) {
    QWidget* w = input(field);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* b = qobject_cast<QComboBox*>(w)) b->setEditText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(text);
}

QString PartnerDialog::value(const QString& field) const {
    QWidget* w = input(field);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QComboBox*>(w)) return b->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    return QString();
}

void PartnerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void PartnerDialog::FormShow() {
    setWindowTitle(m_caption + (m_itemId > 0 ? QStringLiteral(" - 编辑") : QStringLiteral(" - 新增")));
    pages->setCurrentIndex(0);
    input(QStringLiteral("fname"))->setFocus();
    if (m_itemId > 0) {
        const PartnerValues v = LoadPartner(frmData(), m_kind, m_itemId);
        for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it) setValue(it.key(), v.value(it.key()));
    }
    if (m_fillGroups) {
        auto* box = qobject_cast<QComboBox*>(input(QStringLiteral("fgroup")));
        const QString current = box->currentText();
        box->clear();
        box->addItems(PartnerGroups(frmData(), m_kind));
        box->setEditText(current);
    }
}

bool PartnerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (qobject_cast<QPlainTextEdit*>(watched)) {
                // A line break in the notes is typed with Ctrl+Enter.
                if (key->modifiers() & Qt::ControlModifier) static_cast<QPlainTextEdit*>(watched)->insertPlainText("\n");
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PartnerDialog::btnSaveClick() {
    PartnerValues v;
    for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it) v.insert(it.key(), value(it.key()));
    int id = 0;
    const QString msg = SavePartner(frmData(), m_kind, m_itemId, m_classId, v,
                                    QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), &id);
    if (!msg.isEmpty()) {
        Messages().error(msg);
        pages->setCurrentIndex(0);
        input(QStringLiteral("fname"))->setFocus();
        return;
    }
    m_saved = true;
    m_savedId = id;
    accept();
}
