#include "widgets/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace quorvel {

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace quorvel
