#include "documents/ui/opendocument.h"

#include "documents/documentkind.h"
#include "documents/ui/documentwindow.h"

#include <QHash>

namespace {
QHash<QString, DocumentWindowFactory>& factories() {
    static QHash<QString, DocumentWindowFactory> f;
    return f;
}
std::function<void(QWidget*)>& host() {
    static std::function<void(QWidget*)> h;
    return h;
}
} // namespace

void RegisterDocumentWindow(const DocumentKind& kind, DocumentWindowFactory factory) {
    factories().insert(kind.id, std::move(factory));
}

bool IsDocumentWindowRegistered(const DocumentKind& kind) { return factories().contains(kind.id); }

void SetDocumentHost(std::function<void(QWidget*)> h) { host() = std::move(h); }

DocumentWindow* OpenDocument(const DocumentKind& kind, const QString& interId) {
    const auto it = factories().constFind(kind.id);
    if (it == factories().constEnd()) return nullptr;
    DocumentWindow* w = (*it)(nullptr);
    w->setInterId(interId.trimmed().isEmpty() ? QStringLiteral("0") : interId.trimmed());
    if (host()) host()(w);
    else w->show();
    return w;
}
