#include "products/ui/frmproduct.h"

#include "common/messages.h"
#include "common/ui/gridview.h"
#include "products/ui/productbrowser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kPickTitle = QStringLiteral("   电缆产品规格列表 (操作方法:双击电缆产品)");
}

TfrmProduct::TfrmProduct(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(QStringLiteral("电缆产品库"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser = new ProductBrowser(QStringLiteral("  管理电缆产品库"), QStringLiteral("   电缆产品规格列表 "), true, this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(browser);
    resize(860, 520);
}

void TfrmProduct::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    RunGuarded([this] { browser->FormShow(); });
}

TfrmProductSelect::TfrmProductSelect(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmProductSelect"));
    setWindowTitle(QStringLiteral("电缆产品库"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser = new ProductBrowser(QStringLiteral("  管理电缆产品库"), QStringLiteral("   电缆产品规格列表 "), false, this);
    browser->treeDoubleClickImports = true;
    browser->gridDoubleClick = [this](int row) { return m_selectionMode && (pick(row), true); };
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(browser);
    resize(860, 520);
    // The window sees Enter before its controls, wherever the focus is.
    qApp->installEventFilter(this);
}

void TfrmProductSelect::setTarget(QObject* target) {
    m_target = target;
    m_selectionMode = true;
    browser->ptitle->setText(kPickTitle);
}

void TfrmProductSelect::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    if (!m_searchText.trimmed().isEmpty()) browser->ptitle->setText(kPickTitle);
    RunGuarded([this] { browser->FormShow(m_searchText); });
}

bool TfrmProductSelect::pick(int row) {
    const QString id = row >= 1 ? browser->modelIdAt(row) : browser->currentModelId();
    if (id.isEmpty()) return false;
    PostProductPicked(m_target, id.toInt());
    return true;
}

bool TfrmProductSelect::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_selectionMode) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* w = qobject_cast<QWidget*>(watched);
        // Only keys meant for this window; the key then still reaches the focused control.
        // On the list itself Enter opens the current row, which picks it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && w && w->window() == this && w == QApplication::focusWidget() &&
            w != browser->advgrid)
            pick();
    }
    return QWidget::eventFilter(watched, event);
}
