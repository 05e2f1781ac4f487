#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TFRMABOUT : public QDialog {
    Q_OBJECT
public:
    explicit TFRMABOUT(QWidget* parent = nullptr);

    QLabel* linfo = nullptr;
    QLabel* ilogo = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillInfo();
};

// Web pages of the maker, opened in the default browser.
QString MakerWebSite();
QString MakerDiscussionPage();
// Opens a web page or file with the desktop's handler; silent where there is none.
void OpenWithDesktop(const QString& urlOrFile);
