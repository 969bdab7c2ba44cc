#pragma once

#include "calc/taxyear.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

// Every calculation takes any double and gives finite figures: it first clamps each amount, rate,
// distance or count it is given to ±largestInput, and NaN counts as 0. No field holds more than
// 99 999 999.99 and the net-to-gross search stops below 10^10, so no figure a window or the
// command line can reach changes, while products of a few bounded values stay far from overflow.
inline constexpr double largestInput = 1e13;

// The largest figure an input field holds, as wide as the window's field; the command line takes
// its inputs within the same limits.
inline constexpr double largestAge = 999.0;
inline constexpr double largestTaxAmount = 99999999.0;        // the tax calculators' whole-rand fields
inline constexpr double largestDecimalPayAmount = 9999999.99; // weekly and daily pay with cents
inline constexpr double largestDecimalPayMedical = 999999.0;  // weekly and daily medical aid
inline constexpr double largestPackageAmount = 99999999.99;
inline constexpr double largestVehicleAmount = 9999999.0; // car allowance and company car
inline constexpr double largestHouseAmount = 999999.0;
inline constexpr double largestComparisonAmount = 99999999.0;
inline constexpr double largestMonthsOfUse = 12.0; // the company car's and house's period of use
inline constexpr double largestRoomCount = 99.0;
// The principal members field takes one digit; a count above maxPrincipalMembers (calc/package.h)
// is refused when it calculates, not while it is typed.
inline constexpr double largestPrincipalMembers = 9.0;
inline constexpr double largestBeneficiaryCount = 99.0;

// The digits a whole-number field needs for its largest figure, and so its length.
constexpr int wholeDigits(double largest) {
    int digits = 1;
    for (double rest = largest; rest >= 10.0; rest /= 10.0) {
        ++digits;
    }
    return digits;
}

inline double boundedInput(double value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, -largestInput, largestInput);
}

template <class... Values> void boundInputs(Values&... values) {
    ((values = boundedInput(values)), ...);
}

// A day number moved into the tax year, the nearest end of it for a day outside.
inline int dayInTaxYear(int dayNumber) {
    return std::clamp(dayNumber, taxYearFirstDay, taxYearLastDay);
}

// A count of days (a week's, a month's or a period's) clamped to 1 ... 366, so that it can divide.
inline int boundedDayCount(int days) {
    return std::clamp(days, 1, taxYearDays);
}

// The periods a year a rule divides by: 1 for anything below 1.
inline int boundedPeriods(int periods) {
    return std::max(periods, 1);
}

} // namespace quorvel
