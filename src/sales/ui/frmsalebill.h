#pragma once

#include "documents/ui/documentwindow.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

// "销售(送货)单": the sale bill, which is also the delivery note. Several may be open at once,
// each on one bill.
class TfrmSaleBill : public DocumentWindow {
    Q_OBJECT
public:
    explicit TfrmSaleBill(QWidget* parent = nullptr);

    FreshComboBox* edcs;
    FreshComboBox* edcontractno;
    FreshComboBox* edinvoice;
    FreshComboBox* edaddress;
    QLineEdit* edmemo;
    QLineEdit* edchepai;
    QLineEdit* edBillNo;
    QDateEdit* eddate;
    FreshComboBox* edzhidan;
    FreshComboBox* edjingshou;
    FreshComboBox* edyewuyuan;
    QToolButton* spImport;
    QToolButton* sbcusys;

    // 引入: contract quote lines into this bill (a saved bill first becomes a new one, if the
    // clerk agrees).
    void spImportClick();
    // 应收款: the receivables of the customer.
    void sbcusysClick();
};
