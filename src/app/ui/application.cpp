#include "app/ui/application.h"

#include "common/messages.h"
#include "common/ui/taborder.h"
#include "data/dberror.h"

CosaleApplication::CosaleApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Tab and Enter go through every dialog's inputs in the order they stand on the screen.
    OrderDialogInputsOnShow(this);
}

bool CosaleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        Messages().error(e.message());
    } catch (const std::bad_alloc&) {
        Messages().error(QStringLiteral("内存不足，操作没有完成。"));
    } catch (const std::exception& e) {
        Messages().error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
