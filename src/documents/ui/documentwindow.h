#pragma once

#include "documents/documentmodel.h"
#include "products/productpick.h"

#include <QComboBox>
#include <QMap>
#include <QWidget>
#include <functional>

class GridView;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class PriceHistoryPanel;

// A drop-down whose items are read again each time it opens, so a value stored in another window
// is offered at once. Free text is allowed unless the box is made fixed.
class FreshComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FreshComboBox(QWidget* parent = nullptr, bool freeText = true);
    std::function<QStringList()> source;
    void refill();
    // New items; the text shown stays (and for a fixed list, the item of that text).
    void setItems(const QStringList& items);
    void showPopup() override;
};

// Header controls as every document window makes them: named for the window's code, dates in the
// program's date format (a DateEdit: typed dates are taken too).
QLineEdit* DocumentLineEdit(QWidget* parent, const char* name);
QDateEdit* DocumentDateEdit(QWidget* parent, const char* name);
FreshComboBox* DocumentCombo(QWidget* parent, const char* name, bool freeText = true);

// Header controls (QLineEdit, QComboBox, QDateEdit) and their texts, dates as 'yyyy-mm-dd': every
// change of the control's text goes to `edited` as it is made; ShowHeaderText puts a stored text in.
void WatchHeaderControl(QWidget* control, QObject* context, std::function<void(const QString&)> edited);
void ShowHeaderText(QWidget* control, const QString& text);

// Closing a document with unsaved changes asks "单据已修改，是否保存？": 是 saves (with the usual
// checks and messages), 否 drops the changes, 取消 keeps the window. True when the window may close.
// The window is brought forward first, so that the clerk sees which document is meant.
bool MayCloseDocument(QWidget* window, bool modified, const std::function<bool()>& save);

// The window of one document: the bars every document has (title, 新增 保存 预览 打印, the
// function bar with product picking, search, line commands and export), the line grid bound to a
// DocumentModel, the totals bar and, for kinds with a price history, its panel. A document window
// adds its header controls with bindHeader and its own buttons to the bars.
//
// Keys (the window sees them before its controls): F2 new, F3 save, F7 preview, F8 print, F9 the
// search box, a typed "{" new; Enter in the grid moves to the next shown cell, elsewhere to the
// next input. Tab and Enter go through the inputs in the order they stand on the screen.
// Every edit of a header control reaches the model at once; closing with unsaved changes asks.
class DocumentWindow : public QWidget, public ProductPickTarget {
    Q_OBJECT
public:
    ~DocumentWindow() override;

    DocumentModel& model() { return m_model; }
    const DocumentKind& kind() const { return m_model.kind(); }
    // Set before the window is shown: "0" prepares a new document, any other number loads it.
    void setInterId(const QString& interId) { m_openId = interId; }
    QString interId() const { return m_model.interId(); }

    // 保存: checks (message and focus on failure), then the save. True when saved.
    bool SaveBill();
    void newBill();
    // 打印 (now) or 预览: saves first, prints only after a successful save.
    void printBill(bool now);
    void ProductPicked(int modelId) override;
    // The control bound to a header field.
    QWidget* headerControl(const QString& field) const { return m_controls.value(FieldKey(field)); }

    QLabel* pResult;
    QToolButton* spnewbill;
    QToolButton* spsavebill;
    QToolButton* sppreviewbill;
    QToolButton* sbprintbill;
    QToolButton* spselectproduct;
    QLabel* lbsearch;
    QLineEdit* edsearch;
    QToolButton* sbsearch;
    QToolButton* sbddrow;
    QToolButton* sbdelrow;
    QToolButton* sbmoveup;
    QToolButton* sbmovedown;
    QToolButton* sbexcel;
    GridView* advgrid;
    QWidget* pbuttom;
    QLabel* pqty;
    QLabel* pamount;
    QLabel* plirun = nullptr;  // kinds with a profit column
    QWidget* pdaxieparent;
    QLabel* pdaxie;
    PriceHistoryPanel* pjinqijiage = nullptr;  // kinds with a price history

protected:
    DocumentWindow(const DocumentKind& kind, QWidget* parent);

    // Where a window puts its own controls.
    QGridLayout* headerGrid() const { return m_headerGrid; }
    QHBoxLayout* footerBar() const { return m_footerBar; }
    QHBoxLayout* buttonBar() const { return m_buttonBar; }      // beside 新增 ... 打印
    QHBoxLayout* functionBar() const { return m_functionBar; }  // after the line commands

    // Binds a control (QLineEdit, QComboBox, QDateEdit) to a header field: the control shows the
    // model's value and every edit of it is the model's at once. A FreshComboBox gets the field's
    // items as its source.
    void bindHeader(const QString& field, QWidget* control);
    // A label and a control in the header grid at (row, col pair).
    void addHeader(int row, int col, const QString& label, const QString& field, QWidget* control, int span = 1);
    // A label and a control in the footer bar (制单人 ...), bound to a header field.
    void addFooter(const QString& label, const QString& field, QWidget* control);
    // 制单人 经手人 业务员 in the footer, offered from the values stored before.
    void addPeopleFooter(FreshComboBox*& zhidan, FreshComboBox*& jingshou, FreshComboBox*& yewuyuan);
    // The control a focus-moving step (save checks, 选产品) passes through, committing a grid edit.
    virtual QWidget* commitControl() const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void showHeader();
    void refreshTitle();
    void refreshTotals();
    void commitEdit();
    void showHistory(int row);
    void sbsearchClick();
    void edsearchChanged();
    void spselectproductClick();
    void openProductSelect(const QString& search, const QString& title);
    void sbdelrowClick();
    void moveRows(int delta);
    void titleDoubleClick();
    bool handleKey(QWidget* target, class QKeyEvent* key);

    DocumentModel m_model;
    QString m_openId = QStringLiteral("0");
    bool m_shown = false;
    // Set while the model's header is shown in the controls: their change signals are not edits.
    bool m_showingHeader = false;
    QMap<QString, QWidget*> m_controls;
    QGridLayout* m_headerGrid;
    QHBoxLayout* m_footerBar;
    QHBoxLayout* m_buttonBar;
    QHBoxLayout* m_functionBar;
};
