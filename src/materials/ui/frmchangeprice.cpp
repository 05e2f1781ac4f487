#include "materials/ui/frmchangeprice.h"

#include "common/messages.h"
#include "common/textutil.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "data/frmdata.h"
#include "materials/materiallogic.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmChangePrice::TfrmChangePrice(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("原材料价格变更记录表"));
    sbdelbill = FlatButton(this, "sbdelbill", QStringLiteral("清空"), QStringLiteral("清空价格变更记录"), QStyle::SP_TrashIcon);
    sbexcel = FlatButton(this, "sbexcel", QStringLiteral("导出"), QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton);
    sbexit = FlatButton(this, "sbexit", QStringLiteral("退出"), QString(), QStyle::SP_DialogCloseButton);
    auto* bar = new QHBoxLayout;
    bar->addWidget(sbdelbill);
    bar->addWidget(sbexcel);
    bar->addStretch();
    bar->addWidget(sbexit);
    advgrid = new GridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->grid()->setEditable(false);
    advgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(advgrid, 1);
    setFixedSize(640, 420);
    connect(sbdelbill, &QToolButton::clicked, this, Guarded([this] { sbdelbillClick(); }));
    connect(sbexcel, &QToolButton::clicked, this, [this] { sbexcelClick(); });
    connect(sbexit, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmChangePrice::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RunGuarded([this] { loadLog(); });
}

void TfrmChangePrice::loadLog() {
    std::vector<QStringList> rows;
    rows.push_back({QString(), "FINTERID", "变更时间", "材料名称", "变更前价格", "变更后价格", "操作用户"});
    for (const QStringList& log : LoadPriceLog(frmData())) rows.push_back(QStringList{QString::number(rows.size())} + log);
    if (rows.size() == 1) rows.push_back(QStringList(7));
    GridModel* g = advgrid->grid();
    g->assignRows(7, std::move(rows));
    for (int c = 1; c < 7; ++c) g->setAlignment(c, 0, GridModel::Align::Center);
    g->setColumnAlignment(4, GridModel::Align::Right);
    g->setColumnAlignment(5, GridModel::Align::Right);
    g->setColumnNumberMask(4, QString());
    g->setColumnNumberMask(5, QString());
    // Sized to the contents, the key column hidden.
    const QFontMetrics fm(advgrid->font());
    for (int c = 1; c < 7; ++c) {
        int w = fm.horizontalAdvance(g->cell(c, 0));
        const int sample = std::min(g->rowCountAll(), 500);
        for (int r = 1; r < sample; ++r) w = std::max(w, fm.horizontalAdvance(g->cell(c, r)));
        g->setColumnWidth(c, w + 16);
    }
    g->setColumnWidth(1, 0);
    advgrid->applyLayout();
}

void TfrmChangePrice::sbdelbillClick() {
    if (!Messages().question(QStringLiteral("确实要清除所有的原材料价格变更记录吗？"))) return;
    ClearPriceLog(frmData());
    loadLog();
}

void TfrmChangePrice::sbexcelClick() {
    advgrid->grid()->setColumnWidth(1, 5);
    ExportGridWithButton(advgrid, sbexcel, QStringLiteral("材料价格变更记录"));
    advgrid->grid()->setColumnWidth(1, 0);
}
