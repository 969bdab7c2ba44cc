#include "widgets/hostwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace quorvel {

void closeHostWindow(QWidget* calculator) {
    if (auto* host = qobject_cast<QMdiSubWindow*>(calculator->parentWidget())) {
        host->close();
    } else {
        calculator->close();
    }
}

void activateHostWindow(QWidget* calculator) {
    auto* host = qobject_cast<QMdiSubWindow*>(calculator->parentWidget());
    if (host != nullptr && host->mdiArea() != nullptr && host->isVisible()) {
        host->mdiArea()->setActiveSubWindow(host);
    }
}

} // namespace quorvel
