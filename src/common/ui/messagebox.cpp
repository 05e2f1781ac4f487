#include "common/ui/messagebox.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
QWidget* owner() { return QApplication::activeWindow(); }
QString caption() { return QString::fromUtf8(kMessageCaption); }
} // namespace

namespace {
void show(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, caption(), text, QMessageBox::Ok, owner());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}
} // namespace

void WidgetMessages::information(const QString& text) { show(QMessageBox::Information, text); }

void WidgetMessages::error(const QString& text) { show(QMessageBox::Critical, text); }

bool WidgetMessages::question(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    return box.exec() == QMessageBox::Yes;
}

QString WidgetMessages::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(owner(), caption, dir, filter);
}

QString WidgetMessages::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    return saveFileNameAndType(caption, dir, filter, nullptr);
}

QString WidgetMessages::saveFileNameAndType(const QString& caption, const QString& dir, const QString& filter,
                                     QString* selectedFilter) {
    // The program asks its own overwrite question where it wants one.
    return QFileDialog::getSaveFileName(owner(), caption, dir, filter, selectedFilter, QFileDialog::DontConfirmOverwrite);
}

void WidgetMessages::status(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject()->indexOfMethod("showStatus(QString)") >= 0) {
            QMetaObject::invokeMethod(w, "showStatus", Q_ARG(QString, text));
            return;
        }
}
