#include "widgets/closekeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorvel {

namespace {

bool isCloseKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) || key.matches(QKeySequence::Close);
}

} // namespace

CloseKeys::CloseKeys(QWidget* window)
    : QObject(window)
    , m_window(window) {}

void CloseKeys::install(QWidget* window) {
    // Installed on the application: a focused child (the table, the text) sees the keys first and
    // may keep them, and the window would never learn of them.
    qApp->installEventFilter(new CloseKeys(window));
}

bool CloseKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    const auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != m_window || !isCloseKey(*static_cast<QKeyEvent*>(event))) {
        return false;
    }
    event->accept();
    if (type == QEvent::KeyPress) {
        m_window->close();
    }
    return true;
}

} // namespace quorvel
