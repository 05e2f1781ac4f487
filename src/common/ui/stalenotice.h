#pragma once

#include <QLabel>
#include <QStringList>
#include <functional>

// The line "数据已变化，按 F5 刷新" of a list whose figures another workstation's save or delete
// has made stale since the list was read (PostgreSQL tells of it; see TfrmData::changes()). It
// stays hidden until then; F5 anywhere in the window runs `refresh`, and the window calls
// listRead() whenever it has read its list anew, which hides the line.
class StaleNotice : public QLabel {
    Q_OBJECT
public:
    // `tables`: the document tables the list shows figures from; empty for any document.
    StaleNotice(QWidget* window, const QStringList& tables, std::function<void()> refresh);
    void listRead() { hide(); }
};
