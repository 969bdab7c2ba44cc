#pragma once

#include "calc/printrecord.h"
#include "calc/trace.h"

#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QRadioButton;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quorvel {

// The body of a calculator's child window. A calculator is no dialog, so it gives Enter and Esc
// their dialog meaning itself: Enter presses the focused command button, else the default button; Esc
// presses the cancel button where the window has one.
// The caption of the switch from the working to every step, in the Explain panel and the print frame.
QString everyStepCaption();

class CalculatorWindow : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorWindow(QWidget* parent = nullptr);
    ~CalculatorWindow() override;

    void setDefaultButton(QAbstractButton* button);
    void setEscapeButton(QAbstractButton* button);
    QAbstractButton* defaultButton() const { return m_defaultButton; }

    // The working of the last calculation as the Explain window lists it: the working, or with
    // "Show every step" on, every step; in the language chosen there.
    QString workingText() const;
    TraceView workingView() const;
    PrintLanguage workingLanguage() const { return m_workingLanguage; }
    // Whether the calculation can say its working in Afrikaans as well: the Explain window then
    // offers the choice, and an Afrikaans printout works it again in Afrikaans.
    bool explainsInAfrikaans() const { return m_explainsInAfrikaans; }
    // Whether the user has had a calculation since the window opened; the one a window makes while
    // it is built only fills its fields with zeros and explains nothing.
    bool calculatedSinceOpened() const { return m_calculated; }
    // The working as a printout in `language` ends with: the steps the Explain window lists, worked
    // again with their words in that language where the calculation can say them in it.
    std::vector<TraceStep> printedWorking(PrintLanguage language, TraceView view = TraceView::Working) const;
    // Opens, or brings forward, the small window beside the calculator that lists the working.
    void showWorking();
    // A frame shown over the window's fields (print, Setup, R/A): while it shows, the window's own
    // commands give up any access key one of the frame's commands also uses, so the key reaches
    // the frame.
    void addOverlay(QWidget* frame);
    // Whether a field the user types in holds anything but what it showed when the window opened:
    // work that closing the window would lose.
    bool holdsFigures() const;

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

    // The "&OK" button (objectName cmdOk) that closes the window; no Tab stop, so Enter after a Tab
    // never closes the window by accident.
    QPushButton* okButton();

    // The "E&xplain" button (objectName cmdExplain) that opens the working; addCommandButtons adds one
    // after Print, a window with its own command row places it there.
    QPushButton* explainButton();
    // Set once, as the window is built, by a calculator whose every calculation can be worked again
    // in Afrikaans (see setWorking).
    void setExplainsInAfrikaans(bool explains) { m_explainsInAfrikaans = explains; }
    // Every Calculate hands over the steps its calculation recorded, or the refusal that stopped it.
    // `again` works the same calculation once more into the trace it is given, for a working in the
    // other language; a window that does not explain in Afrikaans lists and prints the steps as they are.
    void setWorking(Trace trace, std::function<void(Trace&)> again = {});
    void setWorkingRefused(const std::string& refusal);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void suspendKeysUnder(const QWidget* frame);
    void restoreSuspendedKeys();

    QList<QPair<QPointer<QLineEdit>, QString>> m_openingFigures;
    bool m_opened = false;
    QAbstractButton* m_defaultButton = nullptr;
    QList<QPair<QPointer<QAbstractButton>, QKeySequence>> m_suspendedKeys;
    QAbstractButton* m_escapeButton = nullptr;
    QPushButton* m_explain = nullptr;
    bool m_calculated = false;
    bool m_explainsInAfrikaans = false;
    // Kept while the calculator is open, though the Explain window closes and opens again.
    PrintLanguage m_workingLanguage = PrintLanguage::English;
    Trace m_working;
    std::function<void(Trace&)> m_workAgain;
    QPointer<QWidget> m_workingWindow;
    // Guarded: the panel may close (and delete itself) before the calculator does.
    QPointer<QPlainTextEdit> m_workingText;
    QPointer<QCheckBox> m_everyStep;

    // The last calculation's trace with its words in `language`, where the window explains in it.
    Trace workedIn(PrintLanguage language) const;
    void refreshWorking();
};

} // namespace quorvel
