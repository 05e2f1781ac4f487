#include "common/ui/messagebox.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {
QWidget* owner() { return QApplication::activeWindow(); }
QString caption() { return QString::fromUtf8(kMessageCaption); }
} // namespace

namespace {
// A box with a short message would be narrower than its caption, which the title bar then cuts
// ("澜…技"): the box is made wide enough for the caption, its icon and the title bar's buttons.
void fitCaption(QMessageBox& box) {
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    const int need = QFontMetrics(f).horizontalAdvance(box.windowTitle()) + 140;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

void show(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, caption(), text, QMessageBox::Ok, owner());
    fitCaption(box);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}
} // namespace

void WidgetMessages::information(const QString& text) { show(QMessageBox::Information, text); }

void WidgetMessages::error(const QString& text) { show(QMessageBox::Critical, text); }

bool WidgetMessages::question(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Yes | QMessageBox::No, owner());
    fitCaption(box);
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

namespace {
// Qt's own file dialog opens small, and its name column then cuts the long Chinese file names the
// program proposes ("澜川销售管理2026-12-13.QUMOX") in the middle: open it wide enough to read them.
QString runFileDialog(QFileDialog& dialog, QString* selectedFilter) {
    const QRect screen = dialog.screen() ? dialog.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    dialog.resize(std::min(900, screen.width() - 40), std::min(540, screen.height() - 80));
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Size, type and date whole; the name takes what is left.
        QHeaderView* header = view->header();
        const int em = header->fontMetrics().horizontalAdvance(QLatin1Char('M'));
        const int widths[] = {0, 9 * em, 7 * em, 14 * em};
        for (int c = 1; c < header->count() && c < 4; ++c) header->resizeSection(c, widths[c]);
        header->resizeSection(0, std::max(header->sectionSize(0), dialog.width() - 200 - 30 * em));
    }
    if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString WidgetMessages::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    QFileDialog dialog(owner(), caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, nullptr);
}

QString WidgetMessages::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    return saveFileNameAndType(caption, dir, filter, nullptr);
}

QString WidgetMessages::saveFileNameAndType(const QString& caption, const QString& dir, const QString& filter,
                                     QString* selectedFilter) {
    // The program asks its own overwrite question where it wants one.
    QFileDialog dialog(owner(), caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return runFileDialog(dialog, selectedFilter);
}

void WidgetMessages::status(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject()->indexOfMethod("showStatus(QString)") >= 0) {
            QMetaObject::invokeMethod(w, "showStatus", Q_ARG(QString, text));
            return;
        }
}
