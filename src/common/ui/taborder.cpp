#include "common/ui/taborder.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QLayout>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

namespace {
bool takesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

void activateLayouts(QWidget* w) {
    if (QLayout* l = w->layout()) l->activate();
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) activateLayouts(c);
}

// An input where it stands, and the inputs Tab goes through from it: itself, or for pages (a tab
// widget) the tab bar and each page's inputs in their own order, the hidden pages too.
struct Item {
    QRect rect;
    QList<QWidget*> chain;
};

void collect(QWidget* root, QWidget* w, QList<Item>& out);
void collectOne(QWidget* root, QWidget* c, QList<Item>& out);

// A form (label beside field, row under row) is one column: walked down before what stands beside
// it, as a clerk fills it in. Its fields are taken out of `w`'s children.
void collectForms(QWidget* root, QWidget* w, QList<Item>& out, QSet<QWidget*>& taken) {
    for (QFormLayout* form : w->findChildren<QFormLayout*>()) {
        if (form->parentWidget() != w || !form->geometry().isValid()) continue;
        Item item{QRect(w->mapTo(root, form->geometry().topLeft()), form->geometry().size()), {}};
        for (int r = 0; r < form->rowCount(); ++r) {
            QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
            if (!field) field = form->itemAt(r, QFormLayout::SpanningRole);
            QWidget* f = field ? field->widget() : nullptr;
            if (!f || !f->isVisibleTo(root)) continue;
            taken.insert(f);
            QList<Item> inner;
            collectOne(root, f, inner);
            for (const Item& i : inner) item.chain << i.chain;
        }
        if (!item.chain.isEmpty()) out << item;
    }
}

void collect(QWidget* root, QWidget* w, QList<Item>& out) {
    QSet<QWidget*> taken;
    collectForms(root, w, out, taken);
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisibleTo(root) || taken.contains(c)) continue;
        collectOne(root, c, out);
    }
}

void collectOne(QWidget* root, QWidget* c, QList<Item>& out) {
    const QRect rect(c->mapTo(root, QPoint(0, 0)), c->size());
    if (auto* e = qobject_cast<QLineEdit*>(c); e && e->isReadOnly()) {
        e->setFocusPolicy(Qt::ClickFocus);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
        Item item{rect, {tabs}};
        for (int i = 0; i < tabs->count(); ++i) item.chain << InputsByPosition(tabs->widget(i));
        out << item;
    } else if (auto* stack = qobject_cast<QStackedWidget*>(c)) {
        Item item{rect, {}};
        for (int i = 0; i < stack->count(); ++i) item.chain << InputsByPosition(stack->widget(i));
        if (!item.chain.isEmpty()) out << item;
    } else if (takesTab(c)) {
        // A composite's inner parts (a drop-down's line, a date field's text) belong to it.
        out << Item{rect, {c}};
    } else {
        collect(root, c, out);
    }
}

class DialogShowFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->property(kDone).toBool()) return false;
        // Qt's own dialogs (messages, files, printing) have their order made already.
        if (QByteArray(dialog->metaObject()->className()).startsWith('Q')) return false;
        dialog->setProperty(kDone, true);
        OrderInputsByPosition(dialog);
        return false;
    }
    static constexpr const char* kDone = "cosaleInputsOrdered";
};
} // namespace

QList<QWidget*> InputsByPosition(QWidget* root) {
    activateLayouts(root);
    QList<Item> items;
    collect(root, root, items);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    // Level with each other: each one's middle within the other's height. A grid beside a small
    // panel, or a tree beside a column of inputs, is a row of its own.
    const auto level = [](const QRect& a, const QRect& b) {
        return b.center().y() >= a.top() && b.center().y() <= a.bottom() && a.center().y() >= b.top() &&
               a.center().y() <= b.bottom();
    };
    QList<QWidget*> out;
    for (qsizetype i = 0; i < items.size();) {
        const QRect first = items.at(i).rect;
        qsizetype end = i + 1;
        while (end < items.size() && level(first, items.at(end).rect)) ++end;
        std::stable_sort(items.begin() + i, items.begin() + end,
                         [](const Item& a, const Item& b) { return a.rect.left() < b.rect.left(); });
        for (qsizetype k = i; k < end; ++k) out << items.at(k).chain;
        i = end;
    }
    return out;
}

void OrderInputsByPosition(QWidget* root) {
    const QList<QWidget*> inputs = InputsByPosition(root);
    for (qsizetype i = 1; i < inputs.size(); ++i) QWidget::setTabOrder(inputs.at(i - 1), inputs.at(i));
}

void OrderDialogInputsOnShow(QObject* application) { application->installEventFilter(new DialogShowFilter(application)); }

QWidget* NextInput(QWidget* from, QWidget* scope) {
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (!scope->isAncestorOf(w) || !takesTab(w) || !w->isEnabled() || !w->isVisible() ||
            qobject_cast<QAbstractButton*>(w))
            continue;
        // A composite (a drop-down, a date field) hands the focus on to its inner part, which
        // follows it in the chain.
        if (w->focusProxy()) continue;
        // The inner part of the input being left.
        if (from->isAncestorOf(w)) continue;
        return w;
    }
    return nullptr;
}
