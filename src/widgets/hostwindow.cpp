#include "widgets/hostwindow.h"

#include <QApplication>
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
    // A closed message box may leave no window active where no window manager hands it back.
    if (QApplication::activeWindow() == nullptr && calculator->isVisible()) {
        calculator->activateWindow();
    }
    auto* host = qobject_cast<QMdiSubWindow*>(calculator->parentWidget());
    if (host != nullptr && host->mdiArea() != nullptr && host->isVisible()) {
        host->mdiArea()->setActiveSubWindow(host);
    }
}

} // namespace quorvel
