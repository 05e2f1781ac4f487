#pragma once

#include "documents/ui/documentlistwindow.h"

class QRadioButton;
struct DocumentKind;

// "查找历史单据(仓存)": past in-stock or out-stock bills of a period, one row per bill; a double
// click opens a bill, 删除 deletes the selected one with the recount of the sale lines it took out.
class Tfrmstockbillmanagement : public DocumentListWindow {
    Q_OBJECT
public:
    explicit Tfrmstockbillmanagement(QWidget* parent = nullptr);

    QRadioButton* rbin;
    QRadioButton* rbout;

    // The kind the list shows.
    const DocumentKind& kind() const;

protected:
    ListSpec listSpec(const QDate& from, const QDate& to) const override;
    int idColumn() const override;
    void openDocument(int interId, int row) override;
    void deleteDocument(int interId, int row) override;
};
