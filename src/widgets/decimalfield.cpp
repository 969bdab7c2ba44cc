/*
 * Builds a number field whose decimals are set at construction.
 */
#include "widgets/decimalfield.h"

namespace quorvel {

DecimalField::DecimalField(QWidget* parent, int decimals)
    : NumberField(parent) {
    setDecimals(decimals);
}

} // namespace quorvel
