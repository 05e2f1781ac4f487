#include "common/ui/dialogs.h"

#include "common/classtable.h"
#include "common/gridexport.h"
#include "common/messages.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
std::function<int(QDialog*)>& runner() {
    static std::function<int(QDialog*)> r;
    return r;
}
} // namespace

int RunDialog(QDialog* dialog) {
    if (runner()) return runner()(dialog);
    // The data-entry dialogs open in the middle of the desktop, wherever their owner floats. A
    // dialog that chose its size keeps it (the import dialog's grid would shrink to a strip).
    if (dialog->testAttribute(Qt::WA_Resized)) dialog->resize(dialog->size().expandedTo(dialog->minimumSizeHint()));
    else dialog->adjustSize();
    const QScreen* screen = dialog->parentWidget() ? dialog->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    return dialog->exec();
}

void SetDialogRunner(std::function<int(QDialog*)> r) { runner() = std::move(r); }

namespace {
class EnterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (auto* w = qobject_cast<QWidget*>(watched)) {
                    if (QWidget* next = w->nextInFocusChain()) {
                        // Skip what cannot take the focus (labels, disabled inputs) and the field's
                        // own inner parts.
                        QWidget* target = next;
                        while (target != w && (!(target->focusPolicy() & Qt::TabFocus) || !target->isEnabled() ||
                                               !target->isVisible() || w->isAncestorOf(target)))
                            target = target->nextInFocusChain();
                        target->setFocus(Qt::TabFocusReason);
                    }
                }
                return true;
            }
        }
        return false;
    }
};

class EnterAction : public QObject {
public:
    EnterAction(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};
} // namespace

void OnEnter(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new EnterAction(widget, std::move(action)));
}

void NoDefaultButtons(QDialog* dialog) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void EnterMovesFocus(QDialog* dialog) {
    NoDefaultButtons(dialog);
    auto* filter = new EnterFilter(dialog);
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>()) e->installEventFilter(filter);
    // A date field takes the keys itself, not its inner line.
    for (QAbstractSpinBox* e : dialog->findChildren<QAbstractSpinBox*>()) e->installEventFilter(filter);
}

QLabel* TitlePanel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

QLabel* FigurePanel(QWidget* parent, const QString& name, const QString& color, int larger) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + larger);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(color));
    return l;
}

QToolButton* FlatButton(QWidget* parent, const QString& name, const QString& text, const QString& hint, int icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setText(text);
    b->setToolTip(hint);
    if (icon >= 0) b->setIcon(QApplication::style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return b;
}

void ExportGridWithButton(GridView* grid, QWidget* button, const QString& sheetName) {
    button->setEnabled(false);
    grid->setEnabled(false);
    RunGuarded([&] {
        TSAVEGRID save{QString(), sheetName};
        ExportGridToXls(*grid->grid(), save, grid->numberColumns());
    });
    button->setEnabled(true);
    grid->setEnabled(true);
}

void LayOutNameDialog(QDialog* dialog, const QString& label, QLineEdit* edit, QPushButton* yes, QPushButton* no,
                      int width) {
    yes->setObjectName(QStringLiteral("btnYES"));
    no->setObjectName(QStringLiteral("btnNO"));
    yes->setDefault(true);
    auto* lay = new QVBoxLayout(dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, dialog));
    row->addWidget(edit, 1);
    lay->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    lay->addLayout(buttons);
    dialog->setFixedSize(width, 110);
}

ClassNameDialog::ClassNameDialog(const QString& caption, const QString& table, QWidget* parent)
    : QDialog(parent), edClass(new QLineEdit(this)), btnYES(new QPushButton(QStringLiteral("确定"), this)),
      btnNO(new QPushButton(QStringLiteral("取消"), this)), m_caption(caption), m_table(table) {
    setWindowTitle(caption);
    edClass->setObjectName(QStringLiteral("edClass"));
    LayOutNameDialog(this, QStringLiteral("分类名称:"), edClass, btnYES, btnNO, 320);
    connect(btnYES, &QPushButton::clicked, this, Guarded([this] { btnYESClick(); }));
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void ClassNameDialog::setEdit(int itemId, const QString& name) {
    m_itemId = itemId;
    m_name = name;
}

void ClassNameDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edClass->clear();
    if (m_itemId > 0) {
        setWindowTitle(m_caption + QStringLiteral(" - 编辑"));
        edClass->setText(m_name);
    } else {
        setWindowTitle(m_caption + QStringLiteral(" - 新增"));
    }
    edClass->setFocus();
}

void ClassNameDialog::btnYESClick() {
    int id = 0;
    const QString msg = SaveTreeClass(frmData(), m_table, m_itemId, edClass->text(), &id);
    if (!msg.isEmpty()) {
        Messages().information(msg);
        edClass->setFocus();
        return;
    }
    m_saved = true;
    m_savedId = id;
    accept();
}
