#pragma once

#include <QObject>

class QWidget;

namespace quorvel {

// Escape and Ctrl+W (the platform's Close key) close this window and nothing else. A tool window
// beside a calculator would otherwise let Ctrl+W reach the calculator's own Close shortcut, which
// throws away all its figures. The keys are claimed as shortcut overrides, so no shortcut of an
// owning window sees them, and the window closes on the key press that follows.
class CloseKeys final : public QObject {
    Q_OBJECT
public:
    // Owned by `window`; it works for as long as the window lives.
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CloseKeys(QWidget* window);
    QWidget* m_window;
};

} // namespace quorvel
