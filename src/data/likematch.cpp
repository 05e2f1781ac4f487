#include "data/likematch.h"

#include "data/frmdata.h"

QString LikeNoCase(const QString& expr) { return frmData().dialect().likeNoCase(expr); }
