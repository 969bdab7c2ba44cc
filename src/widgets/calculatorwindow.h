#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;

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
    struct CommandButtons {
        QPushButton* ok;
        QPushButton* calculate;
        QPushButton* print;
        QHBoxLayout* row; // the three in that order, for the window to place
    };
    // The "&OK", "&Calculate", "&Print" row most calculators close with: OK closes the window and
    // Calculate, the default button, runs `calculate`. What Print opens is the window's own affair.
    CommandButtons addCommandButtons(const std::function<void()>& calculate);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractButton* m_defaultButton = nullptr;
    QAbstractButton* m_escapeButton = nullptr;
};

} // namespace quorvel
