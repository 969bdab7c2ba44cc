#pragma once

#include "calc/taxyear.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace quorvel::fuzz {

// A double as a careless caller or a damaged file might hand it over: the awkward ones by name, any
// bit pattern, an amount in cents or a small whole number.
inline double wildDouble(FuzzedDataProvider& data) {
    static constexpr std::array<double, 20> awkward{
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        0.0,
        -0.0,
        DBL_MAX,
        -DBL_MAX,
        DBL_MIN,
        std::numeric_limits<double>::denorm_min(),
        1e13,
        -1e13,
        1.0000000000000002e13,
        1e308,
        0.5,
        2.675,
        99999999.99,
        2147483648.0,
        -2147483649.0,
        9999999999.0,
    };
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return awkward[data.ConsumeIntegralInRange<std::size_t>(0, awkward.size() - 1)];
    case 1:
        return std::bit_cast<double>(data.ConsumeIntegral<std::uint64_t>());
    case 2:
        return static_cast<double>(data.ConsumeIntegralInRange<std::int64_t>(-10'000'000'000, 10'000'000'000)) / 100.0;
    default:
        return data.ConsumeIntegralInRange<int>(0, 1000);
    }
}

// A day number: inside the tax year, at its ends, or anywhere an int reaches.
inline int wildDay(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return data.ConsumeIntegralInRange<int>(taxYearFirstDay, taxYearLastDay);
    case 1:
        return data.PickValueInArray({std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0,
                                      taxYearFirstDay - 1, taxYearLastDay + 1, -taxYearLastDay});
    default:
        return data.ConsumeIntegral<int>();
    }
}

inline std::int16_t wildShort(FuzzedDataProvider& data) {
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int16_t>(0, 100)
                              : data.ConsumeIntegral<std::int16_t>();
}

inline int wildCount(FuzzedDataProvider& data) {
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<int>(-1, 40) : data.ConsumeIntegral<int>();
}

// A broken promise is a crash, so libFuzzer keeps the input that shows it.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

inline void requireFinite(double value, const char* what) {
    require(std::isfinite(value), what);
}

} // namespace quorvel::fuzz
