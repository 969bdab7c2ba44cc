#include "widgets/calculatorwindow.h"

#include "widgets/hostwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace quorvel {

CalculatorWindow::CalculatorWindow(QWidget* parent)
    : QWidget(parent) {}

CalculatorWindow::~CalculatorWindow() {
    // The window's own part is gone by now, but its fields still lose the focus while Qt takes
    // the widget down; their signals must not reach handlers of the destroyed window.
    for (QObject* child : findChildren<QObject*>()) {
        child->blockSignals(true);
    }
}

void CalculatorWindow::setDefaultButton(QAbstractButton* button) {
    if (auto* old = qobject_cast<QPushButton*>(m_defaultButton)) {
        old->setDefault(false);
    }
    m_defaultButton = button;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setDefault(true);
    }
}

void CalculatorWindow::setEscapeButton(QAbstractButton* button) {
    m_escapeButton = button;
}

void CalculatorWindow::addOverlay(QWidget* frame) {
    frame->installEventFilter(this);
}

bool CalculatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        suspendKeysUnder(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::Hide) {
        restoreSuspendedKeys();
    }
    return QWidget::eventFilter(watched, event);
}

void CalculatorWindow::suspendKeysUnder(const QWidget* frame) {
    restoreSuspendedKeys();
    QList<QKeySequence> frameKeys;
    for (const QAbstractButton* button : frame->findChildren<QAbstractButton*>()) {
        if (!button->shortcut().isEmpty()) {
            frameKeys << button->shortcut();
        }
    }
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (!frame->isAncestorOf(button) && frameKeys.contains(button->shortcut())) {
            m_suspendedKeys.append({button, button->shortcut()});
            button->setShortcut(QKeySequence());
        }
    }
}

void CalculatorWindow::restoreSuspendedKeys() {
    for (const auto& [button, key] : std::as_const(m_suspendedKeys)) {
        if (button) {
            button->setShortcut(key);
        }
    }
    m_suspendedKeys.clear();
}

CalculatorWindow::CommandButtons CalculatorWindow::addCommandButtons(const std::function<void()>& calculate) {
    // Calculate comes first in the Tab order: Tab from the last field, then Enter, calculates.
    auto* calculateButton = new QPushButton(QStringLiteral("&Calculate"), this);
    calculateButton->setObjectName(QStringLiteral("cmdCalculate"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    auto* printButton = new QPushButton(QStringLiteral("&Print"), this);
    printButton->setObjectName(QStringLiteral("cmdPrint"));
    connect(ok, &QPushButton::clicked, this, [this] { closeHostWindow(this); });
    connect(calculateButton, &QPushButton::clicked, this, calculate);
    setDefaultButton(calculateButton);

    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(calculateButton);
    row->addWidget(printButton);
    return {ok, calculateButton, printButton, row};
}

void CalculatorWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // A focused command button is pressed; a focused check box or option keeps its choice.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QAbstractButton* target = focused && isAncestorOf(focused) ? focused : m_defaultButton;
        if (target && target->isEnabled() && target->isVisibleTo(this)) {
            target->click();
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape && m_escapeButton && m_escapeButton->isEnabled() &&
        m_escapeButton->isVisibleTo(this)) {
        m_escapeButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvel
