#include "calc/vehiclerounding.h"

#include "calc/rounding.h"

#include <cmath>
#include <limits>

namespace quorvel {

double truncateTo2(double value) {
    // Too large to scale by 100 it has no places anyway.
    if (std::fabs(value) > std::numeric_limits<double>::max() / 100.0) {
        return value;
    }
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
