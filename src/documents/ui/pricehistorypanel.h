#pragma once

#include <QFrame>
#include <QPoint>

class GridView;
class QLabel;
class QToolButton;

// "产品近5次销售价格": a small panel floating over a document window, moved by its title bar and
// closed by its button, that shows the last five prices of a line's product and how the line's
// price compares with the latest of them.
class PriceHistoryPanel : public QFrame {
    Q_OBJECT
public:
    explicit PriceHistoryPanel(QWidget* parent);
    // Rows 1-5 (date, price) and the ratio row 6; fewer rows leave the rest empty.
    void showHistory(const QList<QPair<QString, QString>>& rows, const QString& ratio);
    GridView* gridprice;
    QToolButton* closeButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_title;
    QPoint m_grab;
    bool m_dragging = false;
};
