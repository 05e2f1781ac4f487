#pragma once

#include "common/listspec.h"

#include <QList>
#include <QWidget>

class GridView;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QToolButton;
class QuickDateMenu;
class StaleNotice;

// The list of past documents (查找历史单据): the title panel " 历史单据 - 查找", a search bar with
// the period, 快捷日期 and 搜索 followed by the kinds to choose from, the strip
// "   单据列表 (双击打开)" with 删除 and 导出, and the list grid, one row per document. A window
// says what it lists, how a row opens and how it is deleted; the rest is here. On show both dates
// are today and the range 近两日 searches; choosing another kind searches again; Enter in the
// to-date searches. A save or delete on another workstation shows "数据已变化，按 F5 刷新" beside the
// strip until the list is searched again (F5).
class DocumentListWindow : public QWidget {
    Q_OBJECT
public:
    QLabel* pTitle;
    QDateEdit* dtpfrom;
    QDateEdit* dtpto;
    QToolButton* spkuaijie;
    QuickDateMenu* pm;
    QToolButton* sbsearch;
    QToolButton* sbdelete;
    QToolButton* sbexcel;
    GridView* advgrid;
    // "数据已变化，按 F5 刷新" once another workstation saved or deleted a document; F5 searches anew.
    StaleNotice* lblStale;

    // Lists the documents; false (after the message) when the period runs backwards.
    bool sbsearchClick();
    // Asks and deletes the document of the current row, then searches again whatever the answer.
    void sbdeleteClick();
    // Opens the document of a list row in a window of its own.
    void openRow(int row);

protected:
    DocumentListWindow(const char* objectName, const QString& caption, QWidget* parent);
    // The search bar: controls before the period (a customer box) go in first; the kinds follow.
    QHBoxLayout* leadBar() const { return m_lead; }
    // A kind to choose from; the first added is chosen at first.
    QRadioButton* addKind(const char* name, const QString& caption, bool chosen = false);
    int chosenKind() const;

    // What the list shows for the period (and the window's other controls).
    virtual ListSpec listSpec(const QDate& from, const QDate& to) const = 0;
    // The grid column holding the internal number.
    virtual int idColumn() const = 0;
    virtual void openDocument(int interId, int row) = 0;
    // Asks (the texts of the row at hand) and deletes.
    virtual void deleteDocument(int interId, int row) = 0;
    // Once, before the first search (a customer list to read).
    virtual void prepareShow() {}

    void showEvent(QShowEvent* event) override;

private:
    int rowId(int row) const;
    QHBoxLayout* m_lead;
    QHBoxLayout* m_kinds;
    QList<QRadioButton*> m_kindButtons;
    bool m_shown = false;
};
