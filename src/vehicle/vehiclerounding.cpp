#include "vehicle/vehiclerounding.h"

#include "core/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvel {

double truncateTo2(double value) {
    return floorWhole(value * 100.0) / 100.0;
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    // glibc prints the exact binary value rounded in the current mode, which is to nearest with
    // ties to even, so an exact half (such as 2.25) goes to the even digit.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return std::strtod(buffer, nullptr);
}

double shownWholeRand(double value) {
    return shownAmount(value, 0);
}

double shownRate(double value) {
    return shownAmount(value, 1);
}

} // namespace quorvel
