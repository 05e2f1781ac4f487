#include "data/workstations.h"

#include "data/dberror.h"
#include "data/frmdata.h"

void RefuseWhileOthersConnected(TfrmData& data, const QString& action) {
    const QStringList others = data.otherSessions();
    if (others.isEmpty()) return;
    throw AppError(QStringLiteral("还有 %1 个工作站连接着这个数据库，不能%2。请让以下工作站先退出本系统后再试：\n%3")
                       .arg(others.size())
                       .arg(action, others.join(QLatin1Char('\n'))));
}

WorkstationsNote OtherWorkstationsNote(TfrmData& data) {
    WorkstationsNote note;
    const QStringList others = data.otherSessions();
    if (others.isEmpty()) return note;
    note.text = QStringLiteral("另有 %1 个工作站在使用").arg(others.size());
    note.list = others.join(QLatin1Char('\n'));
    return note;
}
