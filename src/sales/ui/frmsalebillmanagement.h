#pragma once

#include "documents/ui/documentlistwindow.h"
#include "sales/salesdocumentlist.h"

class FreshComboBox;
class QRadioButton;

// "查找历史单据(销售)": quotes, sale bills or receipts of a period and customer, one row per
// document; a double click opens the document, 删除 deletes it.
class Tfrmsalebillmanagement : public DocumentListWindow {
    Q_OBJECT
public:
    explicit Tfrmsalebillmanagement(QWidget* parent = nullptr);

    FreshComboBox* edcs;
    QRadioButton* rbquote;
    QRadioButton* rboutstock;
    QRadioButton* rbshoukuan;

    SalesDocumentType documentType() const;

protected:
    ListSpec listSpec(const QDate& from, const QDate& to) const override;
    int idColumn() const override;
    void openDocument(int interId, int row) override;
    void deleteDocument(int interId, int row) override;
    void prepareShow() override;
};
