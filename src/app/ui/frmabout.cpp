#include "app/ui/frmabout.h"

#include "data/sysparas.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QString MakerWebSite() { return QStringLiteral("http://www.orvel.cn/"); }
QString MakerDiscussionPage() { return QStringLiteral("http://www.orvel.cn/bbs/"); }

void OpenWithDesktop(const QString& urlOrFile) {
    const QUrl url = urlOrFile.contains(QStringLiteral("://")) ? QUrl(urlOrFile) : QUrl::fromLocalFile(urlOrFile);
    QDesktopServices::openUrl(url);
}

TFRMABOUT::TFRMABOUT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRMABOUT"));
    setWindowTitle(QStringLiteral("关于 澜川电缆销售管理系统"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ilogo = new QLabel;
    ilogo->setObjectName(QStringLiteral("ilogo"));
    ilogo->setFixedSize(120, 120);
    ilogo->setScaledContents(true);
    ilogo->setFrameShape(QFrame::StyledPanel);
    ilogo->setAlignment(Qt::AlignCenter);

    auto* description = new QLabel(QStringLiteral(
        "澜川电缆销售管理系统是为电线电缆销售量身定做的业务管理软件：原材料价格、"
        "产品消耗定额与结构成本、客户与联系人、报价与成本分析、送货、收款与应收、"
        "进出仓与存货、销售统计，以及可自行设计的单据打印，一套软件全部管起来。"));
    description->setWordWrap(true);

    linfo = new QLabel;
    linfo->setObjectName(QStringLiteral("linfo"));
    linfo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* contact = new QLabel(QStringLiteral("澜川(Orvel)科技\n技术支持：请通过网站上的在线讨论与我们联系"));
    auto* web = new QLabel(QStringLiteral("<a href=\"%1\">访问澜川科技网站 %1</a>").arg(MakerWebSite()));
    web->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(web, &QLabel::linkActivated, this, [](const QString& link) { OpenWithDesktop(link); });

    auto* resolution = new QLabel(QStringLiteral("本系统要求的最低屏幕分辨率1024*768"));
    resolution->setStyleSheet(QStringLiteral("color:#606060;"));

    btnOK = new QPushButton(QStringLiteral("确定(&O)"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* right = new QVBoxLayout;
    right->addWidget(description);
    right->addSpacing(6);
    right->addWidget(linfo);
    right->addWidget(contact);
    right->addWidget(web);
    auto* top = new QHBoxLayout;
    top->addWidget(ilogo, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(resolution);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    setMinimumWidth(520);
    // Filled before the first show: the dialog takes its size from the texts it is shown with.
    fillInfo();
}

void TFRMABOUT::showEvent(QShowEvent* event) {
    fillInfo();
    QDialog::showEvent(event);
}

void TFRMABOUT::fillInfo() {
    const TSysParas& p = SysParas();
    linfo->setText(QStringLiteral("  系统名称: ") + p.MainTitle + QLatin1Char('\n') + QStringLiteral("  系统版本: ") +
                   p.VersionText + QLatin1Char('\n') + QStringLiteral("  使用用户: ") + p.LoginUserName +
                   QLatin1Char('\n') + QStringLiteral("  使用范围: 往来业务较多的电线电缆销售经理\n") +
                   QStringLiteral("                     或电线电缆贸易部、中小型生产厂家\n") +
                   QStringLiteral("                     等需要对销售业务进行有效管理的单位"));
    const QString logo = p.ProgramFolder + QStringLiteral("about.jpg");
    QPixmap picture;
    if (QFile::exists(logo) && picture.load(logo)) ilogo->setPixmap(picture);
    else ilogo->setText(QStringLiteral("澜川科技"));
}
