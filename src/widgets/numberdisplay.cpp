/*
 * Shows a calculated amount as formatted text while keeping the double it came from. Each setter
 * stores its value and calls showAmount(), which rebuilds the text from the stored state, so the
 * text is never parsed back. A separate flag tells an empty field from an amount of 0.
 */
#include "widgets/numberdisplay.h"

#include "calc/rounding.h"
#include "widgets/fieldsize.h"

#include <QStyleOptionFrame>

#include <algorithm>

namespace quorvel {

NumberDisplay::NumberDisplay(QWidget* parent)
    : QLineEdit(parent) {
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A click selects the figure for copying; Tab passes results by, on to the next field to type in.
    setFocusPolicy(Qt::ClickFocus);
}

// The amount itself is not rounded here, so going from 2 places to 0 and back brings the cents
// back. Negative places count as 0.
void NumberDisplay::setDecimals(int decimals) {
    m_decimals = std::max(0, decimals);
    showAmount();
    updateGeometry();
}

void NumberDisplay::setDigitGrouping(bool on) {
    m_grouping = on;
    showAmount();
}

void NumberDisplay::setAmount(double value) {
    m_amount = value;
    m_hasAmount = true;
    showAmount();
}

void NumberDisplay::clearAmount() {
    m_amount = 0.0;
    m_hasAmount = false;
    showAmount();
}

double NumberDisplay::shownValue() const {
    return m_hasAmount ? shownAmount(m_amount, m_decimals) : 0.0;
}

QSize NumberDisplay::sizeHint() const {
    ensurePolished();
    QStyleOptionFrame option;
    initStyleOption(&option);
    // A fixed sample keeps the width steady whatever the amount; 2 places make it "-888 888
    // 888.88".
    QString sample = QStringLiteral("-888 888 888");
    if (m_decimals > 0) {
        sample += QLatin1Char('.') + QString(m_decimals, QLatin1Char('8'));
    }
    return fieldSizeForText(*this, option, sample);
}

QSize NumberDisplay::minimumSizeHint() const {
    return sizeHint();
}

void NumberDisplay::showAmount() {
    if (m_hasAmount) {
        setText(QString::fromStdString(formatAmount(m_amount, m_decimals, m_grouping)));
    } else {
        clear();
    }
}

} // namespace quorvel
