#pragma once

#include <QWidget>

class GridView;
class QDateEdit;
class QLabel;
class QRadioButton;
class QToolButton;
class QuickDateMenu;
struct DocumentKind;

// "查找历史单据(仓存)": past in-stock or out-stock bills of a period, one row per bill; a double
// click opens a bill, 删除 deletes the selected one.
class Tfrmstockbillmanagement : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmstockbillmanagement(QWidget* parent = nullptr);

    QLabel* pResult;
    QDateEdit* dtpfrom;
    QDateEdit* dtpto;
    QToolButton* spkuaijie;
    QuickDateMenu* pm;
    QToolButton* sbsearch;
    QRadioButton* rbin;
    QRadioButton* rbout;
    QToolButton* sbdelete;
    QToolButton* sbexcel;
    GridView* advgrid;

    // The kind the list shows.
    const DocumentKind& kind() const;
    // Lists the bills; false (after the message) when the period runs backwards.
    bool sbsearchClick();
    void sbdeleteClick();
    // Opens the bill of a list row in a window of its own.
    void openRow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The internal number of a data row, 0 for none.
    int rowId(int row) const;
    bool m_shown = false;
};
