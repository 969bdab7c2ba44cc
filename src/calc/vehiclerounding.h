#pragma once

namespace quorvel {

// Int(value x 100) / 100: the largest two-decimal number not above the value; NaN, ±∞ and a value
// too large to scale come back as they are.
double truncateTo2(double value);

// Rounds the double exactly as stored to `decimals` places; an exact half goes to the even
// neighbour (2.25 gives 2.2, 2.75 gives 2.8). Places are limited as roundHalfEvenExact's are.
double roundHalfEven(double value, int decimals);

inline double roundHalfEven1(double value) {
    return roundHalfEven(value, 1);
}

// Rand amounts and distances show as whole numbers, ties away from zero.
double shownWholeRand(double value);

// Rates in cents per kilometre show with one decimal, ties away from zero.
double shownRate(double value);

} // namespace quorvel
