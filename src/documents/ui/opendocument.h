#pragma once

// Opening a window on a given document, for the lists, reports and receivables windows: each
// document window registers how it is made under its kind's id; OpenDocument makes one, sets the
// document's internal number and shows it in the main window's frame. Every call opens a window
// of its own, so several documents of one kind can be open at once (ShowChildForm stays for the
// one-per-class entries of the main window).
//
// A window opened from another one shows centred over the window it was opened from and in front
// of every window, that one included: a document opened from a floating window must not appear
// behind it, and a clerk looks for it where the click was.
//
//   RegisterDocumentWindow(QuoteKind(), [](QWidget* p) { return new TfrmSaleQuote(p); });
//   OpenDocument(QuoteKind(), "12", this);

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;
class DocumentWindow;
struct DocumentKind;

using DocumentWindowFactory = std::function<DocumentWindow*(QWidget* parent)>;
void RegisterDocumentWindow(const DocumentKind& kind, DocumentWindowFactory factory);
bool IsDocumentWindowRegistered(const DocumentKind& kind);

// How a new window is shown: the main window adds it to its frame, over `caller` (nullptr: the
// frame itself), and brings it to the front. Without a host (tests, tools) the window shows as a
// window of its own.
using WindowHost = std::function<void(QWidget* window, QWidget* caller)>;
void SetDocumentHost(WindowHost host);

// Shows a new window opened from `caller`: a dialog as a window of its own centred over the
// caller's window; any other window through the host, else like a dialog. Either way it comes to
// the front and is active.
void ShowOpenedWindow(QWidget* window, QWidget* caller);

// Where a window of `size` stands centred over `over`, kept inside `bounds` (its top-left corner
// first, when it is larger).
QPoint CentredOver(const QRect& over, const QSize& size, const QRect& bounds);

// Opens a window of `kind` on document `interId` ("0" for a new one), from `caller`. Returns the
// window, or nullptr when no window is registered for the kind.
DocumentWindow* OpenDocument(const DocumentKind& kind, const QString& interId, QWidget* caller);
