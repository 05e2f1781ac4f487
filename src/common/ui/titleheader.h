#pragma once

#include <QHeaderView>

class GridModel;

// The column titles of a GridView. When the grid has title groups it shows two levels: a group's
// caption spans its columns above their own titles, and the other titles take both levels.
class TitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TitleHeader(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const GridModel* grid() const;
    bool twoLevels() const;
};
