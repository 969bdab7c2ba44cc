#pragma once

#include <QLineEdit>

namespace quorvel {

// A result field: read-only, right-aligned, and focusable so the figure can be copied.
// It starts empty (the salary package windows open with empty results) until setAmount().
class NumberDisplay final : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberDisplay(QWidget* parent = nullptr);

    void setDecimals(int decimals); // 2 by default, 0 for whole rands; reshows the amount
    int decimals() const { return m_decimals; }
    void setDigitGrouping(bool on); // on by default: "1 444.22"

    void setAmount(double value); // shows formatAmount(value, decimals)
    void clearAmount();           // empty again, amount 0
    bool hasAmount() const { return m_hasAmount; }
    double amount() const { return m_amount; } // the double as set
    // The figure as shown (shownAmount), what sums "as shown" read back; 0 when empty.
    double shownValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void showAmount();

    double m_amount = 0.0;
    int m_decimals = 2;
    bool m_grouping = true;
    bool m_hasAmount = false;
};

} // namespace quorvel
