/*
 * Builds the panel: a coloured title bar whose close button only hides the panel, and a read-only
 * grid of three columns and seven rows. Row 0 holds the headings, rows 1-5 hold numbered date and
 * price pairs, and in row 6 one cell spans date and price for the ratio. The size is fixed from
 * the grid's row height and column widths, so no scroll bar is needed. showHistory clears rows 1-6
 * and writes them again on each call.
 */
#include "documents/ui/pricehistorypanel.h"

#include "common/gridmodel.h"
#include "common/ui/gridview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PriceHistoryPanel::PriceHistoryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pjinqijiage"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0x3a, 0x6e, 0xa5));
    pal.setColor(QPalette::WindowText, Qt::white);
    // The title label takes the same palette below, so its text is white on the blue bar.
    bar->setPalette(pal);
    auto* barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(4, 1, 1, 1);
    m_title = new QLabel(QStringLiteral("产品近5次销售价格"), bar);
    m_title->setPalette(pal);
    closeButton = new QToolButton(bar);
    closeButton->setText(QStringLiteral("×"));
    closeButton->setAutoRaise(true);
    closeButton->setToolTip(QStringLiteral("关闭"));
    barLay->addWidget(m_title, 1);
    barLay->addWidget(closeButton);
    lay->addWidget(bar);

    gridprice = new GridView(this);
    gridprice->setObjectName(QStringLiteral("gridprice"));
    GridModel* g = gridprice->grid();
    g->setEditable(false);
    g->setColCount(3);
    // Seven rows: the heading row 0, five price rows and the ratio row 6.
    g->setRowCountAll(7);
    g->setCell(1, 0, QStringLiteral("日期"));
    g->setCell(2, 0, QStringLiteral("价格"));
    g->setColumnWidth(1, 86);
    g->setColumnWidth(2, 70);
    g->setColumnAlignment(2, GridModel::Align::Right);
    // Row 6's cell in column 1 spans columns 1 and 2, so the ratio is one centred, tinted cell
    // whose hint gives the formula.
    g->setSpan(1, 6, 2, 1);
    g->setAlignment(1, 6, GridModel::Align::Center);
    g->setColor(1, 6, QColor(0xFF, 0xD0, 0xD0));
    g->setHint(1, 6, QStringLiteral("(即时价格-最近价格)/最近价格"));
    gridprice->applyLayout();
    gridprice->horizontalHeader()->setStretchLastSection(true);
    gridprice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridprice->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lay->addWidget(gridprice);
    // Closing only hides the panel, so it can be shown again without being built anew.
    connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);
    // Tall enough for its title and seven rows, as wide as its two columns need.
    const int rowHeight = gridprice->verticalHeader()->defaultSectionSize();
    // The heading's height plus six row heights plus 4; with a 24-pixel heading and 22-pixel rows,
    // 24 + 132 + 4 = 160.
    gridprice->setFixedHeight(gridprice->horizontalHeader()->sizeHint().height() + 6 * rowHeight + 4);
    // (Before it is shown the row-number column knows only its least width.)
    const int rowNumbers = std::max(gridprice->verticalHeader()->minimumWidth(), gridprice->verticalHeader()->sizeHint().width());
    // Row numbers plus the two column widths, both frames on each side, the layout's 1-pixel
    // margins and 4 more. With 20 for the row numbers and 1-pixel frames: 20 + 86 + 70 + 2 + 2 + 2
    // + 4 = 186.
    setFixedWidth(rowNumbers + 86 + 70 + 2 * gridprice->frameWidth() + 2 * frameWidth() + 2 + 4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
}

void PriceHistoryPanel::showHistory(const QList<QPair<QString, QString>>& rows, const QString& ratio) {
    GridModel* g = gridprice->grid();
    // Column 0 is cleared too, so a shorter list leaves neither an old number nor an old price
    // behind.
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 3; ++c) g->setCell(c, r, QString());
    // At most five rows are shown, however many are passed, numbered from 1 in column 0.
    for (int i = 0; i < rows.size() && i < 5; ++i) {
        g->setCell(0, i + 1, QString::number(i + 1));
        g->setCell(1, i + 1, rows.at(i).first);
        g->setCell(2, i + 1, rows.at(i).second);
    }
    // The ratio is written even when no rows are given.
    g->setCell(1, 6, ratio);
}
