/*
 * Rounds doubles by working on their printed decimal digits instead of scaling them, so no
 * multiplication can disturb a tie. roundedDigits does the shared work: it cuts the printed text,
 * carries where needed and settles the sign. roundHalfAwayFromZero reads those digits back as a
 * double, while formatAmount joins them for display. roundHalfEven leaves its ties to printf.
 */
#include "calc/rounding_reference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quorvel::reference {
namespace {

struct DecimalDigits {
    bool negative = false;
    std::string whole;    // at least one digit
    std::string fraction; // exactly `decimals` digits
};

// glibc prints the exact decimal expansion of a double, so the digit after the last kept
// place is the true one; half away from zero only needs that digit.
DecimalDigits roundedDigits(double value, int decimals) {
    DecimalDigits result;
    // Infinity and NaN have no digits to cut, so they become an unsigned zero. formatAmount shows
    // that zero; roundHalfAwayFromZero returns such values before calling this.
    if (!std::isfinite(value)) {
        result.whole = "0";
        result.fraction.assign(static_cast<std::size_t>(decimals), '0');
        return result;
    }
    result.negative = std::signbit(value);
    char buffer[512];
    // The largest double has 309 whole digits, so point and 80 places still fit in the buffer.
    // decimals must stay below 80 for a next digit to exist.
    std::snprintf(buffer, sizeof buffer, "%.80f", std::fabs(value));
    std::string text(buffer);
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
    const char next = text[point + 1 + static_cast<std::size_t>(decimals)];
    if (next >= '5') {
        // Carries through trailing nines: 999999.999 at two places holds 99999999 with 9 next, so
        // each kept nine turns to 0 and a new leading 1 gives 1000000.00.
        int index = static_cast<int>(digits.size()) - 1;
        while (index >= 0 && digits[static_cast<std::size_t>(index)] == '9') {
            digits[static_cast<std::size_t>(index)] = '0';
            --index;
        }
        if (index < 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[static_cast<std::size_t>(index)];
        }
    }
    const std::size_t wholeLength = digits.size() - static_cast<std::size_t>(decimals);
    result.whole = digits.substr(0, wholeLength);
    result.fraction = digits.substr(wholeLength);
    // -0.001 at two places keeps only zeros and would otherwise show as -0.00.
    if (result.whole.find_first_not_of('0') == std::string::npos &&
        result.fraction.find_first_not_of('0') == std::string::npos) {
        result.negative = false;
    }
    return result;
}

std::string groupedInThrees(const std::string& whole) {
    std::string grouped;
    const std::size_t length = whole.size();
    for (std::size_t i = 0; i < length; ++i) {
        // Counts from the right: 1234567 breaks before the 2 and the 5. A sign in the text would
        // be counted as a digit.
        if (i > 0 && (length - i) % 3 == 0) {
            grouped += ' ';
        }
        grouped += whole[i];
    }
    return grouped;
}

} // namespace

double roundHalfAwayFromZero(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    const DecimalDigits digits = roundedDigits(value, decimals);
    std::string text = (digits.negative ? "-" : "") + digits.whole;
    if (decimals > 0) {
        text += "." + digits.fraction;
    }
    return std::strtod(text.c_str(), nullptr);
}

std::string formatAmount(double value, int decimals, bool groupDigits) {
    const DecimalDigits digits = roundedDigits(value, decimals);
    std::string text = digits.negative ? "-" : "";
    text += groupDigits ? groupedInThrees(digits.whole) : digits.whole;
    if (decimals > 0) {
        text += "." + digits.fraction;
    }
    return text;
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    char buffer[512];
    // glibc breaks exact ties to even in the default rounding mode: 2.25 at one place gives 2.2,
    // 2.75 gives 2.8.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return std::strtod(buffer, nullptr);
}

} // namespace quorvel::reference
