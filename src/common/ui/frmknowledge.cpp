#include "common/ui/frmknowledge.h"

#include "common/gridsetting.h"
#include "common/messages.h"
#include "common/ui/gridview.h"
#include "common/ui/trees.h"
#include "data/dberror.h"
#include "data/frmdata.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QSqlQuery>
#include <QStatusBar>
#include <QEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Names read from the database go into statements only when they are plain identifiers.
bool plainName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

// Lets the topic names wrap: a tree asks its rows' heights without the column's width, so a
// long name would stay on one cut line. The rows are measured at the width the tree shows and
// measured again when it changes.
class WrappingRows : public QStyledItemDelegate {
public:
    explicit WrappingRows(QTreeWidget* tree) : QStyledItemDelegate(tree), m_tree(tree) {
        tree->viewport()->installEventFilter(this);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        o.rect = QRect(0, 0, std::max(1, m_tree->viewport()->width()), 1);
        o.features |= QStyleOptionViewItem::WrapText;
        return QStyledItemDelegate::sizeHint(o, index);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == m_tree->viewport()) m_tree->doItemsLayout();
        return false;
    }

private:
    QTreeWidget* m_tree;
};

QLabel* strip(const QString& text) {
    auto* l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("QLabel{background:#4a6ea9;color:white;font-weight:bold;padding:4px;}"));
    return l;
}
} // namespace

TfrmKnowledge::TfrmKnowledge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmKnowledge"));
    setWindowTitle(QStringLiteral("线缆知识"));
    setAttribute(Qt::WA_DeleteOnClose);

    tvknowledge = new QTreeWidget;
    tvknowledge->setObjectName(QStringLiteral("tvknowledge"));
    tvknowledge->setHeaderHidden(true);
    tvknowledge->setRootIsDecorated(false);
    // Topic names run long ("铜芯XLPE/EPR绝缘参考载流量（IEC 60364-5-52 …）"): they wrap onto
    // further lines instead of being cut.
    tvknowledge->setWordWrap(true);
    tvknowledge->setUniformRowHeights(false);
    tvknowledge->setItemDelegate(new WrappingRows(tvknowledge));
    tvknowledge->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    advgrid = new GridView;
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->grid()->setEditable(false);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    advgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    advgrid->setSortOnTitleClick(true);
    advgrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    searchBar = new GridSearchBar(advgrid);
    searchBar->hide();
    SpeedButton4 = new QToolButton;
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("定位"));
    SpeedButton4->setToolTip(QStringLiteral("弹出或者隐藏产品定位功能框"));
    SpeedButton4->setAutoRaise(true);
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        searchBar->setVisible(!searchBar->isVisible());
        if (searchBar->isVisible()) searchBar->edit()->setFocus();
    });

    auto* left = new QWidget;
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(strip(QStringLiteral("  线缆知识库")));
    lv->addWidget(tvknowledge);

    auto* right = new QWidget;
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    head->addWidget(strip(QStringLiteral("   内容列表")), 1);
    head->addWidget(SpeedButton4);
    rv->addLayout(head);
    rv->addWidget(advgrid, 1);
    rv->addWidget(searchBar);

    auto* split = new QSplitter;
    m_split = split;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 640});

    statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    auto* first = new QLabel;
    first->setFixedWidth(120);
    statusBar->addWidget(first);
    statusBar->addWidget(new QLabel(QStringLiteral("部分资料来源于网络,仅供参考,欢迎指正.如需什么线缆资料,可向我们咨询,"
                                                   "在版本更新时,我们将一并提供。")),
                         1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(split, 1);
    v->addWidget(statusBar);
    resize(900, 560);

    connect(tvknowledge, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { tvknowledgeChange(); }));
}

void TfrmKnowledge::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    RunGuarded([this] {
        LoadKnowledgeIndex(tvknowledge);
        tvknowledge->clearSelection();
        tvknowledge->setCurrentItem(nullptr);
        // The topic list widens for its longer names, up to a third of the window; longer ones wrap.
        const QList<int> sizes = m_split->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        const int left = std::clamp(TreeWidthForItems(tvknowledge), sizes.value(0), std::max(sizes.value(0), total / 3));
        if (left > sizes.value(0)) m_split->setSizes({left, total - left});
    });
}

void TfrmKnowledge::tvknowledgeChange() {
    QTreeWidgetItem* node = SelectedNode(tvknowledge);
    if (!node) return;
    showTopic(NodeRecord(node).tableName);
}

void TfrmKnowledge::showTopic(const QString& table) {
    // The table name comes from the index table, not from code: it must be a plain name before
    // it goes into a statement.
    if (!plainName(table)) throw AppError(QStringLiteral("资料表名【%1】不正确。").arg(table));
    const QString list = GetGridFieldList(table, QStringLiteral("ffieldname"));
    for (const QString& field : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!plainName(field.trimmed()))
            throw AppError(QStringLiteral("资料表【%1】的字段名【%2】不正确。").arg(table, field));
    // A topic without column settings still shows its (empty) grid, and a missing table fails.
    const QString sql = list.isEmpty() ? QString("select count(*) from " + table + " where 1=2")
                                       : QString("select " + list + " from " + table + " where fhide=0 order by fitemid asc ");
    QSqlQuery q = frmData().exec(sql);
    advgrid->setUpdatesEnabled(false);
    try {
        FillGridFromQuery(*advgrid->grid(), q, table);
    } catch (...) {
        advgrid->setUpdatesEnabled(true);
        throw;
    }
    advgrid->applyLayout();
    advgrid->setUpdatesEnabled(true);
}
