#include "calc/rounding.h"
#include "calc/rounding_reference.h"
#include "calc/vehiclerounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace quorvel {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// The reference prints up to 300 digits a call, so a sanitized build runs a tenth of the draws,
// and the text and the ties to even, which share the same exact scaling, see every sixteenth.
constexpr int randomDraws = sanitized ? 200'000 : 2'000'000;
constexpr int everyRoundingEvery = 16;

std::string bitsOf(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Same double bit for bit (a zero's sign counts), or both NaN.
::testing::AssertionResult sameDouble(double expected, double actual, double input, int decimals) {
    if ((std::isnan(expected) && std::isnan(actual)) ||
        std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "input " << bitsOf(input) << " (" << input << ") to " << decimals
                                         << " places: reference " << bitsOf(expected) << ", fast " << bitsOf(actual);
}

// Every rounding the program has, fast against the reference, for one value and one number of places.
::testing::AssertionResult agrees(double value, int decimals) {
    auto result = sameDouble(reference::roundHalfAwayFromZero(value, decimals), roundHalfAwayFromZero(value, decimals),
                             value, decimals);
    if (!result) {
        return result << " (half away from zero)";
    }
    result = sameDouble(reference::roundHalfEven(value, decimals), roundHalfEven(value, decimals), value, decimals);
    if (!result) {
        return result << " (half to even)";
    }
    for (const bool grouped : {true, false}) {
        const std::string expected = reference::formatAmount(value, decimals, grouped);
        const std::string actual = formatAmount(value, decimals, grouped);
        if (expected != actual) {
            return ::testing::AssertionFailure()
                   << "input " << bitsOf(value) << " to " << decimals << " places shows \"" << actual
                   << "\", reference \"" << expected << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// Each value, its negative and the doubles one step either side of both.
std::vector<double> withNeighbours(const std::vector<double>& values) {
    std::vector<double> all;
    for (const double value : values) {
        for (const double signedValue : {value, -value}) {
            all.push_back(signedValue);
            all.push_back(std::nextafter(signedValue, std::numeric_limits<double>::infinity()));
            all.push_back(std::nextafter(signedValue, -std::numeric_limits<double>::infinity()));
        }
    }
    return all;
}

std::vector<double> awkwardValues() {
    std::vector<double> values = {
        0.0,
        0.125,
        2.675,
        1.005,
        0.005,
        0.015,
        0.045,
        1444.2249999999995,
        999999.995,
        99999999.995,
        0.5,
        1.5,
        2.5,
        0.25,
        0.75,
        0.375,
        0.0625,
        1e-3,
        1e-20,
        5e-21,
        4.5e-21,
        1e-21,
        1e15,
        1e16,
        1e17,
        1e22,
        1e23,
        1e100,
        1e300,
        DBL_MAX,
        DBL_MIN,
        4.9e-324,
        9007199254740992.0,
        9007199254740993.0,
        0x1p63,
        0x1p64,
        0x1p100,
        0x1p127,
        0x1p128,
        0x1p-60,
        0x1p-100,
        0x1p-1000,
        0x1.fffffffffffffp-1,
        45035996273704.955,
        1234567.5,
        3451.149,
    };
    // Every exact binary tie at every number of places: an odd multiple of 2^-(places + 1).
    for (int places = 0; places <= maxRoundingDecimals; ++places) {
        for (const double odd : {1.0, 3.0, 5.0, 7.0, 12345.0, 987654321.0, 0x1p52 - 1.0}) {
            values.push_back(std::ldexp(odd, -(places + 1)));
        }
        // Halves of the decimal place itself, which are never exact in binary.
        for (const double whole : {0.0, 1.0, 2.0, 26.0, 1444.0, 123456789.0}) {
            values.push_back((whole + 0.5) / std::pow(10.0, places));
        }
    }
    return withNeighbours(values);
}

TEST(RoundingAgainstReference, AwkwardValuesAtEveryNumberOfPlaces) {
    std::vector<double> values = awkwardValues();
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    values.push_back(std::numeric_limits<double>::infinity());
    values.push_back(-std::numeric_limits<double>::infinity());
    for (const double value : values) {
        for (int places = 0; places <= maxRoundingDecimals; ++places) {
            ASSERT_TRUE(agrees(value, places));
        }
    }
}

TEST(RoundingAgainstReference, RandomDoubles) {
    std::mt19937_64 random(20070301);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> fewPlaces(0, 4);
    std::uniform_int_distribution<int> anyPlaces(0, maxRoundingDecimals);
    std::uniform_int_distribution<std::int64_t> cents(-10'000'000'000, 10'000'000'000);
    std::uniform_int_distribution<int> steps(-3, 3);
    for (int draw = 0; draw < randomDraws; ++draw) {
        double value = 0.0;
        int places = fewPlaces(random);
        switch (kind(random)) {
        case 0: // any finite bit pattern, at any number of places
            do {
                value = std::bit_cast<double>(random());
            } while (!std::isfinite(value));
            places = anyPlaces(random);
            break;
        case 1: // an amount a field can hold, near a decimal tie, a few steps off
            value = (static_cast<double>(cents(random)) + 0.5) / std::pow(10.0, places);
            for (int step = steps(random); step != 0; step += step > 0 ? -1 : 1) {
                value = std::nextafter(value, step > 0 ? DBL_MAX : -DBL_MAX);
            }
            break;
        case 2: // an exact binary tie at the places rounded to
            places = anyPlaces(random);
            value = std::ldexp(static_cast<double>(random() >> 12 | 1), -(places + 1));
            break;
        default: // a figure the arithmetic produces: an amount times a rate
            value = static_cast<double>(cents(random)) / 100.0 * (static_cast<double>(steps(random)) + 0.18) / 100.0;
            break;
        }
        if (draw % everyRoundingEvery == 0) {
            ASSERT_TRUE(agrees(value, places));
        } else {
            ASSERT_TRUE(sameDouble(reference::roundHalfAwayFromZero(value, places),
                                   roundHalfAwayFromZero(value, places), value, places));
        }
    }
}

} // namespace
} // namespace quorvel
