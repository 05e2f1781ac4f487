#pragma once

#include "common/messages.h"

class QWidget;

// The message service of the running program: Qt message boxes and file dialogs with the
// program's caption, parented to the active window.
class WidgetMessages : public MessageService {
public:
    void information(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
    Choice questionWithCancel(const QString& text) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileNameAndType(const QString& caption, const QString& dir, const QString& filter, QString* selectedFilter) override;
    // Shown by the frame (its slot showStatus), when it is there.
    void status(const QString& text) override;
};
