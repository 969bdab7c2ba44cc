#pragma once

#include "support/testsupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace quorvel::test {

// What every window test repeats: a fresh context per test, the window under test, and its controls
// reached by name. A test class inherits it next to QObject so its helpers read as before.
template <class Window> class WindowHarness {
protected:
    void newContext() { m_context = std::make_unique<TestContext>(m_dir.path()); }
    void start() {
        newContext();
        open();
    }
    // The window goes first: it still refers to the context while it closes.
    void finish() {
        m_window.reset();
        m_context.reset();
    }

    void open() {
        m_window = std::make_unique<Window>(m_context->context);
        QVERIFY(showWindow());
    }
    // Shows the window made last and waits until it has the focus, so typed keys reach it.
    [[nodiscard]] bool showWindow() {
        m_window->show();
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get());
    }

    // A missing control stops the run at once rather than crashing on a null pointer later.
    template <class T> T* child(const char* name) const {
        T* found = m_window->template findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }
    template <class Field = QLineEdit> QString shown(const char* name) const { return child<Field>(name)->text(); }
    bool checked(const char* name) const { return child<QCheckBox>(name)->isChecked(); }

    // Replaces the field's text as a user would, so the window's key handling runs.
    void type(const char* field, const QString& text) {
        QWidget* widget = child<QWidget>(field);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(widget, text);
    }
    // Clicked with the mouse, so the focus moves to the button as it does for a user.
    void press(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // Clicked without moving the focus, as a keyboard shortcut would.
    void click(const char* button) { child<QPushButton>(button)->click(); }

    QTemporaryDir m_dir;
    std::unique_ptr<TestContext> m_context;
    std::unique_ptr<Window> m_window;
};

} // namespace quorvel::test
