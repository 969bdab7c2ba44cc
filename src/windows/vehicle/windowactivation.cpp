/*
 * Turns two Qt sources into one activated() signal. An event filter reports the calculator's own
 * activation while it is a top-level window, and its show event makes watchHost() look for a
 * QMdiSubWindow parent. From then on, that host's state changes report activation.
 */
#include "windows/vehicle/windowactivation.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace quorvel {

WindowActivation::WindowActivation(QWidget* calculator)
    : QObject(calculator)
    , m_calculator(calculator) {
    calculator->installEventFilter(this);
}

bool WindowActivation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_calculator) {
        if (event->type() == QEvent::Show) {
            watchHost(); // the host child window exists only once the calculator is placed in it
        } else if (event->type() == QEvent::WindowActivate && m_calculator->isWindow()) {
            Q_EMIT activated();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowActivation::watchHost() {
    auto* host = qobject_cast<QMdiSubWindow*>(m_calculator->parentWidget());
    // Showing the calculator again in the same host must not connect twice, or one activation
    // would signal twice.
    if (!host || host == m_host) {
        return;
    }
    m_host = host;
    connect(host, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                if (!oldState.testFlag(Qt::WindowActive) && newState.testFlag(Qt::WindowActive)) {
                    Q_EMIT activated();
                }
            });
}

} // namespace quorvel
