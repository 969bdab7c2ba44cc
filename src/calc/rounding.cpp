#include "calc/rounding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quorvel {
namespace {

// A double's significand times 5^20 needs 100 bits, so every figure below is held exactly in 128.
__extension__ typedef unsigned __int128 Wide;

constexpr std::array<std::uint64_t, maxRoundingDecimals + 1> powersOfFive = [] {
    std::array<std::uint64_t, maxRoundingDecimals + 1> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}();

// Every one of them is a double exactly, so a division by one is rounded once, as reading the text is.
constexpr std::array<double, maxRoundingDecimals + 1> powersOfTen = [] {
    std::array<double, maxRoundingDecimals + 1> powers{};
    double power = 1.0;
    for (double& entry : powers) {
        entry = power;
        power *= 10.0;
    }
    return powers;
}();

constexpr std::uint64_t tenToThe19 = 10'000'000'000'000'000'000ULL;

enum class Tie { AwayFromZero, ToEven };

// |value| x 10^decimals rounded to a whole number, worked on the exact binary value.
struct Scaled {
    Wide digits = 0;
    bool exact = false; // the value has no more than `decimals` places
    bool fits = true;   // false only for an exact value too large for `digits`
};

int bitWidth(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(value));
}

int clampedDecimals(int decimals) {
    return std::clamp(decimals, 0, maxRoundingDecimals);
}

// A finite double is significand x 2^exponent; times 10^d that is (significand x 5^d) x 2^(exponent + d),
// so the places beyond d are the bits the shift drops and a tie is exactly the top one of them alone.
Scaled scaledMagnitude(double value, int decimals, Tie tie) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biasedExponent != 0) {
        significand |= std::uint64_t{1} << 52;
        exponent = biasedExponent - 1075;
    }
    Scaled scaled;
    const Wide product = static_cast<Wide>(significand) * powersOfFive[static_cast<std::size_t>(decimals)];
    const int shift = exponent + decimals;
    if (shift >= 0) {
        scaled.exact = true;
        scaled.fits = product == 0 || bitWidth(product) + shift < 128;
        scaled.digits = scaled.fits ? product << shift : 0;
        return scaled;
    }
    const int dropped = -shift;
    if (dropped >= 128) { // product < 2^100, so what is dropped is below a half
        scaled.exact = product == 0;
        return scaled;
    }
    const Wide whole = product >> dropped;
    const Wide rest = product - (whole << dropped);
    const Wide half = Wide{1} << (dropped - 1);
    scaled.exact = rest == 0;
    const bool up = rest > half || (rest == half && (tie == Tie::AwayFromZero || (whole & 1) != 0));
    scaled.digits = whole + (up ? 1 : 0);
    return scaled;
}

// The decimal digits of a whole number, without leading zeros ("0" for zero); returns the end.
char* writeDigits(char* out, Wide value) {
    const auto high = static_cast<std::uint64_t>(value / tenToThe19);
    const auto low = static_cast<std::uint64_t>(value % tenToThe19);
    if (high == 0) {
        return std::to_chars(out, out + 20, low).ptr;
    }
    out = std::to_chars(out, out + 20, high).ptr;
    char* const lowStart = out;
    char* const lowEnd = std::to_chars(lowStart, lowStart + 19, low).ptr;
    const auto lowLength = lowEnd - lowStart;
    std::copy_backward(lowStart, lowEnd, lowStart + 19);
    std::fill(lowStart, lowStart + (19 - lowLength), '0');
    return lowStart + 19;
}

// The double nearest digits / 10^decimals, as reading its decimal text gives it.
double fromScaled(Wide digits, int decimals) {
    if (digits < (Wide{1} << 53)) {
        return static_cast<double>(static_cast<std::uint64_t>(digits)) /
               powersOfTen[static_cast<std::size_t>(decimals)];
    }
    char text[64];
    char* end = writeDigits(text, digits);
    *end++ = 'e';
    *end++ = '-';
    end = std::to_chars(end, text + sizeof text, decimals).ptr;
    double value = 0.0;
    std::from_chars(text, end, value);
    return value;
}

double roundExact(double value, int decimals, Tie tie) {
    if (!std::isfinite(value)) {
        return value;
    }
    const int places = clampedDecimals(decimals);
    const Scaled scaled = scaledMagnitude(value, places, tie);
    if (scaled.exact) {
        return value;
    }
    const double magnitude = fromScaled(scaled.digits, places);
    return std::signbit(value) ? -magnitude : magnitude;
}

std::string groupedInThrees(std::string_view whole) {
    std::string grouped;
    grouped.reserve(whole.size() + whole.size() / 3);
    const std::size_t length = whole.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0) {
            grouped += ' ';
        }
        grouped += whole[i];
    }
    return grouped;
}

} // namespace

double roundHalfAwayFromZero(double value, int decimals) {
    const double rounded = roundExact(value, decimals, Tie::AwayFromZero);
    return rounded == 0.0 ? 0.0 : rounded;
}

double roundHalfEvenExact(double value, int decimals) {
    return roundExact(value, decimals, Tie::ToEven);
}

std::int64_t shownCents(double value) {
    const double shown = roundHalfAwayFromZero(value, 2);
    // The shown figure is the double nearest a whole number of cents, so scaling it lands within
    // an ulp of that whole number.
    return std::isfinite(shown) ? std::llround(shown * 100.0) : 0;
}

std::string formatAmount(double value, int decimals, bool groupDigits) {
    const int places = clampedDecimals(decimals);
    const double finite = std::isfinite(value) ? value : 0.0;
    // Large enough for the longest double written out whole with every place.
    char text[400];
    char* end = text;
    const Scaled scaled = scaledMagnitude(std::fabs(finite), places, Tie::AwayFromZero);
    if (scaled.fits) {
        // At least one digit before the point.
        char digits[48];
        char* const digitsEnd = writeDigits(digits, scaled.digits);
        const auto length = static_cast<int>(digitsEnd - digits);
        const int padding = std::max(0, places + 1 - length);
        end = std::fill_n(end, padding, '0');
        end = std::copy(digits, digitsEnd, end);
    } else {
        // Exact and whole: every digit of it, then the places, all zero.
        end = std::to_chars(text, text + sizeof text, std::fabs(finite), std::chars_format::fixed, 0).ptr;
        end = std::fill_n(end, places, '0');
    }
    const std::string_view all(text, static_cast<std::size_t>(end - text));
    const std::string_view whole = all.substr(0, all.size() - static_cast<std::size_t>(places));
    const bool shownAsZero = all.find_first_not_of('0') == std::string_view::npos;
    std::string shown = std::signbit(finite) && !shownAsZero ? "-" : "";
    shown += groupDigits ? groupedInThrees(whole) : std::string(whole);
    if (places > 0) {
        shown += '.';
        shown += all.substr(whole.size());
    }
    return shown;
}

double floorWhole(double value) {
    return std::floor(value);
}

} // namespace quorvel
