#pragma once

#include <QDialog>
#include <QWidget>

class GridView;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The auxiliary lists ("辅助资料"): units, warehouses, colours and packings; a child window of
// the main window.
class TfrmAssistant : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAssistant(QWidget* parent = nullptr);

    QTreeWidget* tvlinker;
    QToolButton* sbAddLinker;
    QToolButton* sbdeleteLinker;
    QToolButton* sbexcel;
    GridView* advgrid;

    void loadList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sbAddLinkerClick();
    void advgridDblClick(int row);
    void sbdeleteLinkerClick();
    QString nodeTable() const;
    QString nodeText() const;
    bool m_shown = false;
};

// One name of an auxiliary list, added or edited; the caption is the list's name.
class TfrmAddAssistant : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddAssistant(QWidget* parent = nullptr);
    // itemId 0: add.
    void setMode(const QString& table, const QString& nodeText, int itemId = 0, const QString& name = QString());
    bool saved() const { return m_saved; }

    QLineEdit* edName;
    QPushButton* btnYES;
    QPushButton* btnNO;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnYESClick();
    QString m_table, m_text, m_name;
    int m_itemId = 0;
    bool m_saved = false;
};
