#pragma once

#include "widgets/numberfield.h"

namespace quorvel {

// A number field with decimals: two for amounts in rand and cent, three for percentages
// ("1.000"; the "%" or "R" beside it is a label of the window).
class DecimalField final : public NumberField {
    Q_OBJECT
public:
    explicit DecimalField(QWidget* parent = nullptr, int decimals = 2);
};

} // namespace quorvel
