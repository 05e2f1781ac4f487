#pragma once

#include <QDialog>
#include <QWidget>

class GridView;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

// Material classes and materials with their prices ("原材价格"): a tool window owned by the main
// window (above it, below any dialog: a global stay-on-top would hide the dialogs' buttons),
// created once at start and only hidden when closed. The price is edited in the grid and every
// change is logged.
class TfrmMaterial : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMaterial(QWidget* parent = nullptr);

    // What the main window's "原材价格" does: restore a minimised window or show a hidden one,
    // then bring it to the front.
    void bringForward();

    // Reads the classes again and empties the grid (after the data changed underneath, a restore).
    void reload();

    // Fills the grid with the materials of the selected class.
    void refreshGrid(bool byIndexThenId = false);

    QTreeWidget* tvmaterial;
    QToolButton* sbaddclass;
    QToolButton* sbeditclass;
    QToolButton* sbdeleteclass;
    QToolButton* sbAddMaterial;
    QToolButton* sbdeleteMaterial;
    QToolButton* sbexcel;
    GridView* advgrid;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void tvmaterialChange();
    void sbaddclassClick();
    void sbeditclassClick();
    void sbdeleteclassClick();
    void sbAddMaterialClick();
    void advgridDblClick(int row);
    void sbdeleteMaterialClick();
    bool priceEdited(int row, QString& text);
    void layoutGrid();
    int selectedClassId() const;
};

// A material record, added or edited.
class TfrmAddMaterial : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddMaterial(QWidget* parent = nullptr);
    // itemId 0: add under `classId`; else edit that material.
    void setMode(int itemId, int classId);
    bool saved() const { return m_saved; }
    int savedId() const { return m_savedId; }

    QLineEdit* edModel;
    QLineEdit* edPrice;
    QComboBox* edUnit;
    QLineEdit* edEngName;
    QLineEdit* edMidu;
    QLineEdit* edAllName;
    QPlainTextEdit* edMemo;
    QTreeWidget* tvmaterial;
    QPushButton* btnYES;
    QPushButton* btnNO;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnYESClick();
    int m_itemId = 0;
    int m_classId = 0;
    int m_savedId = 0;
    bool m_saved = false;
};


