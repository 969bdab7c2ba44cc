#pragma once

#include <QWidget>

class QAbstractButton;

namespace quorvel {

// The body of a calculator's child window. A calculator is no dialog, so it gives Enter and Esc
// their dialog meaning itself: Enter presses the focused command button, else the default button; Esc
// presses the cancel button where the window has one.
class CalculatorWindow : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorWindow(QWidget* parent = nullptr);
    ~CalculatorWindow() override;

    void setDefaultButton(QAbstractButton* button);
    void setEscapeButton(QAbstractButton* button);
    QAbstractButton* defaultButton() const { return m_defaultButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractButton* m_defaultButton = nullptr;
    QAbstractButton* m_escapeButton = nullptr;
};

} // namespace quorvel
