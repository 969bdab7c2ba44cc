/*
 * A number field set to zero decimals when it is built.
 */
#include "widgets/wholenumberfield.h"

namespace quorvel {

WholeNumberField::WholeNumberField(QWidget* parent)
    : NumberField(parent) {
    setDecimals(0);
}

} // namespace quorvel
