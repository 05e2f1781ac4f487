// Dates as clerks type them, the date field that takes them, and Tab and Enter walking a dialog's
// inputs in the order they stand on the screen.

#include "common/typeddate.h"
#include "common/ui/dateedit.h"
#include "common/ui/taborder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A dialog of the program (the system's own dialogs keep their order).
class FormDialog : public QDialog {
    Q_OBJECT
};

namespace {
const QDate kToday(2026, 12, 13);

QString focusName() {
    QWidget* f = QApplication::focusWidget();
    // A drop-down's or a date field's inner line, a tab widget's bar, stand for the field.
    while (f && (f->objectName().isEmpty() || f->objectName().startsWith("qt_"))) f = f->parentWidget();
    return f ? f->objectName() : QStringLiteral("(none)");
}
} // namespace

TEST(TypedDate, ReadsWhatClerksType) {
    const struct {
        const char* typed;
        QDate expected;  // invalid: no date
    } cases[] = {
        {"2026-12-13", {2026, 12, 13}},
        {"20261213", {2026, 12, 13}},
        {"12-13", {2026, 12, 13}},  // this year
        {"3-4", {2026, 3, 4}},
        {"2025/1/5", {2025, 1, 5}},
        {"2025.01.05", {2025, 1, 5}},
        {"2025年1月5日", {2025, 1, 5}},
        {"12月13日", {2026, 12, 13}},
        {"25-1-5", {2025, 1, 5}},
        {"  2026-12-13 ", {2026, 12, 13}},
        {"２０２６－１２－１３", {2026, 12, 13}},  // full width, as an input method types it
        {"2024-02-29", {2024, 2, 29}},
        {"2026-02-30", {}},
        {"2025-02-29", {}},
        {"13-45", {}},
        {"2026-13-01", {}},
        {"2026-12-00", {}},
        {"abc", {}},
        {"2026-1a-13", {}},
        {"2026121", {}},
        {"202612130", {}},
        {"2026", {}},
        {"", {}},
        {"0999-01-01", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTypedDate(QString::fromUtf8(c.typed), kToday), c.expected) << c.typed;
    // The field's own display format is read as well.
    EXPECT_EQ(ParseTypedDate("13.12.2026", kToday, "dd.MM.yyyy"), QDate(2026, 12, 13));
    EXPECT_EQ(ParseTypedDate("2026/12/13", kToday, "yyyy/MM/dd"), QDate(2026, 12, 13));

    for (const char* partial : {"", "2", "2026-", "2026-12-1", "2026年12月", "12-"})
        EXPECT_TRUE(CouldBecomeTypedDate(QString::fromUtf8(partial))) << partial;
    for (const char* never : {"a", "2026-1a", "12:30", "2026-12-13-2026-12-13"})
        EXPECT_FALSE(CouldBecomeTypedDate(QString::fromUtf8(never))) << never;
}

TEST(DateEdit, TakesADateTypedOverTheWholeField) {
    QWidget top;
    auto* before = new QLineEdit(&top);
    auto* date = new DateEdit(&top);
    date->setDisplayFormat("yyyy-MM-dd");
    date->setCalendarPopup(true);
    auto* after = new QLineEdit(&top);
    auto* lay = new QVBoxLayout(&top);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(date), static_cast<QWidget*>(after)}) lay->addWidget(w);
    top.show();
    QApplication::setActiveWindow(&top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));

    const int year = QDate::currentDate().year();
    const struct {
        const char* typed;
        QDate expected;
    } cases[] = {
        {"2026-12-13", {2026, 12, 13}}, {"20261213", {2026, 12, 13}}, {"12-13", {year, 12, 13}},
        {"2026-02-30", {2020, 1, 5}},   {"13-45", {2020, 1, 5}},      {"abc", {2020, 1, 5}},
    };
    for (const auto& c : cases) {
        date->setDate(QDate(2020, 1, 5));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(date->date(), c.expected) << c.typed;
        EXPECT_EQ(date->text(), c.expected.toString("yyyy-MM-dd")) << c.typed << ": shown as every date is";
        EXPECT_EQ(QApplication::focusWidget(), after) << c.typed;
    }
    // Enter takes the typed date too; a date already whole is read before the field is left (a
    // button pressed meanwhile sees it).
    date->setDate(QDate(2020, 1, 5));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "20250607");
    EXPECT_EQ(date->date(), QDate(2025, 6, 7));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(date->text(), "2025-06-07");
    // The arrow keys still step a part.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_NE(date->date(), QDate(2025, 6, 7));
}

// A dialog whose inputs were made in another order than they stand: row 0 holds a and b, row 1
// c (read-only), d and e, a page widget below holds its own two rows.
TEST(InputOrder, TabAndEnterFollowTheScreenNotTheCode) {
    FormDialog dialog;
    const auto edit = [&](const char* name) {
        auto* e = new QLineEdit(&dialog);
        e->setObjectName(name);
        return e;
    };
    QLineEdit* e = edit("e");
    QLineEdit* d = edit("d");
    QLineEdit* b = edit("b");
    QLineEdit* c = edit("c");
    c->setReadOnly(true);
    QLineEdit* a = edit("a");
    auto* box = new QComboBox(&dialog);
    box->setObjectName("box");
    box->setEditable(true);
    auto* pages = new QTabWidget(&dialog);
    pages->setObjectName("pages");
    auto* page = new QWidget;
    auto* p2 = new QLineEdit(page);
    p2->setObjectName("p2");
    auto* p1 = new QLineEdit(page);
    p1->setObjectName("p1");
    auto* pl = new QGridLayout(page);
    pl->addWidget(p1, 0, 0);
    pl->addWidget(p2, 1, 0);
    pages->addTab(page, "页");
    auto* ok = new QPushButton("确定", &dialog);
    ok->setObjectName("ok");
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(a, 0, 0);
    grid->addWidget(b, 0, 1);
    grid->addWidget(c, 1, 0);
    grid->addWidget(d, 1, 1);
    grid->addWidget(e, 1, 2);
    grid->addWidget(box, 0, 2);
    grid->addWidget(pages, 2, 0, 1, 3);
    grid->addWidget(ok, 3, 2);

    // The program's application orders every dialog of its own when it is first shown.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QStringList names;
    for (QWidget* w : InputsByPosition(&dialog)) names << w->objectName();
    EXPECT_EQ(names, QStringList({"a", "b", "box", "d", "e", "pages", "p1", "p2", "ok"}));

    a->setFocus(Qt::TabFocusReason);
    QStringList walked{focusName()};
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << focusName();
    }
    EXPECT_EQ(walked, QStringList({"a", "b", "box", "d", "e", "pages", "p1", "p2"})) << "c is read-only: passed over";
    EXPECT_EQ(c->focusPolicy(), Qt::ClickFocus);

    // Enter walks the inputs, not the buttons.
    EXPECT_EQ(NextInput(b, &dialog), box);
    EXPECT_EQ(NextInput(box->lineEdit(), &dialog), d) << "from a drop-down's inner line";
    EXPECT_EQ(NextInput(p2, &dialog), a) << "the button is passed over and the walk starts again";
}


// Two forms side by side (labels beside fields): each is walked down before the one beside it.
TEST(InputOrder, AFormIsWalkedDownBeforeTheOneBesideIt) {
    FormDialog dialog;
    auto* row = new QHBoxLayout(&dialog);
    QStringList expected;
    for (const char* column : {"left", "right"}) {
        auto* form = new QFormLayout;
        for (int i = 1; i <= 3; ++i) {
            auto* e = new QLineEdit(&dialog);
            e->setObjectName(QString("%1%2").arg(column).arg(i));
            form->addRow(QString("%1:").arg(i), e);
            expected << e->objectName();
        }
        row->addLayout(form);
    }
    dialog.show();
    QStringList names;
    for (QWidget* w : InputsByPosition(&dialog)) names << w->objectName();
    EXPECT_EQ(names, expected);
}

#include "input_test.moc"
