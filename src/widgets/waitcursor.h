#pragma once

#include <QCursor>
#include <QList>

namespace quorvel {

// The hourglass for as long as this object lives, restored however the scope ends.
class WaitCursor final {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The normal pointer for as long as this object lives, whatever hourglasses the callers hold: a
// message or dialog is answered with the normal pointer. The callers' pointers return afterwards.
class NormalCursor final {
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    QList<QCursor> m_lifted; // innermost first
};

} // namespace quorvel
