#pragma once

#include "partners/partnerlogic.h"

#include <QDialog>
#include <QMap>
#include <QWidget>

class GridView;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class ClassNameDialog;

// The customer and contact lists: classes in a tree, the members of the selected class (or the
// search result over all classes) in a read-only grid.
class PartnerWindow : public QWidget {
    Q_OBJECT
public:
    QLineEdit* edsearch;
    QToolButton* sbsearch;
    QTreeWidget* tree;
    QToolButton* sbaddclass;
    QToolButton* sbedit;
    QToolButton* sbdelete;
    QToolButton* sbAdd;
    QToolButton* sbDeleteItem;
    QToolButton* sbexcel;
    GridView* advgrid;

    // Repeats the search when there is a search text, else lists the selected class.
    void refresh();
    void search();

protected:
    PartnerWindow(const PartnerKind& kind, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    virtual ClassNameDialog* newClassDialog() = 0;
    virtual QDialog* newItemDialog(int itemId, int classId) = 0;
    virtual void loadTree() = 0;

private:
    void FormShow();
    void classSelected();
    void listClass();
    void sbaddclassClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbAddClick();
    void advgridDblClick(int row);
    void sbDeleteItemClick();
    int selectedClassId() const;

    const PartnerKind& m_kind;
    bool m_shown = false;
};

// The record of one customer or contact on tabbed pages.
class PartnerDialog : public QDialog {
    Q_OBJECT
public:
    void setMode(int itemId, int classId);
    bool saved() const { return m_saved; }
    int savedId() const { return m_savedId; }
    // The input of a field (a QLineEdit, QComboBox or QPlainTextEdit).
    QWidget* input(const QString& field) const { return m_inputs.value(field); }
    void setValue(const QString& field, const QString& text);
    QString value(const QString& field) const;

    QTabWidget* pages;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    PartnerDialog(const PartnerKind& kind, const QString& caption, bool fillGroups, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void btnSaveClick();

    const PartnerKind& m_kind;
    QString m_caption;
    bool m_fillGroups;
    QMap<QString, QWidget*> m_inputs;
    int m_itemId = 0;
    int m_classId = 0;
    int m_savedId = 0;
    bool m_saved = false;
};
