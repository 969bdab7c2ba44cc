#include "widgets/accesskeys.h"

#include "widgets/calculatorwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>

namespace quorvel {
namespace {

bool isAltLetter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::AltModifier && ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
                                            (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9));
}

// The window whose keys these are: a tool window, or the calculator holding the focus.
QWidget* keyOwner(QWidget* focus) {
    QWidget* top = focus->window();
    if (top->windowType() == Qt::Tool) {
        return top;
    }
    for (QWidget* widget = focus; widget != nullptr && widget != top; widget = widget->parentWidget()) {
        if (qobject_cast<CalculatorWindow*>(widget) != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

// What a control's access key reaches: a button itself, a label its buddy.
QWidget* reached(QWidget* control, const QKeySequence& wanted) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->shortcut() == wanted ? button : nullptr;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QWidget* buddy = label->buddy();
        if (buddy != nullptr && buddy->isVisible() && buddy->isEnabled() &&
            QKeySequence::mnemonic(label->text()) == wanted) {
            return buddy;
        }
    }
    return nullptr;
}

QList<QWidget*> reachedWithin(QWidget* scope, const QWidget* owner, const QKeySequence& wanted) {
    QList<QWidget*> found;
    for (QWidget* control : scope->findChildren<QWidget*>()) {
        // Another window's controls (a tool window is the calculator's child) are not this one's.
        if (control->window() != owner->window() || !control->isVisible() || !control->isEnabled()) {
            continue;
        }
        if (QWidget* target = reached(control, wanted); target != nullptr && !found.contains(target)) {
            found << target;
        }
    }
    return found;
}

void act(QWidget* target, bool shared) {
    auto* button = qobject_cast<QAbstractButton*>(target);
    // Where several controls share the letter, each press moves on to the next, as Qt does.
    if (button == nullptr || shared) {
        target->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // A choice takes the focus with it; a command leaves the focus where the user was typing.
    if (button->isCheckable()) {
        button->setFocus(Qt::ShortcutFocusReason);
    }
    button->click();
}

} // namespace

void AccessKeys::install() {
    static QPointer<AccessKeys> installed;
    if (installed == nullptr && qApp != nullptr) {
        installed = new AccessKeys(qApp);
        qApp->installEventFilter(installed);
    }
}

QWidget* AccessKeys::target(QWidget* focus, int key, QWidget** owner, bool* shared) {
    QWidget* keysOwner = focus != nullptr ? keyOwner(focus) : nullptr;
    if (owner != nullptr) {
        *owner = keysOwner;
    }
    if (keysOwner == nullptr) {
        return nullptr;
    }
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
    for (QWidget* scope = focus; scope != nullptr; scope = scope->parentWidget()) {
        if (scope != keysOwner && !keysOwner->isAncestorOf(scope)) {
            continue;
        }
        const QList<QWidget*> found = reachedWithin(scope, keysOwner, wanted);
        if (!found.isEmpty()) {
            if (shared != nullptr) {
                *shared = found.size() > 1;
            }
            const qsizetype at = found.indexOf(focus);
            return found.size() > 1 && at >= 0 ? found[(at + 1) % found.size()] : found.front();
        }
        if (scope == keysOwner) {
            break;
        }
    }
    return nullptr;
}

bool AccessKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    if (watched != focus || focus == nullptr || !isAltLetter(key)) {
        return false;
    }
    QWidget* owner = nullptr;
    bool shared = false;
    QWidget* found = target(focus, key->key(), &owner, &shared);
    if (owner == nullptr || (found == nullptr && owner->windowType() != Qt::Tool)) {
        return false; // a free letter: the menus have it
    }
    event->accept();
    if (event->type() == QEvent::KeyPress && found != nullptr) {
        act(found, shared);
    }
    return true;
}

} // namespace quorvel
