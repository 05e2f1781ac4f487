// The header of every document window as a clerk works it: Tab and Enter walk the fields in the
// order they stand on the screen, every edit reaches the document at once, and closing a changed
// document asks whether to save it.

#include "documenttest.h"

#include "app/ui/frmmain.h"
#include "common/ui/gridview.h"
#include "documents/ui/documentwindow.h"
#include "products/productpick.h"
#include "sales/ui/frmsalebill.h"
#include "sales/ui/frmsalequote.h"
#include "sales/ui/frmsaleshoukuan.h"
#include "stock/ui/frmstockbill.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>
#include <memory>

namespace {
void pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The field of the focus: a drop-down's or a date field's inner line stands for the field.
QWidget* focusField(QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    while (f && f->parentWidget() && f->objectName().isEmpty()) f = f->parentWidget();
    return f && window->isAncestorOf(f) ? f : nullptr;
}

// Typed key by key, as an input method hands over Chinese text.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString nameOf(QWidget* w) { return w ? w->objectName() : QStringLiteral("(elsewhere)"); }

struct Walk {
    const char* window;
    std::function<QWidget*()> make;
    QStringList fields;  // the header inputs as they stand: row by row, left to right
};

class HeaderTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        db().exec("insert into cqstock(FItemID,FName)values(2,'仓库一')");
    }
    // Shows the window active, as a clerk has it.
    static void activate(QWidget* w) {
        w->resize(1000, 640);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        pump();
    }
    // The fields the focus visits from the first one with `key` pressed, as many as `count`.
    static QStringList walk(QWidget* w, QWidget* first, int count, Qt::Key key) {
        first->setFocus(Qt::TabFocusReason);
        pump();
        QStringList seen{nameOf(focusField(w))};
        while (seen.size() < count) {
            QTest::keyClick(QApplication::focusWidget(), key);
            pump();
            seen << nameOf(focusField(w));
        }
        return seen;
    }
};

const QList<Walk>& walks() {
    static const QList<Walk> all = {
        {"quote", [] { return new TfrmSaleQuote; },
         {"edcs", "eddate", "edaddress", "edcontractno", "edvaliddate", "edmemo", "edchepai", "edchallange"}},
        {"sale bill", [] { return new TfrmSaleBill; },
         {"edcs", "eddate", "edaddress", "edcontractno", "edinvoice", "edmemo", "edchepai"}},
        {"in-stock bill", [] { return new TfrmInStockBill; }, {"edstock", "eddepartment", "eddate", "edmemo"}},
        {"out-stock bill", [] { return new TfrmOutStockBill; }, {"edstock", "eddepartment", "eddate", "edmemo"}},
        {"receipt", [] { return new TfrmSaleShoukuan; },
         {"eddate", "edcs", "edamount", "edInvoiceNo", "edcontractno", "edoutstockno", "edmemo"}},
    };
    return all;
}
} // namespace

TEST_F(HeaderTest, TabAndEnterWalkEachHeaderAsItStandsOnTheScreen) {
    for (const Walk& k : walks()) {
        SCOPED_TRACE(k.window);
        std::unique_ptr<QWidget> w(k.make());
        activate(w.get());
        // The expected order is the order on the screen: each field right of the one before in
        // the same row, or in a row below it.
        QWidget* prev = nullptr;
        for (const QString& name : k.fields) {
            auto* f = w->findChild<QWidget*>(name);
            ASSERT_TRUE(f) << qPrintable(name);
            if (prev) {
                const QRect a(prev->mapTo(w.get(), QPoint()), prev->size()), b(f->mapTo(w.get(), QPoint()), f->size());
                const bool sameRow = b.center().y() >= a.top() && b.center().y() <= a.bottom();
                EXPECT_TRUE(sameRow ? b.left() > a.right() : b.top() >= a.bottom()) << qPrintable(prev->objectName() + " → " + name);
            }
            prev = f;
        }
        QWidget* first = w->findChild<QWidget*>(k.fields.first());
        EXPECT_EQ(walk(w.get(), first, int(k.fields.size()), Qt::Key_Tab), k.fields);
        EXPECT_EQ(walk(w.get(), first, int(k.fields.size()), Qt::Key_Return), k.fields);
        // The bill number the program gives is passed over.
        auto* billNo = w->findChild<QLineEdit*>("edBillNo");
        ASSERT_TRUE(billNo);
        EXPECT_FALSE(billNo->focusPolicy() & Qt::TabFocus);
    }
}

TEST_F(HeaderTest, EveryHeaderEditReachesTheDocumentAsItIsMade) {
    for (const Walk& k : walks()) {
        if (QString(k.window) == "receipt") continue;  // below, on its own model
        SCOPED_TRACE(k.window);
        std::unique_ptr<QWidget> w(k.make());
        activate(w.get());
        auto* doc = static_cast<DocumentWindow*>(w.get());
        for (const DocumentHeaderField& h : doc->kind().header) {
            QWidget* c = doc->headerControl(h.field);
            ASSERT_TRUE(c) << qPrintable(h.field);
            QString shown;
            if (auto* e = qobject_cast<QLineEdit*>(c)) {
                if (e->isReadOnly()) continue;
                e->setFocus();
                QTest::keyClicks(e, "X1");
                shown = e->text();
            } else if (auto* d = qobject_cast<QDateEdit*>(c)) {
                d->setDate(QDate(2025, 6, 7));
                shown = "2025-06-07";
            } else if (auto* b = qobject_cast<QComboBox*>(c)) {
                if (b->isEditable()) {
                    b->setFocus();
                    QTest::keyClicks(b, "X1");
                } else {
                    b->setCurrentIndex(b->count() - 1);
                }
                shown = b->currentText();
            }
            EXPECT_EQ(doc->model().header(h.field), shown) << qPrintable(h.field);
        }
    }
    TfrmSaleShoukuan r;
    activate(&r);
    r.edamount->setFocus();
    QTest::keyClicks(r.edamount, "12.5");
    r.edcs->setFocus();
    typeText(r.edcs, QStringLiteral("甲"));
    r.eddate->setDate(QDate(2025, 6, 7));
    EXPECT_EQ(r.model().value("famount"), "12.5");
    EXPECT_EQ(r.model().value("fcs"), QStringLiteral("甲"));
    EXPECT_EQ(r.model().value("fdate"), "2025-06-07");
}

// The personal cost a typed model and spec take is the customer's in the window now: on a new
// quote, and after the customer of a stored quote was changed.
TEST_F(HeaderTest, PersonalCostIsTheCustomerInTheWindows) {
    paras().QuoteTakesPersonalCost = "1";
    BuildQuote({QStringLiteral("甲"), QString(), "2025-01-02", {{"YJV", "3*95", "1", "200", "190"}}});
    const int id = BuildQuote({QStringLiteral("乙"), QString(), "2025-01-03", {{"YJV", "3*95", "1", "200", "150"}}});
    TfrmSaleQuote w;
    activate(&w);
    GridView* g = w.advgrid;
    const auto type = [&](const char* field, int row, const QString& text) {
        g->setFocus();
        g->setCurrentCell(w.model().col(field), row);
        g->edit(g->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && g->isAncestorOf(editor));
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        pump();
    };
    w.edcs->setFocus();
    w.edcs->lineEdit()->selectAll();
    typeText(w.edcs, QStringLiteral("甲"));
    type("FXinghao", 1, "YJV");
    type("FGuige", 1, "3*95");
    EXPECT_EQ(w.model().cell("FGRCB", 1), "190");

    TfrmSaleQuote stored;
    stored.setInterId(QString::number(id));
    activate(&stored);
    stored.edcs->setFocus();
    stored.edcs->lineEdit()->selectAll();
    typeText(stored.edcs, QStringLiteral("甲"));
    stored.model().appendLine();
    g = stored.advgrid;
    const auto typeStored = [&](const char* field, const QString& text) {
        g->setFocus();
        g->setCurrentCell(stored.model().col(field), 2);
        g->edit(g->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && g->isAncestorOf(editor));
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        pump();
    };
    typeStored("FXinghao", "YJV");
    typeStored("FGuige", "3*95");
    EXPECT_EQ(stored.model().cell("FGRCB", 2), "190") << "甲's, not 乙's as stored";
}

TEST_F(HeaderTest, ClosingAChangedDocumentAsksWhetherToSave) {
    using Choice = MessageService::Choice;
    const QString asked = QStringLiteral("单据已修改，是否保存？");
    // Unchanged: closes without a word.
    auto* fresh = new TfrmSaleQuote;
    QPointer<QWidget> guard(fresh);
    activate(fresh);
    EXPECT_TRUE(fresh->close());
    pump();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(messages.shown.isEmpty());

    auto* w = new TfrmSaleQuote;
    guard = w;
    activate(w);
    PostProductPicked(QPointer<QObject>(w), 1);
    pump();
    ASSERT_TRUE(w->model().isModified());
    // 取消 keeps the window and the edit.
    messages.choices = {Choice::Cancel};
    EXPECT_FALSE(w->close());
    pump();
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(messages.lastText(), asked);
    // 是 with a check failing: its message, and the window stays.
    w->edcs->setEditText(QString());
    messages.choices = {Choice::Yes};
    EXPECT_FALSE(w->close());
    pump();
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(messages.lastText(), QStringLiteral("必须输入【客户名称】！"));
    EXPECT_EQ(text("select count(*) from cqsalequote"), "0");
    // 是 saving: stored, and the window goes.
    w->edcs->setEditText(QStringLiteral("华南电力"));
    messages.choices = {Choice::Yes};
    EXPECT_TRUE(w->close());
    pump();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(text("select fcs||'|'||fxinghao from cqsalequote"), QStringLiteral("华南电力|YJV"));

    // 否 drops the edit of a stored quote.
    auto* again = new TfrmSaleQuote;
    guard = again;
    again->setInterId("1");
    activate(again);
    EXPECT_FALSE(again->model().isModified());
    again->edmemo->setFocus();
    typeText(again->edmemo, QStringLiteral("改"));
    messages.choices = {Choice::No};
    EXPECT_TRUE(again->close());
    pump();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(text("select fmemo from cqsalequote"), "");

    // The receipt, a window of its own: Escape and the frame's button ask alike.
    TfrmSaleShoukuan r;
    activate(&r);
    r.edamount->setFocus();
    QTest::keyClicks(r.edamount, "100");
    messages.shown.clear();
    messages.choices = {Choice::Cancel};
    QTest::keyClick(r.edamount, Qt::Key_Escape);
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(messages.lastText(), asked);
    r.edcs->setEditText(QStringLiteral("华南电力"));
    messages.choices = {Choice::Yes};
    EXPECT_TRUE(r.close());
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(text("select fcs from cqsaleshoukuan"), QStringLiteral("华南电力"));
    EXPECT_EQ(text("select famount from cqsaleshoukuan").toDouble(), 100);
}
