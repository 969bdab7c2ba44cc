#pragma once

#include <QLineEdit>
#include <QString>

namespace quorvel {

// An edit field for a number, the base of the whole-number and decimal fields.
//
// Only what can still become a number within the field's limits can be typed: digits, "."
// when decimals() > 0 (at most decimals() places), and a leading "-" when minimum() < 0.
// A keystroke or paste that would break the digit count, the places or the range is refused
// and reported with entryRejected(). A paste keeps only the leading number of its text
// ("12abc" pastes 12). The value is always the leading number of the text, 0 when there is
// none (an empty field reads 0), and valueChanged() fires once for every change of it.
//
// While it has the focus the field shows plain digits, with all text selected on entry so
// typing replaces it; when it loses the focus it shows its value again in full (with its
// decimals and, when grouping is on, "1 234 567"), clamped into its range. A field the user
// empties stays empty when left, unless 0 lies outside its range.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(QWidget* parent = nullptr);
    ~NumberField() override;

    void setDecimals(int decimals); // 0 for a whole-number field
    int decimals() const { return m_decimals; }

    // Unless setMaxLength() was called, also sets maxLength() to the digits of the larger bound
    // (99 999 999 allows 8 digits); a value outside the new range is clamped into it.
    void setRange(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    // The most digits before the decimal point that can be typed (8 for amounts, 3 for an age).
    // Deliberately hides QLineEdit::setMaxLength: a number field counts digits, not characters
    // of its display text, which also holds the separators, the point and the sign.
    void setMaxLength(int digits);
    int maxLength() const { return m_maxDigits; }

    void setDigitGrouping(bool on); // "1 234 567" when not being edited
    bool digitGrouping() const { return m_grouping; }

    double value() const; // the leading number of the text, 0 when there is none
    // Shows the value (clamped into the range) in the field's format; emits valueChanged
    // when that changes the value.
    void setValue(double value);

    // The focus-leave rule of the weekly, daily and salary package amount and percentage
    // fields: a text that does not read as a number other than 0 becomes 0; nothing stays
    // selected.
    void normaliseDecimalField();

    // Pastes the leading number of the clipboard's text, as Ctrl+V and the context menu do.
    void pasteNumber();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void valueChanged(double value); // every change of value: typing, pasting, deleting, setValue
    void focusEntered();
    void focusLeft();
    void entryRejected(); // a keystroke or paste the field refused (out of range, too long, not a number)

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class NumberFieldValidator;

    bool isAcceptableEdit(const QString& text, bool grouped) const;
    QString textWithInsertion(const QString& inserted) const;
    void insertChecked(const QString& inserted);
    void showValue(double value);
    // Shows the value again on entering or leaving, keeping an empty field empty.
    void reshow(double value);
    QString formatted(double value) const;
    double clamped(double value) const;
    void noteTextChange();
    QString sampleText() const;

    int m_decimals = 0;
    double m_minimum = 0.0;
    double m_maximum = 999999999999.0;
    int m_maxDigits = 12;
    bool m_maxDigitsSet = false;
    bool m_grouping = true;
    bool m_editing = false;
    double m_lastValue = 0.0;
    bool m_settingText = false;
};

// The leading number of a text as the field value rule reads it: optional spaces, an
// optional sign, digits with at most one ".", and 0 when there is none. Spaces between the
// digits are taken as digit grouping.
double leadingNumber(const QString& text);

// The leading number of a text as text ("12abc" gives "12", "abc" gives ""), for pasting.
QString leadingNumberText(const QString& text);

} // namespace quorvel
