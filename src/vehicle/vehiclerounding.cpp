/*
 * Rounding helpers for the vehicle and house figures, built on the core ones; truncateTo2 drops
 * further decimals, so 9041.099 becomes 9041.09.
 */
#include "vehicle/vehiclerounding.h"

#include "core/rounding.h"

namespace quorvel {

double truncateTo2(double value) {
    return floorWhole(value * 100.0) / 100.0;
}

double roundHalfEven(double value, int decimals) {
    return roundHalfEvenExact(value, decimals);
}

double shownWholeRand(double value) {
    return shownAmount(value, 0);
}

double shownRate(double value) {
    return shownAmount(value, 1);
}

} // namespace quorvel
