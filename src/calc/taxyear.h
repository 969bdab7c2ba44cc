#pragma once

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Day numbers count from 30 December 1899 as day 0.
inline constexpr int taxYearFirstDay = 39142; // 01/03/2007
inline constexpr int taxYearLastDay = 39507;  // 29/02/2008
inline constexpr int taxYearDays = 366;
// The most days a week's pay period, and so a work week, holds.
inline constexpr int daysInWeek = 7;

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

bool isValidCivilDate(const CivilDate& date);
// Any date: a month outside 1 ... 12 counts as the nearest, a day past the month runs on into the
// next; a day number beyond int's range is clamped to it.
int dayNumberFromCivil(const CivilDate& date);
// Any day number, so the year may lie far outside 100 ... 9999.
CivilDate civilFromDayNumber(int dayNumber);

// "dd/mm/yyyy"
std::string formatDayNumber(int dayNumber);
// Reads "dd/mm/yyyy" (one- or two-digit day and month); nothing when it is not a real date.
std::optional<int> parseDayNumber(std::string_view text);

// end - start + 1, clamped to int's range: day numbers far apart would overflow it.
inline constexpr int daysInPeriod(int startDay, int endDay) {
    const long long days = static_cast<long long>(endDay) - startDay + 1;
    return static_cast<int>(
        std::clamp<long long>(days, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A month outside 1 ... 12 counts as the nearest of them.
int daysInMonth(int year, int month);

} // namespace quorvel
