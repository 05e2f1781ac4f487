#pragma once

#include <QWidget>

class GridSearchBar;
class GridView;
class QLabel;
class QStatusBar;
class QToolButton;
class QTreeWidget;

// The cable knowledge base ("线缆知识"): topics on the left, the selected topic's entries on the
// right, read only.
class TfrmKnowledge : public QWidget {
    Q_OBJECT
public:
    explicit TfrmKnowledge(QWidget* parent = nullptr);

    QTreeWidget* tvknowledge = nullptr;
    GridView* advgrid = nullptr;
    GridSearchBar* searchBar = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QStatusBar* statusBar = nullptr;

    // Shows the entries of a topic table.
    void showTopic(const QString& table);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tvknowledgeChange();
    bool m_loaded = false;
    class QSplitter* m_split = nullptr;
};
