#pragma once

// Opening a window on a given document, for the lists, reports and receivables windows: each
// document window registers how it is made under its kind's id; OpenDocument makes one, sets the
// document's internal number and shows it in the main window's frame. Every call opens a window
// of its own, so several documents of one kind can be open at once (ShowChildForm stays for the
// one-per-class entries of the main window).
//
//   RegisterDocumentWindow(QuoteKind(), [](QWidget* p) { return new TfrmSaleQuote(p); });
//   OpenDocument(QuoteKind(), "12");

#include <QString>
#include <functional>

class QWidget;
class DocumentWindow;
struct DocumentKind;

using DocumentWindowFactory = std::function<DocumentWindow*(QWidget* parent)>;
void RegisterDocumentWindow(const DocumentKind& kind, DocumentWindowFactory factory);
bool IsDocumentWindowRegistered(const DocumentKind& kind);

// How a new window is shown: the main window adds it to its frame. Without a host (tests, tools)
// the window shows as a window of its own.
void SetDocumentHost(std::function<void(QWidget*)> host);

// Opens a window of `kind` on document `interId` ("0" for a new one). Returns the window, or
// nullptr when no window is registered for the kind.
DocumentWindow* OpenDocument(const DocumentKind& kind, const QString& interId);
