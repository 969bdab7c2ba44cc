#pragma once

#include <QObject>

class QWidget;

namespace quorvel {

// Alt and a letter act where the user is. In a calculator its own controls take the letter before
// the main window's menu bar; only a letter none of them uses opens a menu. A tool window beside a
// calculator (the working, a chart) keeps all its Alt keys: one it does not use does nothing, rather
// than reach the calculator behind it. Within a window the nearest group around the focus wins, so a
// frame shown over the fields answers its own keys.
class AccessKeys final : public QObject {
    Q_OBJECT
public:
    // Once per application; later calls do nothing.
    static void install();

    // The control that Alt+`key` reaches from `focus`, or nothing when the key is free for the menus.
    // `owner` is set to the window whose keys these are, or nothing outside calculators and tool windows;
    // `shared` to whether other controls there share the letter (then a press only moves the focus).
    static QWidget* target(QWidget* focus, int key, QWidget** owner = nullptr, bool* shared = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace quorvel
