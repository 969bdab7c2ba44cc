#pragma once

#include "widgets/numberfield.h"

namespace quorvel {

// A number field without decimals: ages, amounts in whole rand, counts of days or months.
class WholeNumberField final : public NumberField {
    Q_OBJECT
public:
    explicit WholeNumberField(QWidget* parent = nullptr);
};

} // namespace quorvel
