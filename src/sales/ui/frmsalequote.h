#pragma once

#include "documents/ui/documentwindow.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

// "销售(报价)单": the quote window. Several may be open at once, each on one quote.
class TfrmSaleQuote : public DocumentWindow {
    Q_OBJECT
public:
    explicit TfrmSaleQuote(QWidget* parent = nullptr);

    FreshComboBox* edcs;
    QLineEdit* edaddress;
    QLineEdit* edchepai;
    QLineEdit* edcontractno;
    QLineEdit* edmemo;
    QLineEdit* edBillNo;
    QDateEdit* eddate;
    QLineEdit* edchallange;
    QDateEdit* edvaliddate;
    FreshComboBox* edzhidan;
    FreshComboBox* edjingshou;
    FreshComboBox* edyewuyuan;
    QToolButton* sprecalc;
    QToolButton* sbrecost;  // 成本复核: the open quotes against today's material prices

private:
    void sprecalcClick();
};
