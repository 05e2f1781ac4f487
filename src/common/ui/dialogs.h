#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class GridView;

// Shows a dialog modally, centred on the desktop. Tests replace the runner to fill in and press buttons without blocking.
int RunDialog(QDialog* dialog);
void SetDialogRunner(std::function<int(QDialog*)> runner);

// The title panel of a window: a bold, larger label.
QLabel* TitlePanel(QWidget* parent, const QString& name, const QString& text = QString());
// A figure shown as on a panel: sunken, right-aligned, bold, `larger` points above the font, in
// `color` (a customer's balance).
QLabel* FigurePanel(QWidget* parent, const QString& name, const QString& color, int larger);
// A flat tool button with a standard icon, a hint and an object name.
QToolButton* FlatButton(QWidget* parent, const QString& name, const QString& text, const QString& hint, int icon);

// Disables the button and the grid, exports the grid, enables both again (also after a failure).
void ExportGridWithButton(GridView* grid, QWidget* button, const QString& sheetName);

// Data-entry dialogs: Enter in a one-line input (a date field too) moves the focus to the next input and is swallowed,
// and no push button of the dialog is pressed by Enter (none is a default button).
void EnterMovesFocus(QDialog* dialog);
// Enter (or the keypad's Enter) in `widget` runs `action` and goes no further: a list's last
// period box searches.
void OnEnter(QWidget* widget, std::function<void()> action);
// Only the second half: Enter presses none of the dialog's push buttons.
void NoDefaultButtons(QDialog* dialog);

// The layout of the one-line name dialogs: a label and its input above the two buttons, the first
// of which is the default (Enter). Names the controls edit / btnYES / btnNO as the windows expect.
void LayOutNameDialog(QDialog* dialog, const QString& label, QLineEdit* edit, QPushButton* yes, QPushButton* no,
                      int width);

// The class-name dialog of the two-level tree tables: one class serves adding and editing.
class ClassNameDialog : public QDialog {
    Q_OBJECT
public:
    ClassNameDialog(const QString& caption, const QString& table, QWidget* parent = nullptr);
    // itemId 0: add; else edit that class, starting from its current name.
    void setEdit(int itemId, const QString& name);
    bool saved() const { return m_saved; }
    int savedId() const { return m_savedId; }

    QLineEdit* edClass;
    QPushButton* btnYES;
    QPushButton* btnNO;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnYESClick();
    QString m_caption, m_table, m_name;
    int m_itemId = 0;
    int m_savedId = 0;
    bool m_saved = false;
};
