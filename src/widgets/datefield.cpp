#include "widgets/datefield.h"

#include "calc/taxyear.h"
#include "widgets/fieldsize.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyleOptionFrame>
#include <QTimer>

namespace quorvel {
namespace {

// The widest span of dates "dd/mm/yyyy" can show; windows narrow it to the tax year.
const int earliestDay = dayNumberFromCivil({1900, 1, 1});
const int latestDay = dayNumberFromCivil({9999, 12, 31});

QString dayText(int dayNumber) {
    return QString::fromStdString(formatDayNumber(dayNumber));
}

} // namespace

DateField::DateField(QWidget* parent)
    : QLineEdit(parent)
    , m_day(taxYearFirstDay)
    , m_minimumDay(earliestDay)
    , m_maximumDay(latestDay) {
    // Typing overwrites a fixed pattern, so a date is entered as eight digits.
    setInputMask(QStringLiteral("99/99/9999;_"));
    setAcceptDrops(false);
    showDay();
    connect(this, &QLineEdit::textEdited, this, &DateField::onTextEdited);
}

void DateField::setDayNumber(int dayNumber) {
    const bool changed = dayNumber != m_day;
    m_day = dayNumber;
    showDay();
    if (changed) {
        Q_EMIT valueChanged(m_day);
    }
}

void DateField::setMinimumDay(int day) {
    m_minimumDay = day;
}

void DateField::setMaximumDay(int day) {
    m_maximumDay = day;
}

QSize DateField::sizeHint() const {
    ensurePolished();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return fieldSizeForText(*this, option, QStringLiteral("00/00/0000"));
}

QSize DateField::minimumSizeHint() const {
    return sizeHint();
}

void DateField::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            stepDay(event->key() == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        }
    }
    // A date completed by this key is checked once the key is fully handled, so the window's
    // message box never opens in the middle of the line edit's own processing.
    m_inKeyPress = true;
    QLineEdit::keyPressEvent(event);
    m_inKeyPress = false;
    if (m_checkPending) {
        m_checkPending = false;
        checkCompleteDate();
    }
}

void DateField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) {
        return;
    }
    selectAll();
    if (event->reason() == Qt::MouseFocusReason) {
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    }
    Q_EMIT focusEntered();
}

void DateField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) {
        return;
    }
    if (text() != dayText(m_day)) {
        showDay(); // an unfinished date is dropped without a word
    }
    deselect();
    Q_EMIT focusLeft();
}

void DateField::onTextEdited() {
    if (m_inKeyPress) {
        m_checkPending = true;
    } else {
        checkCompleteDate();
    }
}

void DateField::checkCompleteDate() {
    if (!isComplete()) {
        return;
    }
    const std::optional<int> typed = parseDayNumber(text().toStdString());
    if (typed && *typed >= m_minimumDay && *typed <= m_maximumDay) {
        if (*typed != m_day) {
            m_day = *typed;
            Q_EMIT valueChanged(m_day);
        }
        return;
    }
    showDay();
    selectAll();
    Q_EMIT entryRejected();
}

void DateField::stepDay(int days) {
    const int target = m_day + days;
    if (isReadOnly() || target < m_minimumDay || target > m_maximumDay) {
        return;
    }
    setDayNumber(target);
    selectAll();
}

void DateField::showDay() {
    setText(dayText(m_day));
}

bool DateField::isComplete() const {
    return hasAcceptableInput();
}

} // namespace quorvel
