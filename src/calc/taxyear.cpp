/*
 * Converts between civil dates, day numbers and dd/mm/yyyy text. Both directions count days from 1
 * March of year 0 and shift by epochOffset, which makes 30 December 1899 day 0. Parsing checks
 * that a date exists before converting it, while dayNumberFromCivil itself accepts days past the
 * end of a month.
 */
#include "calc/taxyear.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace quorvel {
namespace {

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1 March of year 0 (proleptic Gregorian), the usual civil-from-days algorithm.
long daysFromCivil(long year, int month, long day) {
    year -= month <= 2 ? 1 : 0;
    // Integer division truncates towards zero; subtracting 399 first makes a negative year round
    // down, so year −1 falls in era −1 and yearOfEra stays within 0 to 399.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // Months count from March, which puts the leap day at the end of the year. April gives (153 ×
    // 1 + 2) ÷ 5 = 31, the days of March before it.
    const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

const long epochOffset = daysFromCivil(1899, 12, 30);

bool readNumber(std::string_view text, int& value) {
    // Four characters at most, so the number fits an int. A minus sign is still read here;
    // isValidCivilDate turns such a date down.
    if (text.empty() || text.size() > 4) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

int daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = std::clamp(month, 1, 12);
    if (month == 2 && isLeapYear(year)) {
        return 29;
    }
    return lengths[month - 1];
}

bool isValidCivilDate(const CivilDate& date) {
    return date.year >= 100 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month);
}

int dayNumberFromCivil(const CivilDate& date) {
    const long days = daysFromCivil(date.year, std::clamp(date.month, 1, 12), date.day) - epochOffset;
    return static_cast<int>(std::clamp<long>(days, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CivilDate civilFromDayNumber(int dayNumber) {
    const long z = dayNumber + epochOffset;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365: the last day of an era, 146096, gives 145999
    // ÷ 365 = 399, not 400.
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::string formatDayNumber(int dayNumber) {
    const CivilDate date = civilFromDayNumber(dayNumber);
    // The longest year has seven digits and a sign, so the text needs 15 characters with its
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
    return text;
}

std::optional<int> parseDayNumber(std::string_view text) {
    const auto firstSlash = text.find('/');
    const auto secondSlash = firstSlash == std::string_view::npos ? firstSlash : text.find('/', firstSlash + 1);
    if (secondSlash == std::string_view::npos) {
        return std::nullopt;
    }
    CivilDate date;
    // readNumber accepts shorter years, so the length is tested separately: 1/3/2007 is read,
    // 1/3/07 is not.
    if (!readNumber(text.substr(0, firstSlash), date.day) ||
        !readNumber(text.substr(firstSlash + 1, secondSlash - firstSlash - 1), date.month) ||
        !readNumber(text.substr(secondSlash + 1), date.year) || text.size() - secondSlash - 1 != 4) {
        return std::nullopt;
    }
    // Without this check 31/02/2008 would run on into March.
    if (!isValidCivilDate(date)) {
        return std::nullopt;
    }
    return dayNumberFromCivil(date);
}

} // namespace quorvel
