#pragma once

#include <QLineEdit>

namespace quorvel {

// A date edit field showing "dd/mm/yyyy", typed over a fixed "__/__/____" pattern.
//
// The value is a day number (day 0 = 30/12/1899). As soon as the typed text forms a complete
// date it is checked: a real date within [minimumDay(), maximumDay()] becomes the value
// (valueChanged); anything else is refused with entryRejected() and the previous date is shown
// again, all selected, for the window to show its message and return the focus. An incomplete
// date when the focus leaves is replaced silently by the previous date. Up and Down step one day
// within the limits.
//
// Setting the limits never changes the value: a value outside new limits stays as it is, and
// the window decides what to do about it. setDayNumber() is not limited either, since the
// window sets its own dates. When the minimum lies after the maximum no typed date is accepted.
class DateField final : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    int dayNumber() const { return m_day; }
    void setDayNumber(int dayNumber); // emits valueChanged when it changes

    // Settable at any time while the window is open, typically from focusEntered().
    void setMinimumDay(int day);
    void setMaximumDay(int day);
    int minimumDay() const { return m_minimumDay; }
    int maximumDay() const { return m_maximumDay; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void valueChanged(int dayNumber);
    void focusEntered(); // windows move the limits here
    void focusLeft();
    void entryRejected(); // a complete typed date that is not a date or lies outside the limits

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextEdited();
    void checkCompleteDate();
    void stepDay(int days);
    void showDay();
    bool isComplete() const;

    int m_day;
    int m_minimumDay;
    int m_maximumDay;
    bool m_inKeyPress = false;
    bool m_checkPending = false;
};

} // namespace quorvel
