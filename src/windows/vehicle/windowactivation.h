#pragma once

#include <QObject>
#include <QPointer>

class QMdiSubWindow;
class QWidget;

namespace quorvel {

// Tells a calculator each time its window becomes the active one: its child window inside the
// main window, or the calculator itself when it stands alone. Switching back from another
// program does not count inside the main window, only switching between child windows does.
class WindowActivation final : public QObject {
    Q_OBJECT
public:
    explicit WindowActivation(QWidget* calculator);

Q_SIGNALS:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchHost();

    QWidget* m_calculator;
    QPointer<QMdiSubWindow> m_host;
};

} // namespace quorvel
