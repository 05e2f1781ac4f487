#pragma once

#include "sales/autocollect.h"

#include <QDialog>

class GridView;
class QLabel;
class QPushButton;

// Shows what 自动收款 is about to write (bill, date, outstanding, amount applied, remaining after,
// with the totals) for the clerk to confirm (确定) or cancel before anything is written.
class TfrmAutoCollectPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAutoCollectPreview(const AutoCollectPlan& plan, QWidget* parent = nullptr);

    QLabel* lsummary;
    GridView* advgrid;
    QPushButton* btnok;
    QPushButton* btncancel;
};
