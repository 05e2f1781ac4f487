#include "products/ui/frmimport.h"

#include "common/gridmodel.h"
#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "products/productimport.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
const QColor kBad(Qt::blue);
const QColor kGood(Qt::white);
} // namespace

TfrmImport::TfrmImport(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("导入电缆规格"));
    pMODEL = new QLabel(QStringLiteral("  当前分类:"), this);
    pMODEL->setObjectName(QStringLiteral("pMODEL"));
    sbselectexcel = new QPushButton(QStringLiteral("选择EXCEL文件"), this);
    sbselectexcel->setObjectName(QStringLiteral("sbselectexcel"));
    sbselectexcel->setToolTip(QStringLiteral("选择需要导入的EXCEL文件"));
    edexcelname = new QLineEdit(this);
    edexcelname->setObjectName(QStringLiteral("edexcelname"));
    edexcelname->setReadOnly(true);
    edexcelname->setMinimumWidth(260); // room for a file name, not a stub
    edexcelname->installEventFilter(this);
    cbsheetname = new QComboBox(this);
    cbsheetname->setObjectName(QStringLiteral("cbsheetname"));
    cbsheetname->setToolTip(QStringLiteral("选择需要导入的EXCEL工作表"));
    cbsheetname->setMinimumWidth(120);
    btnImportToAdvGrid = new QPushButton(QStringLiteral("导入到表格"), this);
    btnImportToAdvGrid->setObjectName(QStringLiteral("btnImportToAdvGrid"));
    btnImportToAdvGrid->setToolTip(QStringLiteral("导入到下面的表格中，准备整理"));
    btnImportToDataBase = new QPushButton(QStringLiteral("数据导入"), this);
    btnImportToDataBase->setObjectName(QStringLiteral("btnImportToDataBase"));
    btnImportToDataBase->setToolTip(QStringLiteral("表格整理好后，导入到数据库"));
    btnImportToDataBase->setEnabled(false);
    sbdeleterow = FlatButton(this, "sbdeleterow", QStringLiteral("删除选中行"), QString(), -1);
    sbdeletecol = FlatButton(this, "sbdeletecol", QStringLiteral("删除选中列"), QString(), -1);
    advgrid = new GridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->setGrid(new ImportGridModel(this));
    advgrid->grid()->setEditable(false);
    advgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    advgrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    FillImportGrid(*advgrid->grid(), {});
    advgrid->applyLayout();
    statusBar = new QStatusBar(this);
    progress = new QProgressBar(statusBar);
    progress->setObjectName(QStringLiteral("progress"));
    statusBar->addWidget(progress, 1);
    progress->hide();
    statusBar->setSizeGripEnabled(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(sbselectexcel);
    fileRow->addWidget(edexcelname, 1);
    fileRow->addWidget(new QLabel(QStringLiteral("工作表:"), this));
    fileRow->addWidget(cbsheetname);
    fileRow->addWidget(btnImportToAdvGrid);
    fileRow->addWidget(btnImportToDataBase);
    auto* tidyRow = new QHBoxLayout;
    tidyRow->addWidget(new QLabel(QStringLiteral("表格处理:"), this));
    tidyRow->addWidget(sbdeleterow);
    tidyRow->addWidget(sbdeletecol);
    tidyRow->addStretch();
    tidyRow->addWidget(new QLabel(QStringLiteral("EXCEL数据格式为：产品名称 | 型号 | 规格 | 计量单位"), this));
    auto* legend = new QLabel(QStringLiteral("错误: 1、如果某行显示蓝色: 该产品已经存在。"), this);
    legend->setStyleSheet(QStringLiteral("color: blue;"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pMODEL);
    lay->addLayout(fileRow);
    lay->addLayout(tidyRow);
    lay->addWidget(advgrid, 1);
    lay->addWidget(legend);
    lay->addWidget(statusBar);
    resize(780, 520);

    connect(sbselectexcel, &QPushButton::clicked, this, Guarded([this] { sbselectexcelClick(); }));
    connect(btnImportToAdvGrid, &QPushButton::clicked, this, [this] { btnImportToAdvGridClick(); });
    connect(btnImportToDataBase, &QPushButton::clicked, this, [this] { btnImportToDataBaseClick(); });
    // Enter has no action here: it must not reload the sheet over a tidied grid.
    NoDefaultButtons(this);
    connect(sbdeleterow, &QToolButton::clicked, this, [this] { sbdeleterowClick(); });
    connect(sbdeletecol, &QToolButton::clicked, this, [this] { sbdeletecolClick(); });
}

void TfrmImport::setClass(int classId, const QString& className) {
    m_classId = classId;
    m_className = className;
    pMODEL->setText(QStringLiteral("  当前分类:") + className);
}

bool TfrmImport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edexcelname && event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded([this] { sbselectexcelClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmImport::sbselectexcelClick() {
    const QString file = Messages().openFileName(QStringLiteral("选择EXCEL文件"), QString(),
                                                 QStringLiteral("EXCEL文件 (*.xls *.XLS *.xlsx *.XLSX *.csv *.CSV)"));
    if (file.isEmpty()) return;
    edexcelname->setText(file);
    cbsheetname->clear();
    if (!IsImportableFile(file)) return;
    QStringList names;
    {
        WaitCursor wait;
        try {
            names = ReadSheetNames(file);
        } catch (const AppError& e) {
            Messages().information(e.message());
            return;
        }
    }
    cbsheetname->addItems(names);
    if (!names.isEmpty()) cbsheetname->setCurrentIndex(0);
}

void TfrmImport::btnImportToAdvGridClick() {
    GridModel& g = *advgrid->grid();
    if (TrimInput(edexcelname->text()).isEmpty() || TrimInput(cbsheetname->currentText()).isEmpty()) {
        Messages().information(QStringLiteral("请先选择一个含有符合要求的产品信息的EXCEL文件。"));
        RunGuarded([this] { sbselectexcelClick(); });
        SetImportTitles(g);
        return;
    }
    btnImportToAdvGrid->setEnabled(false);
    btnImportToDataBase->setEnabled(false);
    QString failure;
    {
        WaitCursor wait;
        try {
            const SheetRows rows = ReadSheet(edexcelname->text(), cbsheetname->currentText());
            FillImportGrid(g, rows);
            advgrid->applyLayout();
        } catch (const AppError& e) {
            failure = e.message();
        } catch (const std::exception&) {
            failure = QStringLiteral("导入过程发生错误，请检查EXCEL文件是否已被删除。");
        }
    }
    if (failure.isEmpty()) {
        btnImportToAdvGrid->setEnabled(true);
        btnImportToDataBase->setEnabled(true);
    } else {
        // A failed reload leaves the rows the user had already tidied.
        Messages().information(failure);
        btnImportToAdvGrid->setEnabled(true);
    }
    SetImportTitles(g);
}

void TfrmImport::btnImportToDataBaseClick() {
    GridModel& g = *advgrid->grid();
    btnImportToDataBase->setEnabled(false);
    const int rows = g.rowCountAll() - 1;
    try {
        progress->setRange(1, std::max(rows, 1));
        progress->setValue(1);
        progress->show();
        auto step = [this](int r) {
            if (r % 200 == 0) {
                progress->setValue(r);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        };
        const QList<int> bad = CheckImportRows(frmData(), g, step);
        for (int r = 1; r < g.rowCountAll(); ++r) g.setColor(0, r, kGood);
        for (int r : bad) g.setColor(0, r, kBad);
        progress->hide();
        if (!bad.isEmpty()) {
            btnImportToDataBase->setEnabled(true);
            advgrid->scrollTo(g.index(GridModel::viewRow(bad.first()), 0));
            return;
        }
        progress->setRange(0, std::max(rows, 1));
        progress->setValue(0);
        progress->show();
        const int count = ImportGridRows(frmData(), g, m_classId, step);
        progress->hide();
        btnImportToDataBase->setEnabled(true);
        Messages().information(QStringLiteral("在型号【%1】下成功导入了【%2】个规格。").arg(m_className).arg(count));
    } catch (const std::exception&) {
        // All rows are inserted in one transaction, so a failure leaves the catalogue as it was.
        progress->hide();
        btnImportToDataBase->setEnabled(true);
        Messages().information(QStringLiteral("导入过程中处理表格时出现问题，请检查表格是否按要求进行了调整。\n"
                                              "注意：红字颜色标示的行和列可能存在问题。"));
    }
}

void TfrmImport::sbdeleterowClick() {
    // The selection is a range of cells; every row it touches goes.
    const QModelIndexList sel = advgrid->selectionModel()->selectedIndexes();
    if (sel.isEmpty()) return;
    int first = INT_MAX, last = -1;
    for (const QModelIndex& i : sel) {
        first = std::min(first, i.row() + 1);
        last = std::max(last, i.row() + 1);
    }
    DeleteImportRows(*advgrid->grid(), first, last);
    advgrid->applyLayout();
}

void TfrmImport::sbdeletecolClick() {
    const QModelIndexList sel = advgrid->selectionModel()->selectedIndexes();
    if (sel.isEmpty()) return;
    int first = INT_MAX, last = -1;
    for (const QModelIndex& i : sel) {
        first = std::min(first, i.column() + 1);
        last = std::max(last, i.column() + 1);
    }
    DeleteImportColumns(*advgrid->grid(), first, last);
    advgrid->applyLayout();
}
