/*
 * Builds the confirmation dialog for an automatic collection: a summary line naming the customer,
 * the total and how many receipts will be made, the plan's allocation laid out in the grid by
 * ShowList through AutoCollectPreviewSpec, and two buttons. Nothing here writes anything; OK only
 * accepts the dialog and cancel only rejects it.
 */
#include "sales/ui/autocollectdialog.h"

#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "common/ui/listwindow.h"
#include "documents/crosstotals.h"
#include "sales/receivableslists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAutoCollectPreview::TfrmAutoCollectPreview(const AutoCollectPlan& plan, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAutoCollectPreview"));
    setWindowTitle(QStringLiteral("自动收款 - 分配明细"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The two-string arg fills %1 and %2, then the chained arg fills %3 with the number of plan
    // lines, which the text presents as the number of receipts to be generated.
    lsummary = new QLabel(QStringLiteral("客户【%1】本次收款 %2 元，将生成 %3 张收款单，分配如下：")
                              .arg(plan.customer, CentsText(plan.total()))
                              .arg(plan.lines.size()),
                          this);
    lsummary->setObjectName(QStringLiteral("lsummary"));
    advgrid = new GridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    ShowList(advgrid, AutoCollectPreviewSpec(plan));
    btnok = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btncancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lsummary);
    // Stretch factor 1 gives the grid all the spare height when the dialog is resized, while the
    // summary and the buttons keep their natural height.
    lay->addWidget(advgrid, 1);
    lay->addLayout(buttons);
    setMinimumSize(660, 380);
    // Money is written only by a deliberate click, never by an Enter meant for something else.
    NoDefaultButtons(this);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}
