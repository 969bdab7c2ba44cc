#pragma once

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvel::test {

// A shown, active window holding the field under test and a second control to take the focus,
// since most of the fields' behaviour happens on entering and leaving them.
template <class Field> struct FieldForm {
    QWidget window;
    Field* field = new Field(&window);
    QLineEdit* other = new QLineEdit(&window);

    [[nodiscard]] bool show() {
        auto* const layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        const bool active = QTest::qWaitForWindowActive(&window);
        leave(); // activation gives the field the focus; tests enter it themselves
        return active;
    }
    void enter() const { field->setFocus(Qt::TabFocusReason); }
    void leave() const { other->setFocus(Qt::TabFocusReason); }
};

} // namespace quorvel::test
