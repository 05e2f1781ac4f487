/*
 * Lets the user move the local SQLite data into a PostgreSQL database and then carry on working on
 * that database. The constructor builds the connection field, progress bar, status label and two
 * buttons, and wires them to migrate(). migrate() handles the whole run: it locks the controls
 * while m_running is set, and MigrateHome reports progress through a callback. Afterwards it
 * closes m_data and reopens it with InitSystem from the program folder. On success m_migrated is
 * set for the caller. On failure the controls are unlocked again, and the database is reopened if
 * it was left closed.
 */
#include "app/ui/frmmigrate.h"

#include "common/messages.h"
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/migrate.h"
#include "data/sysparas.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMigrate::TfrmMigrate(TfrmData& data, TSysParas& paras, QWidget* parent) : QDialog(parent), m_data(data), m_paras(paras) {
    setObjectName(QStringLiteral("TfrmMigrate"));
    setWindowTitle(QStringLiteral("迁移到 PostgreSQL"));
    auto* intro = new QLabel(QStringLiteral(
        "把本机 SQLite 数据库的全部数据迁入一个空的 PostgreSQL 数据库，逐表核对行数和数值列合计，\n"
        "核对一致后程序改用该数据库（多台电脑可同时使用）。原来的 SQLite 文件保留不动。\n"
        "密码请写在 ~/.pgpass 或 pg_service.conf 中，连接字符串里不要写密码。"));
    edconnection = new QLineEdit;
    edconnection->setObjectName(QStringLiteral("edconnection"));
    edconnection->setPlaceholderText(QStringLiteral("postgresql://用户@主机/数据库  或  service=名称"));
    pbprogress = new QProgressBar;
    pbprogress->setObjectName(QStringLiteral("pbprogress"));
    pbprogress->setRange(0, 100);
    pbprogress->setValue(0);
    lprogress = new QLabel;
    lprogress->setObjectName(QStringLiteral("lprogress"));
    lprogress->setWordWrap(true);
    btnmigrate = new QPushButton(QStringLiteral("开始迁移(&M)"));
    btnmigrate->setObjectName(QStringLiteral("btnmigrate"));
    btnclose = new QPushButton(QStringLiteral("关闭(&C)"));
    btnclose->setObjectName(QStringLiteral("btnclose"));

    auto* connectionRow = new QHBoxLayout;
    connectionRow->addWidget(new QLabel(QStringLiteral("PostgreSQL 数据库:")));
    connectionRow->addWidget(edconnection, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnmigrate);
    buttons->addWidget(btnclose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(connectionRow);
    layout->addWidget(pbprogress);
    layout->addWidget(lprogress);
    layout->addLayout(buttons);
    resize(620, 220);

    connect(btnmigrate, &QPushButton::clicked, this, [this] { migrate(); });
    connect(btnclose, &QPushButton::clicked, this, [this] {
        // Ignored while a run is in progress, so the dialog cannot be accepted before migrate()
        // has cleared m_running.
        if (!m_running) accept();
    });
}

void TfrmMigrate::migrate() {
    const QString connection = edconnection->text().trimmed();
    // An input of only blanks counts as empty after trimming, so nothing is locked or started.
    if (connection.isEmpty()) {
        Messages().error(QStringLiteral("请填写 PostgreSQL 数据库的连接字符串。"));
        edconnection->setFocus();
        return;
    }
    m_running = true;
    btnmigrate->setEnabled(false);
    btnclose->setEnabled(false);
    edconnection->setEnabled(false);
    pbprogress->setValue(0);
    lprogress->setText(QStringLiteral("正在检查数据库……"));
    // One pass of the event loop paints the disabled controls and the status text before the
    // blocking work begins.
    QCoreApplication::processEvents();
    // The same folder is used for the migration and for each later InitSystem call.
    const QString home = m_paras.ProgramFolder;
    const bool done = RunGuarded([&] {
        const MigrateResult r = MigrateHome(home, connection, [this](const QString& table, qint64 rows, qint64 total) {
            // Percent of rows copied so far, for example 250 of 1000 gives 25. A total of 0 shows
            // 100 instead of dividing by zero.
            pbprogress->setValue(total > 0 ? int(rows * 100 / total) : 100);
            // An empty table name marks the end of copying, when indexes are built and counts are
            // checked.
            lprogress->setText(table.isEmpty() ? QStringLiteral("已复制 %1 / %2 行，正在建立索引并核对……").arg(rows).arg(total)
                                               : QStringLiteral("正在复制数据表 %1：%2 / %3 行").arg(table).arg(rows).arg(total));
            // The window stays drawn while the rows go over; the clerk cannot start anything else.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        lprogress->setText(r.message);
        // Go on with the program on the new database, as at start-up.
        m_data.close();
        InitSystem(m_data, m_paras, home);
        m_migrated = true;
    });
    // Reset on both outcomes so the close button works again.
    m_running = false;
    btnclose->setEnabled(true);
    if (!done) {
        pbprogress->setValue(0);
        lprogress->setText(QStringLiteral("没有迁移。"));
        btnmigrate->setEnabled(true);
        edconnection->setEnabled(true);
        // A failure after the switch leaves the program on whatever InitSystem could open.
        if (!m_data.isOpen()) RunGuarded([&] { InitSystem(m_data, m_paras, home); });
        return;
    }
    // The bar is set to full after success, whatever value the callback last gave.
    pbprogress->setValue(100);
    Messages().information(lprogress->text());
}
