#pragma once

#include <string>

namespace quorvel {

// Every rounding the program does goes through these functions, so that a figure on screen,
// on paper and in a sum "as shown" is always the same figure.

// Rounds the double exactly as stored (its full binary value, not a product with 10^n)
// to `decimals` places, ties away from zero: 1444.2249999999995 gives 1444.22.
double roundHalfAwayFromZero(double value, int decimals);

// The figure a result field shows, as a number: what a sum "as shown" adds up.
inline double shownAmount(double value, int decimals = 2) {
    return roundHalfAwayFromZero(value, decimals);
}

// The text a result field shows: rounded as above, digits grouped in threes by a space when
// `groupDigits`, "." as the decimal point, and no "-" on a figure that shows as zero.
std::string formatAmount(double value, int decimals = 2, bool groupDigits = true);

// The largest whole number not above the value.
double floorWhole(double value);

} // namespace quorvel
