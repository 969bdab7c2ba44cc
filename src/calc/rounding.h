#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// Every rounding the program does goes through these functions, so that a figure on screen,
// on paper and in a sum "as shown" is always the same figure.

// The most places a rounding takes; fewer than 0 count as 0 and more than this as this.
inline constexpr int maxRoundingDecimals = 20;

// Rounds the double exactly as stored (its full binary value, not a product with 10^n)
// to `decimals` places, ties away from zero: 1444.2249999999995 gives 1444.22. NaN and ±∞
// come back as they are; a result of zero is +0.
double roundHalfAwayFromZero(double value, int decimals);

// The figure a result field shows, as a number: what a sum "as shown" adds up.
inline double shownAmount(double value, int decimals = 2) {
    return roundHalfAwayFromZero(value, decimals);
}

// The same figure in whole cents, for sums kept exactly: 4 004.865 (stored just below the half)
// is 400 486, as it shows. NaN and ±∞ are 0, as they show.
std::int64_t shownCents(double value);

// The text a result field shows: rounded as above, digits grouped in threes by a space when
// `groupDigits`, "." as the decimal point, and no "-" on a figure that shows as zero.
// NaN and ±∞ show as zero.
std::string formatAmount(double value, int decimals = 2, bool groupDigits = true);

// Rounds the double exactly as stored to `decimals` places (limited as above), an exact half
// to the even neighbour; keeps the sign of a negative value that rounds to zero. NaN and ±∞
// come back as they are.
double roundHalfEvenExact(double value, int decimals);

// To a whole number, an exact half to the even neighbour: how the taxable travel allowance and a
// typed whole number (an age, a count) are taken.
inline double roundHalfToEvenWhole(double value) {
    return roundHalfEvenExact(value, 0);
}

// The largest whole number not above the value.
double floorWhole(double value);

// An amount in cents with its cents dropped (towards zero), still in cents: 123 499 is 123 400 and
// -199 is -100. How a certificate shows a whole-rand amount.
inline constexpr std::int64_t centsDropped(std::int64_t cents) {
    return cents / 100 * 100;
}

} // namespace quorvel
