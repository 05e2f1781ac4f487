#pragma once

#include <QFrame>

class GridView;
class QLabel;
class QToolButton;

// "产品近5次销售价格": a small panel beside a document's line grid, closed by its button, that
// shows the last five prices of a line's product and how the line's price compares with the
// latest of them. It stands beside the grid rather than over it: floating over the grid it hid
// the last columns and the scroll bar a clerk needs while typing a price.
class PriceHistoryPanel : public QFrame {
    Q_OBJECT
public:
    explicit PriceHistoryPanel(QWidget* parent);
    // Rows 1-5 (date, price) and the ratio row 6; fewer rows leave the rest empty.
    void showHistory(const QList<QPair<QString, QString>>& rows, const QString& ratio);
    GridView* gridprice;
    QToolButton* closeButton;

private:
    QLabel* m_title;
};
