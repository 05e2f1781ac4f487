#include "data/likematch.h"

#include "data/frmdata.h"

QString LikeNoCase(const QString& expr) { return frmData().dialect().likeNoCase(expr); }

QString CentsSum(const QString& column) {
    return QStringLiteral("coalesce(sum(cast(") + frmData().dialect().roundHalfAway(column + QStringLiteral("*100")) +
           QStringLiteral(" as bigint)),0)");
}
