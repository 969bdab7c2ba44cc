#include "widgets/hostwindow.h"

#include <QMdiSubWindow>

namespace quorvel {

void closeHostWindow(QWidget* calculator) {
    if (auto* host = qobject_cast<QMdiSubWindow*>(calculator->parentWidget())) {
        host->close();
    } else {
        calculator->close();
    }
}

} // namespace quorvel
