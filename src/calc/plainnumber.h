#pragma once

#include <charconv>
#include <string>

namespace quorvel {

// The shortest plain decimal that reads back to the same double, so a script sees every figure
// exactly; never in exponent form ("300000", not "3e+05"), which a spreadsheet or a person misreads.
inline void appendPlainNumber(std::string& out, double value) {
    if (value == 0.0) {
        value = 0.0; // no "-0"
    }
    char buffer[400]; // room for every finite double written out in full
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec == std::errc{}) {
        out.append(buffer, end);
    } else {
        out += "nan";
    }
}

inline std::string plainNumber(double value) {
    std::string text;
    appendPlainNumber(text, value);
    return text;
}

} // namespace quorvel
