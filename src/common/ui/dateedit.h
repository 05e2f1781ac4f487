#pragma once

#include <QDate>
#include <QDateEdit>

// The date field of every window: a date with a calendar, which also takes a date typed as
// clerks type it ("2026-12-13", "20261213", "12-13" for this year; see ParseTypedDate) besides the
// arrow keys on each part. Entering the field from the keyboard selects it all, so what is typed
// replaces the date; Tab goes on to the next field as from every other field (the arrow keys move
// between the parts). A text that is no date (letters cannot be typed at all; "2026-02-30",
// "13-45") puts back the date the field had before the typing began when the field is left.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The typed text becomes the date (or the date before the typing comes back); true when the
    // text was a date.
    bool commitTyped();
    QDate parsed(const QString& text) const;
    // A key for the field, whether it reaches the field or (after a click) its inner line first;
    // true when it was typed into the whole-date text here.
    bool takeKey(const QKeyEvent* event);

    bool m_typing = false;
    QDate m_before;
};
