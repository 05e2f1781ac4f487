/*
 * Runs the quote window, a DocumentWindow on QuoteKind, with its header controls bound to fields
 * by addHeader and the people footer from addPeopleFooter. 重算 recalculates the structural cost of
 * the open quote, and 成本复核 opens the review window for every open quote through OpenQuoteRecost,
 * so an opener set by the main window is used when there is one.
 */
#include "sales/ui/frmsalequote.h"

#include "common/messages.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "data/sysparas.h"
#include "sales/quotekind.h"
#include "sales/ui/frmquoterecost.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TfrmSaleQuote::TfrmSaleQuote(QWidget* parent) : DocumentWindow(QuoteKind(), parent) {
    setObjectName(QStringLiteral("frmSaleQuote"));
    edcs = DocumentCombo(this, "edcs");
    edaddress = DocumentLineEdit(this, "edaddress");
    edchepai = DocumentLineEdit(this, "edchepai");
    edcontractno = DocumentLineEdit(this, "edcontractno");
    edcontractno->setToolTip(QStringLiteral("填写了合同号，即表示该报价单已经正式成为合同"));
    edmemo = DocumentLineEdit(this, "edmemo");
    edBillNo = DocumentLineEdit(this, "edBillNo");
    edBillNo->setReadOnly(true);
    eddate = DocumentDateEdit(this, "eddate");
    edchallange = DocumentLineEdit(this, "edchallange");
    edvaliddate = DocumentDateEdit(this, "edvaliddate");
    addHeader(0, 0, QStringLiteral("客户名称:"), QStringLiteral("fcs"), edcs);
    addHeader(0, 1, QStringLiteral("单号:"), QStringLiteral("fbillno"), edBillNo);
    addHeader(0, 2, QStringLiteral("日期:"), QStringLiteral("FDate"), eddate);
    addHeader(1, 0, QStringLiteral("送货地址:"), QStringLiteral("faddress"), edaddress);
    addHeader(1, 1, QStringLiteral("合同号:"), QStringLiteral("fcontractno"), edcontractno);
    addHeader(1, 2, QStringLiteral("有效日期:"), QStringLiteral("FValidDate"), edvaliddate);
    addHeader(2, 0, QStringLiteral("备    注:"), QStringLiteral("fmemo"), edmemo);
    addHeader(2, 1, QStringLiteral("发票号:"), QStringLiteral("fchepai"), edchepai);
    addHeader(2, 2, QStringLiteral("竞争对手:"), QStringLiteral("FChallenge"), edchallange);

    addPeopleFooter(edzhidan, edjingshou, edyewuyuan);

    sprecalc = FlatButton(this, QStringLiteral("sprecalc"), QStringLiteral("重算"), QStringLiteral("重新计算结构成本"),
                          int(QStyle::SP_BrowserReload));
    buttonBar()->addWidget(sprecalc);
    connect(sprecalc, &QToolButton::clicked, this, Guarded([this] { sprecalcClick(); }));
    sbrecost = FlatButton(this, QStringLiteral("sbrecost"), QStringLiteral("成本复核"),
                          QStringLiteral("报价成本复核：有效的报价单按今日材料价格比较结构成本和毛利率"),
                          int(QStyle::SP_FileDialogInfoView));
    functionBar()->addWidget(sbrecost);
    // The lambda captures nothing: the review is not tied to the quote shown in this window.
    connect(sbrecost, &QToolButton::clicked, this, Guarded([] { OpenQuoteRecost(); }));
}

void TfrmSaleQuote::sprecalcClick() {
    // The cell being edited is committed first, so the value still in its editor is part of the
    // model that RecalcQuote works on; then the focus moves from the grid to the customer box.
    advgrid->commitEdit();
    edcs->setFocus();
    RecalcQuote(model());
}
