#include "app/commandline.h"

#include "reports/reportregistry.h"

CommandLine CommandLine::parse(const QStringList& args) {
    CommandLine c;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (c.mode == Mode::Command) {
            c.commandArgs << a;
        } else if (a == QLatin1String("--home")) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
                c.error = QStringLiteral("--home 后面要写程序文件夹。");
                return c;
            }
            c.home = args.at(++i);
        } else if (a.startsWith(QLatin1String("--home="))) {
            c.home = a.mid(7);
            if (c.home.isEmpty()) {
                c.error = QStringLiteral("--home 后面要写程序文件夹。");
                return c;
            }
        } else if (a == QLatin1String("--init")) {
            c.mode = Mode::Init;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            c.mode = Mode::Version;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.mode = Mode::Help;
        } else if (!a.startsWith(QLatin1Char('-')) && c.mode == Mode::Gui) {
            c.mode = Mode::Command;
            c.command = a;
        } else if (a.startsWith(QLatin1Char('-'))) {
            c.error = QStringLiteral("不认识的选项 %1（用 --help 查看用法）。").arg(a);
            return c;
        } else {
            c.error = QStringLiteral("多余的参数 %1（用 --help 查看用法）。").arg(a);
            return c;
        }
    }
    return c;
}

QString UsageText() {
    return QStringLiteral(
        "用法: cosale [--home 文件夹] [选项]\n"
        "  澜川电缆销售管理系统。\n\n"
        "  --home 文件夹   程序文件夹（数据库、打印模板、临时文件），默认 $XDG_DATA_HOME/cosale\n"
        "  --init          创建或升级程序文件夹和数据库，然后退出（不打开窗口）\n"
        "  --version       显示版本\n"
        "  --help          显示本说明\n\n"
        "  connect postgresql://[用户@]主机[:端口]/数据库 | service=名称\n"
        "                  改用 PostgreSQL 共享数据库（多台电脑同时使用）；密码由 ~/.pgpass 或 PGPASSWORD 提供\n"
        "  connect --sqlite  改回本机的 SQLite 数据库文件 data/cosale.db\n"
        "  migrate postgresql://[用户@]主机[:端口]/数据库 | service=名称\n"
        "                  把本机 SQLite 数据库的全部数据迁入空的 PostgreSQL 数据库，核对后改用它\n"
        "  backup 文件     把数据库备份到文件（文件已存在时不覆盖；PostgreSQL 用 pg_dump）\n"
        "  restore 文件    用备份文件还原数据库（原来的数据另存在 data 文件夹中；PostgreSQL 用 pg_restore，\n"
        "                  须其他工作站都已退出）\n"
        "  check [--mend]  核对库存余额和已送货、已出仓数量与单据重算的结果，列出不一致之处（有则退出码为 2）；\n"
        "                  --mend 按单据重算修正\n"
        "  render 模板.ept --csv rq=数据.csv [--var 名称=值]... [--add-space] --pdf 输出.pdf [--pages 文件夹]\n"
        "                  不开窗口，用模板和数据生成 PDF\n") +
           ReportUsage();
}
