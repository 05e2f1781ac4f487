#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TfrmData;
struct TSysParas;
struct SysSettings;

// The settings window: parameters, the user and password, and the clearing actions.
class TFRMSYSSETTING : public QDialog {
    Q_OBJECT
public:
    TFRMSYSSETTING(TfrmData& data, TSysParas& paras, QWidget* parent = nullptr);

    QTabWidget* pc = nullptr;
    QWidget *tssyspara = nullptr, *tslogin = nullptr, *tschushihua = nullptr;
    QSpinBox *edqtyround = nullptr, *edpriceround = nullptr, *edtiaomaqty = nullptr;
    QCheckBox *cbtiaomastart = nullptr, *cbshowdaxie = nullptr, *cbIfPrintSpace = nullptr;
    QCheckBox* cbautoskpreview = nullptr;  // "自动收款前显示分配明细"
    QLineEdit* eddefaultcs = nullptr;
    QRadioButton *rbcpk = nullptr, *rbxsd = nullptr, *rbnorepeat = nullptr, *rballowrepeat = nullptr;
    QRadioButton *rbxg1 = nullptr, *rbxg2 = nullptr, *rbxg3 = nullptr, *rbsavehint = nullptr, *rbnosavehint = nullptr;
    QRadioButton *rbzeroprice_yes = nullptr, *rbzeroprice_no = nullptr, *rbautogetgrcb_yes = nullptr,
                 *rbautogetgrcb_no = nullptr, *rbbomgb = nullptr, *rbbomsj = nullptr;
    QLineEdit *edusername = nullptr, *foldpw = nullptr, *fnewpw1 = nullptr, *fnewpw2 = nullptr;
    QPushButton* sbmodiftpassword = nullptr;
    QLineEdit* eddateformat = nullptr;
    QPushButton* btnsyssetdate = nullptr;
    QLabel* ldateformathint = nullptr;
    QLabel* lHINT = nullptr;
    QPushButton *btnsave = nullptr, *btnclose = nullptr;

    // The firm's texts on printed documents (page "打印资料").
    QTableWidget* gridprintpara = nullptr;

    // Page "数据库": the database in use, read-only, and the other workstations on it.
    QLineEdit *eddbengine = nullptr, *eddblocation = nullptr;
    QListWidget* lvworkstations = nullptr;
    QPushButton* btndatacheck = nullptr;

    QPushButton* clearButton(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildParameters();
    QWidget* buildLogin();
    QWidget* buildReset();
    QWidget* buildPrintTexts();
    QWidget* buildDatabase();
    void showDatabase();
    SysSettings controls() const;
    void btnsaveClick();
    void sbmodiftpasswordClick();
    void btnsyssetdateClick();
    void btndatacheckClick();

    TfrmData& m_data;
    TSysParas& m_paras;
};
