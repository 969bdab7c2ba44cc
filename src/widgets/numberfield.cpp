/*
 * Keeps a number as the text of a line edit: value() parses that text afresh, and m_lastValue
 * serves only to detect changes. Typed keys and pastes are tried on a copy of the text by
 * isAcceptableEdit() before they go in, so a refusal can be signalled; the validator applies the
 * same rules to text arriving by other ways. m_editing switches between the plain form for editing
 * and the grouped form, and has to be set before the text is rebuilt. The field's own text goes
 * through showValue(), which suspends the validator.
 */
#include "widgets/numberfield.h"

#include "calc/rounding.h"
#include "widgets/fieldsize.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// A number's text in pieces, with the grouping spaces already taken out of `whole`. When `found`
// is false, a lone sign or point may still be in the parts.
struct NumberParts {
    bool found = false;
    QString sign;
    QString whole;
    QString fraction; // with its "." when there is one
};

// Optional spaces, an optional sign, digit groups separated by single spaces, then "." and digits.
NumberParts leadingNumberParts(const QString& text) {
    // Every piece is optional, so the pattern matches any text, if only with nothing; whether
    // there was a number is decided by `found` below.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([-+]?)(\d+(?: \d+)*)?(\.\d*)?)"));
    const QRegularExpressionMatch match = pattern.match(text);
    NumberParts parts;
    parts.sign = match.captured(1);
    parts.whole = match.captured(2).remove(QLatin1Char(' '));
    parts.fraction = match.captured(3);
    // A point counts only with a digit after it: ".5" is a number, "." and "-" are not, while
    // "12." counts through its whole part.
    parts.found = !parts.whole.isEmpty() || parts.fraction.size() > 1;
    return parts;
}

QString groupedInThrees(const QString& digits) {
    QString grouped;
    const qsizetype length = digits.size();
    for (qsizetype i = 0; i < length; ++i) {
        // Counts from the right: in "1234567" a space goes before the digits at index 1 and 4,
        // where 6 and 3 digits remain, giving "1 234 567".
        if (i > 0 && (length - i) % 3 == 0) {
            grouped += QLatin1Char(' ');
        }
        grouped += digits.at(i);
    }
    return grouped;
}

// The digits before the point: 99 999 999 has a logarithm just under 8, so 7 + 1 = 8. Bounds below
// 1 in size are caught first, as the logarithm of 0 is no digit count; they need one digit for the
// "0".
int wholeDigitsOf(double bound) {
    const double magnitude = std::floor(std::fabs(bound));
    return magnitude < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
}

constexpr int largestDigitCount = 15; // what a double holds exactly

} // namespace

double leadingNumber(const QString& text) {
    const NumberParts parts = leadingNumberParts(text);
    if (!parts.found) {
        return 0.0;
    }
    const double value = (parts.sign + parts.whole + parts.fraction).toDouble();
    return value == 0.0 ? 0.0 : value; // no "-0"
}

QString leadingNumberText(const QString& text) {
    const NumberParts parts = leadingNumberParts(text);
    if (!parts.found) {
        return {};
    }
    // A "+" is dropped because isAcceptableEdit() knows only "-": "+5" is pasted as "5".
    const QString sign = parts.sign == QLatin1String("-") ? parts.sign : QString();
    return sign + parts.whole + parts.fraction;
}

// The last line of defence: whatever way text reaches the field (undo, a drop, a call to
// insert()), it never holds what could not have been typed.
class NumberFieldValidator final : public QValidator {
public:
    explicit NumberFieldValidator(NumberField& field)
        : QValidator(&field)
        , m_field(field) {}

    State validate(QString& input, int& /*position*/) const override {
        // Text set by showValue() is the field's own formatting, not an entry, and passes
        // unjudged.
        if (m_field.m_settingText) {
            return Acceptable;
        }
        return m_field.isAcceptableEdit(input, !m_field.m_editing) ? Acceptable : Invalid;
    }

private:
    const NumberField& m_field;
};

NumberField::NumberField(QWidget* parent)
    : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A dropped text would bypass the leading-number rule of pasting.
    setAcceptDrops(false);
    // The field is the validator's QObject parent and so owns it.
    setValidator(new NumberFieldValidator(*this));
    connect(this, &QLineEdit::textChanged, this, &NumberField::noteTextChange);
    showValue(0.0);
}

NumberField::~NumberField() = default;

void NumberField::setDecimals(int decimals) {
    m_decimals = std::max(0, decimals);
    // The value is read back from the text, so decimals cut off by fewer places do not return when
    // the places are raised again.
    showValue(clamped(value()));
}

void NumberField::setRange(double minimum, double maximum) {
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
    if (!m_maxDigitsSet) {
        // The longer bound decides: -50 to 99 999 999 gives max(2, 8) = 8 digits.
        m_maxDigits = std::min(largestDigitCount, std::max(wholeDigitsOf(m_minimum), wholeDigitsOf(m_maximum)));
    }
    // showValue() rather than reshow(): a field the user had emptied is filled again here.
    showValue(clamped(value()));
    updateGeometry();
}

void NumberField::setMaxLength(int digits) {
    m_maxDigits = std::clamp(digits, 1, largestDigitCount);
    // From now on setRange() leaves the digit count alone, whichever order the two are called in.
    m_maxDigitsSet = true;
    updateGeometry();
}

void NumberField::setDigitGrouping(bool on) {
    m_grouping = on;
    showValue(value());
    updateGeometry();
}

double NumberField::value() const {
    return leadingNumber(text());
}

void NumberField::setValue(double value) {
    showValue(clamped(value));
}

void NumberField::normaliseDecimalField() {
    // Also true for an empty text, "-" or "."; any other number keeps its text as typed.
    if (value() == 0.0) {
        showValue(0.0);
    }
    deselect();
}

void NumberField::pasteNumber() {
    if (isReadOnly()) {
        return;
    }
    insertChecked(leadingNumberText(QGuiApplication::clipboard()->text()));
}

QSize NumberField::sizeHint() const {
    // The style and its font must be applied before the text is measured.
    ensurePolished();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return fieldSizeForText(*this, option, sampleText());
}

QSize NumberField::minimumSizeHint() const {
    return sizeHint();
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteNumber();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Backspace, Delete and the arrow keys carry no printable text and go straight to QLineEdit,
    // as do key combinations; what those change still meets the validator.
    if (!isReadOnly() && !shortcut && !typed.isEmpty() && typed.at(0).isPrint()) {
        if (!m_editing) {
            // Keys can arrive without the focus (sent by a test or a shortcut); edit the plain form.
            m_editing = true;
            reshow(value());
        }
        // Checked before QLineEdit sees the key, since the validator would refuse it without
        // entryRejected().
        if (!isAcceptableEdit(textWithInsertion(typed), false)) {
            event->accept();
            Q_EMIT entryRejected();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumberField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) {
        return; // back from the context menu: still the same edit
    }
    // Set before reshow(), because formatted() leaves out the grouping only while this is true.
    m_editing = true;
    reshow(value());
    selectAll();
    if (event->reason() == Qt::MouseFocusReason) {
        // The click that gave the focus places the cursor after this; select once it has.
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    }
    Q_EMIT focusEntered();
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) {
        // Opening the context menu is not leaving: the text stays plain and the selection stays,
        // so a paste from the menu replaces it.
        return;
    }
    m_editing = false;
    // With a range of 10 to 100, a typed 5 becomes 10 here, and so does an emptied field. Any
    // valueChanged() this causes comes before focusLeft().
    reshow(clamped(value()));
    deselect();
    Q_EMIT focusLeft();
}

void NumberField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* const menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard menu's own paste would insert the clipboard text unfiltered.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* const action : menu->actions()) {
        // Compared by its beginning, since the action's text may go on with the shortcut.
        if (action->text().startsWith(pasteText)) {
            // Without this the action would paste twice, once unfiltered.
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, &NumberField::pasteNumber);
        }
    }
    menu->popup(event->globalPos());
}

void NumberField::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* const clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // The selection paste of X11 follows the same rule as any other paste.
        if (!isReadOnly() && rect().contains(event->position().toPoint())) {
            insertChecked(leadingNumberText(clipboard->text(QClipboard::Selection)));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Tells whether `text` may stand in the field, be it finished or on its way to a number; an empty
// text and, with a negative minimum, a lone "-" pass. With 3 digits and 2 places "123.45" passes,
// while "1234" and "1.234" fail. `grouped` lets the display's spaces through; during an edit they
// are refused.
bool NumberField::isAcceptableEdit(const QString& text, bool grouped) const {
    static const QRegularExpression pattern(QStringLiteral(R"(^(-?)(\d*)(\.(\d*))?$)"));
    const QString plain = grouped ? QString(text).remove(QLatin1Char(' ')) : text;
    const QRegularExpressionMatch match = pattern.match(plain);
    if (!match.hasMatch()) {
        return false;
    }
    if (!match.captured(1).isEmpty() && m_minimum >= 0.0) {
        return false;
    }
    if (match.captured(2).size() > m_maxDigits) {
        return false;
    }
    // Without decimals the point itself is refused, even with nothing after it.
    if (match.capturedLength(3) > 0 && (m_decimals == 0 || match.captured(4).size() > m_decimals)) {
        return false;
    }
    // Below a positive minimum is allowed while typing (more digits may follow); leaving clamps.
    const double number = leadingNumber(plain);
    // 0 passes even outside the range: with -10 to -1, the "-" typed on the way to "-5" reads 0.
    return !(number > 0.0 && number > m_maximum) && !(number < 0.0 && number < m_minimum);
}

QString NumberField::textWithInsertion(const QString& inserted) const {
    QString result = text();
    if (hasSelectedText()) {
        return result.replace(selectionStart(), selectionLength(), inserted);
    }
    return result.insert(cursorPosition(), inserted);
}

void NumberField::insertChecked(const QString& inserted) {
    // The plain form must be in place before the check: "1 234" with a 5 added would be refused
    // for its space.
    if (!m_editing) {
        m_editing = true;
        reshow(value());
    }
    if (inserted.isEmpty() || !isAcceptableEdit(textWithInsertion(inserted), false)) {
        Q_EMIT entryRejected();
        return;
    }
    insert(inserted);
}

void NumberField::showValue(double value) {
    // The rollback restores the earlier value rather than false, so a setValue() called from a
    // valueChanged() slot does not end the outer call's exemption.
    const QScopedValueRollback guard(m_settingText, true);
    setText(formatted(value));
}

void NumberField::reshow(double value) {
    // A field the user emptied stays empty (it reads 0), unless 0 lies outside its range.
    if (!(text().isEmpty() && value == 0.0)) {
        showValue(value);
    }
}

QString NumberField::formatted(double value) const {
    return QString::fromStdString(formatAmount(value, m_decimals, m_grouping && !m_editing));
}

double NumberField::clamped(double value) const {
    // std::clamp would hand NaN straight back. NaN and the infinities become 0, or the bound
    // nearest to it.
    if (!std::isfinite(value)) {
        return std::clamp(0.0, m_minimum, m_maximum);
    }
    return std::clamp(value, m_minimum, m_maximum);
}

void NumberField::noteTextChange() {
    const double current = value();
    // Compares numbers, not texts: going from "5" to "5." and "5.0" is silent, "5.01" is reported.
    // The new value is stored before the signal, so a slot that changes the field again is
    // compared with the right one.
    if (current != m_lastValue) {
        m_lastValue = current;
        Q_EMIT valueChanged(current);
    }
}

// The widest text the limits allow: 8 digits, 2 places and a negative minimum give "-88 888
// 888.88".
QString NumberField::sampleText() const {
    QString whole(m_maxDigits, QLatin1Char('8'));
    if (m_grouping) {
        whole = groupedInThrees(whole);
    }
    QString sample = (m_minimum < 0.0 ? QStringLiteral("-") : QString()) + whole;
    if (m_decimals > 0) {
        sample += QLatin1Char('.') + QString(m_decimals, QLatin1Char('8'));
    }
    return sample;
}

} // namespace quorvel
