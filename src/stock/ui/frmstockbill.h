#pragma once

#include "documents/ui/documentwindow.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

// The stock bill window: warehouse, department, bill number, date and memo above the lines,
// made-by and handled-by below. In- and out-stock bills differ only in their kind (captions,
// counter, signs, template); the out-stock bill adds 引入.
class TfrmStockBill : public DocumentWindow {
    Q_OBJECT
public:
    FreshComboBox* edstock;
    FreshComboBox* eddepartment;
    QLineEdit* edBillNo;
    QDateEdit* eddate;
    QLineEdit* edmemo;
    FreshComboBox* edzhidan;
    FreshComboBox* edjingshou;

protected:
    TfrmStockBill(const DocumentKind& kind, QWidget* parent);
    QWidget* commitControl() const override;
};

// "产品进仓单".
class TfrmInStockBill : public TfrmStockBill {
    Q_OBJECT
public:
    explicit TfrmInStockBill(QWidget* parent = nullptr);
};

// "产品出仓单": lines are usually brought in from delivery notes (引入).
class TfrmOutStockBill : public TfrmStockBill {
    Q_OBJECT
public:
    explicit TfrmOutStockBill(QWidget* parent = nullptr);

    QToolButton* spImport;

private:
    void spImportClick();
};
