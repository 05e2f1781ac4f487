#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

class GridView;
class ProductBrowser;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

// Consumption quotas ("电缆消耗定额"): a child window of the main window, opened with
// ShowChildForm; the product browser above the quota grid of the current product.
class TfrmBOM : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBOM(QWidget* parent = nullptr);

    // QuotaChanged: the quota dialog posts this (queued) after each save.
    Q_INVOKABLE void QuotaChanged(int modelId);
    QString copiedProduct() const { return m_copied; }

    ProductBrowser* browser;
    QLabel* ptitle2;
    QToolButton* sbcopy;
    QToolButton* sbpaste;
    QToolButton* addgc;
    QToolButton* deletegc;
    QToolButton* sbexcel1;
    GridView* advgridbom;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void advgridClickCell();
    void addgcClick();
    void advgridbomDblClick(int row);
    void deletegcClick();
    void sbcopyClick();
    void sbpasteClick();
    QString m_copied = QStringLiteral("0");
    bool m_shown = false;
};

// One row of a quota ("消耗定额构成"): a material picked from the material list and its figures.
// Modal; stays open after a save, which posts QuotaChanged to the quota window.
class TfrmAddBOM : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddBOM(QWidget* parent = nullptr);
    // entryId 0: add a row; else edit that row.
    void setMode(TfrmBOM* notify, int modelId, const QString& model, const QString& spec, int entryId);
    int entryId() const { return m_entryId; }

    QTreeWidget* tvmaterial;
    GridView* advgrid;
    QToolButton* sbexcel;
    QLineEdit* edname;
    QLineEdit* edGB;
    QLineEdit* edConsume;
    QLineEdit* edConsumeUnit;
    QLineEdit* edWasteRate;
    QPushButton* SpeedButton1; // 保存
    QPushButton* SpeedButton2; // 新增
    QPushButton* SpeedButton3; // 退出

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void tvmaterialChange();
    void advgridDblClick(int row);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void setCaption();
    QPointer<TfrmBOM> m_notify;
    int m_modelId = 0;
    int m_entryId = 0;
    int m_materialId = 0;
    QString m_model, m_spec;
};
