#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Day numbers count from 30 December 1899 as day 0.
inline constexpr int taxYearFirstDay = 39142; // 01/03/2007
inline constexpr int taxYearLastDay = 39507;  // 29/02/2008
inline constexpr int taxYearDays = 366;

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

bool isValidCivilDate(const CivilDate& date);
int dayNumberFromCivil(const CivilDate& date);
CivilDate civilFromDayNumber(int dayNumber);

// "dd/mm/yyyy"
std::string formatDayNumber(int dayNumber);
// Reads "dd/mm/yyyy" (one- or two-digit day and month); nothing when it is not a real date.
std::optional<int> parseDayNumber(std::string_view text);

// end - start + 1
inline constexpr int daysInPeriod(int startDay, int endDay) {
    return endDay - startDay + 1;
}

int daysInMonth(int year, int month);

} // namespace quorvel
