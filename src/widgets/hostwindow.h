#pragma once

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace quorvel {

// A calculator lives inside a child window of the main window; its "&OK" closes that child
// window, or the calculator itself when it stands alone (as in tests).
void closeHostWindow(QWidget* calculator);

// Makes the child window holding the calculator the active one of the main window again, and the
// main window the active window when no window is.
void activateHostWindow(QWidget* calculator);

// Where the calculator's window stands on the screen: its child window's frame, or its own.
QRect hostFrameOnScreen(const QWidget* calculator);

// Where a window of `size` goes beside the calculator, within `available`: right of it where there
// is room, else left of it, else on the side with more room, so it covers as little as it can.
QPoint besideHostWindow(const QWidget* calculator, const QSize& size, const QRect& available);
// The same for a window that may be narrowed down to `narrowest`: where neither side has room for
// its width it takes the room of the wider side, and covers the calculator only when that room is
// narrower still, then by as little as it can.
QRect besideHostWindow(const QWidget* calculator, const QSize& size, int narrowest, const QRect& available);

} // namespace quorvel
