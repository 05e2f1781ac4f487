#pragma once

#include "stock/stockquery.h"

#include <QWidget>

class FreshComboBox;
class GridView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class StaleNotice;

// "仓库存货查询": stock on hand by model and spec at the level the clerk picks, optionally at the
// end of a chosen day (截至日期).
class Tfrmquerystock : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmquerystock(QWidget* parent = nullptr);

    FreshComboBox* edxinghao;
    FreshComboBox* edguige;
    QComboBox* edxx;
    QCheckBox* cb21;
    QLineEdit* edjiezhi;
    QToolButton* sbjiezhi;
    QToolButton* sbsearch;
    StaleNotice* lblStale;
    QToolButton* sbexcel;
    GridView* advgrid;

    // The search as the controls ask for it; false (after the message) when the date is no date.
    bool sbsearchClick();
    // Refills the spec list for the model typed.
    void fillSpecs();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown = false;
};
