#include "common/ui/dateedit.h"

#include "common/typeddate.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    // Only a whole date is taken: a part that is no date puts the old date back.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // A click puts the focus into the inner line, which then sees the keys first.
    lineEdit()->installEventFilter(this);
}

QDate DateEdit::parsed(const QString& text) const {
    const QDate d = ParseTypedDate(text, QDate::currentDate(), displayFormat());
    return d.isValid() && d >= minimumDate() && d <= maximumDate() ? d : QDate();
}

QValidator::State DateEdit::validate(QString& input, int& pos) const {
    if (!m_typing) return QDateEdit::validate(input, pos);
    // Left as typed (no reformatting while the clerk types): a date the text already makes is
    // taken at once, so a button pressed before leaving the field reads it.
    if (parsed(input).isValid()) return QValidator::Acceptable;
    return CouldBecomeTypedDate(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void DateEdit::fixup(QString& input) const {
    if (!m_typing) {
        QDateEdit::fixup(input);
        return;
    }
    const QDate d = parsed(input);
    input = (d.isValid() ? d : m_before).toString(displayFormat());
}

QDateTime DateEdit::dateTimeFromText(const QString& text) const {
    if (!m_typing) return QDateEdit::dateTimeFromText(text);
    const QDate d = parsed(text);
    return QDateTime(d.isValid() ? d : date(), time());
}

bool DateEdit::commitTyped() {
    if (!m_typing) return true;
    m_typing = false;
    const QDate d = parsed(lineEdit()->text());
    setDate(d.isValid() ? d : m_before);
    // setDate shows the text anew only when the date changed; a date typed in another form than
    // shown ("20261213") is shown as every other date is.
    lineEdit()->setText(date().toString(displayFormat()));
    return d.isValid();
}

bool DateEdit::takeKey(const QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commitTyped();
        return false;
    }
    const bool printable = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!printable) return false;
    if (!m_typing) {
        // Typing over the whole date: the text is read as a whole. Typing into one part (after
        // clicking it) keeps the part-wise editing of the frame.
        if (lineEdit()->selectedText() != lineEdit()->text()) return false;
        m_typing = true;
        m_before = date();
    }
    // Past the frame's part-wise key handling; the field's validation still refuses letters.
    lineEdit()->insert(event->text());
    return true;
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if (takeKey(event)) return;
    QDateEdit::keyPressEvent(event);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && takeKey(static_cast<QKeyEvent*>(event))) return true;
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    m_typing = false;
    const Qt::FocusReason why = event->reason();
    if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason ||
        why == Qt::OtherFocusReason)
        // Instead of the first part only: what is typed replaces the whole date.
        lineEdit()->selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    // Opening the calendar is not leaving the field.
    if (event->reason() != Qt::PopupFocusReason) commitTyped();
    QDateEdit::focusOutEvent(event);
}

bool DateEdit::focusNextPrevChild(bool next) {
    // Not from part to part: a clerk tabbing through a form would stay three presses in a date.
    return QWidget::focusNextPrevChild(next);
}
