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

MessageService::Choice WidgetMessages::questionWithCancel(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    const int answer = box.exec();
    return answer == QMessageBox::Yes ? Choice::Yes : answer == QMessageBox::No ? Choice::No : Choice::Cancel;
}

QString WidgetMessages::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(owner(), caption, dir, filter);
}

QString WidgetMessages::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    // The program asks its own overwrite question where a Part wants one.
    return QFileDialog::getSaveFileName(owner(), caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}
