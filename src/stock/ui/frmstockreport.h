#pragma once

#include <QWidget>

class GridView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QTabWidget;
class QToolButton;
class QuickDateMenu;

// "仓存统计报表": four pages over the stock bill lines of a period; "生成报表" builds the active one.
class TfrmStockReport : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStockReport(QWidget* parent = nullptr);

    QDateEdit* dtpfrom;
    QDateEdit* dtpto;
    QToolButton* spkuaijie;
    QuickDateMenu* pm;
    QToolButton* sbsearch;
    QToolButton* sbexcel;
    QTabWidget* pc;
    GridView* advgrid01;
    GridView* advgrid02;
    GridView* advgrid03;
    GridView* advgrid04;
    QCheckBox* cb11;
    QCheckBox* cb21;
    QCheckBox* cb22;
    QCheckBox* cb31;
    QCheckBox* cb32;
    QComboBox* edxx;

    // Builds the active page; false (after the message) when the period runs backwards.
    bool sbsearchClick();
    GridView* activeGrid() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown = false;
};
