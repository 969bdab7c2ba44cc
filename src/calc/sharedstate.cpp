/*
 * Clears computed results; annualTaxable, the print choices and paths keep their values.
 */
#include "calc/sharedstate.h"

namespace quorvel {

void SharedState::initialiseAll() {
    tax.annualTax = 0.0;
    tax.annualTaxCopy = 0.0;
    vehicle.reset();
}

} // namespace quorvel
