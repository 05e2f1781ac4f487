#pragma once

#include "products/productpick.h"

#include <QPointer>
#include <QWidget>

class ProductBrowser;

// The product catalogue ("电缆产品库"): a child window of the main window, opened with
// ShowChildForm; the browser with the bulk-import bar.
class TfrmProduct : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProduct(QWidget* parent = nullptr);
    ProductBrowser* browser;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

// The product selection window ("电缆产品库"): a top-level window, shown modeless, that sends
// every product picked (double click or Enter) to the document that opened it as a queued
// ProductPicked. Without a target it behaves as the catalogue window.
//   auto* w = new TfrmProductSelect;           // deletes itself when closed
//   w->setTarget(documentWindow);              // a QObject that is also a ProductPickTarget
//   w->setSearchText(text);                    // optional: start with this search
//   w->show();
class TfrmProductSelect : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProductSelect(QWidget* parent = nullptr);
    // Selection mode on, picks go to `target`; the list title gets the instruction.
    void setTarget(QObject* target);
    void setSearchText(const QString& text) { m_searchText = text; }
    bool selectionMode() const { return m_selectionMode; }
    ProductBrowser* browser;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Posts the product of a grid row (the chosen row without one).
    bool pick(int row = 0);
    QPointer<QObject> m_target;
    bool m_selectionMode = false;
    bool m_shown = false;
    QString m_searchText;
};
