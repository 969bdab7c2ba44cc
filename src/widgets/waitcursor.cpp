/*
 * Both classes work on Qt's application-wide stack of override cursors: one pushes and pops a
 * single entry, the other empties the stack and later rebuilds it.
 */
#include "widgets/waitcursor.h"

#include <QGuiApplication>

namespace quorvel {

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

NormalCursor::NormalCursor() {
    while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        m_lifted.append(*cursor);
        QGuiApplication::restoreOverrideCursor();
    }
}

NormalCursor::~NormalCursor() {
    // Pushed back outermost first, so the innermost cursor ends on top again.
    for (auto cursor = m_lifted.crbegin(); cursor != m_lifted.crend(); ++cursor) {
        QGuiApplication::setOverrideCursor(*cursor);
    }
}

} // namespace quorvel
