#pragma once

class QWidget;

namespace quorvel {

// A calculator lives inside a child window of the main window; its "&OK" closes that child
// window, or the calculator itself when it stands alone (as in tests).
void closeHostWindow(QWidget* calculator);

// Makes the child window holding the calculator the active one of the main window again.
void activateHostWindow(QWidget* calculator);

} // namespace quorvel
