#pragma once

#include <QWidget>

namespace quorvel {

// The start-up hint about F1. It has no close box: only its "&OK" closes it.
class frmF1 final : public QWidget {
    Q_OBJECT
public:
    explicit frmF1(QWidget* parent = nullptr);
    // The host window asks before closing; only "&OK" or the end of the program may close the hint.
    bool closeAllowed() const { return m_closeAllowed; }
    void allowClose() { m_closeAllowed = true; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closeAllowed = false;
};

} // namespace quorvel
