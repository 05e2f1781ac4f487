#include "sales/ui/frmsalequote.h"

#include "common/messages.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "data/sysparas.h"
#include "sales/quotekind.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {
QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(SysParas().DateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : SysParas().DateFormat);
    return d;
}

FreshComboBox* combo(QWidget* parent, const char* name) {
    auto* c = new FreshComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(110);
    return c;
}
} // namespace

TfrmSaleQuote::TfrmSaleQuote(QWidget* parent) : DocumentWindow(QuoteKind(), parent) {
    setObjectName(QStringLiteral("frmSaleQuote"));
    edcs = combo(this, "edcs");
    edaddress = lineEdit(this, "edaddress");
    edchepai = lineEdit(this, "edchepai");
    edcontractno = lineEdit(this, "edcontractno");
    edcontractno->setToolTip(QStringLiteral("填写了合同号，即表示该报价单已经正式成为合同"));
    edmemo = lineEdit(this, "edmemo");
    edBillNo = lineEdit(this, "edBillNo");
    edBillNo->setReadOnly(true);
    eddate = dateEdit(this, "eddate");
    edchallange = lineEdit(this, "edchallange");
    edvaliddate = dateEdit(this, "edvaliddate");
    addHeader(0, 0, QStringLiteral("客户名称:"), QStringLiteral("fcs"), edcs);
    addHeader(0, 1, QStringLiteral("单号:"), QStringLiteral("fbillno"), edBillNo);
    addHeader(0, 2, QStringLiteral("日期:"), QStringLiteral("FDate"), eddate);
    addHeader(1, 0, QStringLiteral("送货地址:"), QStringLiteral("faddress"), edaddress);
    addHeader(1, 1, QStringLiteral("合同号:"), QStringLiteral("fcontractno"), edcontractno);
    addHeader(1, 2, QStringLiteral("有效日期:"), QStringLiteral("FValidDate"), edvaliddate);
    addHeader(2, 0, QStringLiteral("备    注:"), QStringLiteral("fmemo"), edmemo);
    addHeader(2, 1, QStringLiteral("发票号:"), QStringLiteral("fchepai"), edchepai);
    addHeader(2, 2, QStringLiteral("竞争对手:"), QStringLiteral("FChallenge"), edchallange);
    headerGrid()->setColumnStretch(1, 3);
    headerGrid()->setColumnStretch(3, 2);
    headerGrid()->setColumnStretch(5, 2);

    edzhidan = combo(this, "edzhidan");
    edjingshou = combo(this, "edjingshou");
    edyewuyuan = combo(this, "edyewuyuan");
    const auto footer = [this](const QString& label, const QString& field, FreshComboBox* box) {
        footerBar()->addWidget(new QLabel(label, this));
        footerBar()->addWidget(box);
        footerBar()->addSpacing(12);
        bindHeader(field, box);
    };
    footer(QStringLiteral("制单人:"), QStringLiteral("fzhidan"), edzhidan);
    footer(QStringLiteral("经手人:"), QStringLiteral("fjingshou"), edjingshou);
    footer(QStringLiteral("业务员:"), QStringLiteral("fyewuyuan"), edyewuyuan);
    footerBar()->addStretch();

    sprecalc = FlatButton(this, QStringLiteral("sprecalc"), QStringLiteral("重算"), QStringLiteral("重新计算结构成本"),
                          int(QStyle::SP_BrowserReload));
    buttonBar()->addWidget(sprecalc);
    connect(sprecalc, &QToolButton::clicked, this, Guarded([this] { sprecalcClick(); }));
}

void TfrmSaleQuote::sprecalcClick() {
    advgrid->commitEdit();
    edcs->setFocus();
    RecalcQuote(model());
}
