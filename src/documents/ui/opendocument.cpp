/*
 * Keeps two process-wide statics: the window factories keyed by kind id, and one host function.
 * OpenDocument looks up the factory, makes a window without a parent, sets its internal number and
 * hands it to ShowOpenedWindow. ShowOpenedWindow passes a non-dialog window to the host when one
 * is set; otherwise the window is centred over the caller's window here.
 */
#include "documents/ui/opendocument.h"

#include "documents/documentkind.h"
#include "documents/ui/documentwindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace {
QHash<QString, DocumentWindowFactory>& factories() {
    static QHash<QString, DocumentWindowFactory> f;
    return f;
}
WindowHost& host() {
    static WindowHost h;
    return h;
}

void showOwnWindow(QWidget* window, QWidget* caller) {
    // With no caller, or no screen, the primary screen is used; with no screen at all, a 1024×768
    // rectangle.
    QWidget* over = caller ? caller->window() : nullptr;
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect bounds = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A window not yet shown knows its size only from its layout.
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    const bool overShown = over && over->isVisible();
    const QRect target = overShown ? over->frameGeometry() : bounds;
    // move() places the window's frame, which it has not yet: the caller's is as wide.
    const QSize chrome = overShown ? over->frameGeometry().size() - over->size() : QSize(0, 0);
    window->move(CentredOver(target, window->size() + chrome, bounds));
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void RegisterDocumentWindow(const DocumentKind& kind, DocumentWindowFactory factory) {
    // A second registration under the same id replaces the first.
    factories().insert(kind.id, std::move(factory));
}

bool IsDocumentWindowRegistered(const DocumentKind& kind) { return factories().contains(kind.id); }

void SetDocumentHost(WindowHost h) { host() = std::move(h); }

// Example: over (100,100,800,600) and size 400×300 give (300,250). Each coordinate is then
// clamped: it is at most the bounds' far edge minus the size, and at least the near edge. For a
// window 1100 wide in bounds 1024 wide, min gives -76 and max gives 0, so the left edge wins.
QPoint CentredOver(const QRect& over, const QSize& size, const QRect& bounds) {
    QPoint p(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
    p.setX(std::max(bounds.left(), std::min(p.x(), bounds.x() + bounds.width() - size.width())));
    p.setY(std::max(bounds.top(), std::min(p.y(), bounds.y() + bounds.height() - size.height())));
    return p;
}

void ShowOpenedWindow(QWidget* window, QWidget* caller) {
    // Dialogs never go to the host, even when one is set.
    if (host() && !qobject_cast<QDialog*>(window)) host()(window, caller);
    else showOwnWindow(window, caller);
}

DocumentWindow* OpenDocument(const DocumentKind& kind, const QString& interId, QWidget* caller) {
    const auto it = factories().constFind(kind.id);
    if (it == factories().constEnd()) return nullptr;
    DocumentWindow* w = (*it)(nullptr);
    // A blank id opens a new document as "0"; any other id is trimmed, so " 12 " loads document
    // 12.
    w->setInterId(interId.trimmed().isEmpty() ? QStringLiteral("0") : interId.trimmed());
    ShowOpenedWindow(w, caller);
    return w;
}
