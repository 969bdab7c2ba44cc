#pragma once

#include "calc/rounding.h"
#include "calc/trace.h"

#include <string>
#include <utility>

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

// A line of the working for a figure a window shows rounded, as `shown` to `decimals` places. Where the
// figure is that already, to the cent, the line itself ends at `field`; otherwise it gives the figure
// to the cent and a line of its own, `shownLabel`, gives it as the window does. A figure no window
// shows (no field) stops at the cent.
template <class Formula>
void workShown(Trace& trace, std::string label, const Formula& formula, double value, const std::string& field,
               double shown, int decimals, std::string shownLabel) {
    if (field.empty()) {
        trace.workExactly(std::move(label), formula, value);
        return;
    }
    if (formatAmount(value) == formatAmount(shown)) {
        trace.workExactly(std::move(label), formula, value, field, decimals);
        return;
    }
    trace.workExactly(std::move(label), formula, value);
    trace.work(std::move(shownLabel), {}, shown, field, decimals);
}

// The formula of a line that states its figure without arithmetic.
inline std::string noArithmetic(FigureText) {
    return {};
}

} // namespace quorvel
