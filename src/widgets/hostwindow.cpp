/*
 * Finds the child window around a calculator by casting its parent widget, and closes, activates
 * or measures that window. A calculator with another parent, or none, is closed or measured
 * itself. Placement works in screen coordinates: hostFrameOnScreen() gives the frame to keep clear
 * of, and the result is then clamped into the available area.
 */
#include "widgets/hostwindow.h"

#include <algorithm>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quorvel {

void closeHostWindow(QWidget* calculator) {
    if (auto* host = qobject_cast<QMdiSubWindow*>(calculator->parentWidget())) {
        host->close();
    } else {
        calculator->close();
    }
}

void activateHostWindow(QWidget* calculator) {
    // A closed message box may leave no window active where no window manager hands it back.
    if (QApplication::activeWindow() == nullptr && calculator->isVisible()) {
        calculator->activateWindow();
    }
    auto* host = qobject_cast<QMdiSubWindow*>(calculator->parentWidget());
    if (host != nullptr && host->mdiArea() != nullptr && host->isVisible()) {
        host->mdiArea()->setActiveSubWindow(host);
    }
}

QRect hostFrameOnScreen(const QWidget* calculator) {
    const QWidget* host = qobject_cast<const QMdiSubWindow*>(calculator->parentWidget());
    if (host == nullptr) {
        return calculator->isWindow() ? calculator->frameGeometry()
                                      : QRect(calculator->mapToGlobal(QPoint(0, 0)), calculator->size());
    }
    return {host->mapToGlobal(QPoint(0, 0)), host->size()};
}

QPoint besideHostWindow(const QWidget* calculator, const QSize& size, const QRect& available) {
    // Passing the full width as the narrowest rules out narrowing, so the size can be dropped from
    // the result.
    return besideHostWindow(calculator, size, size.width(), available).topLeft();
}

QRect besideHostWindow(const QWidget* calculator, const QSize& size, int narrowest, const QRect& available) {
    constexpr int gap = 4;
    const QRect frame = hostFrameOnScreen(calculator);
    // QRect::right() is the last pixel inside: with the area ending at 999 and the frame at 599,
    // 396 pixels are left, from x = 604.
    const int roomRight = available.right() - frame.right() - gap;
    const int roomLeft = frame.left() - available.left() - gap;
    int width = size.width();
    int x = 0;
    if (roomRight >= width) {
        x = frame.right() + 1 + gap;
    } else if (roomLeft >= width) {
        x = frame.left() - gap - width;
    } else {
        // Against the screen's edge on the wider side: narrowed to that side's room, it just clears
        // the calculator; at its narrowest it covers only what it must.
        width = std::max(std::min(width, std::max(roomRight, roomLeft)), narrowest);
        x = roomRight >= roomLeft ? available.right() + 1 - width : available.left();
    }
    // The inner max keeps the upper bound from falling below the lower, which std::clamp forbids;
    // a window wider than the area starts at its left edge.
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - width));
    const int y =
        std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
    return {QPoint(x, y), QSize(width, size.height())};
}

} // namespace quorvel
