#pragma once

#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QPointer>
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

    // A frame shown over the window's fields (print, Setup, R/A): while it shows, the window's own
    // commands give up any access key one of the frame's commands also uses, so the key reaches
    // the frame.
    void addOverlay(QWidget* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void suspendKeysUnder(const QWidget* frame);
    void restoreSuspendedKeys();

    QAbstractButton* m_defaultButton = nullptr;
    QList<QPair<QPointer<QAbstractButton>, QKeySequence>> m_suspendedKeys;
    QAbstractButton* m_escapeButton = nullptr;
};

} // namespace quorvel
