#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::batch {

// The shortest text that reads back to the same double, so a script sees every figure exactly.
inline void appendNumber(std::string& out, double value) {
    if (value == 0.0) {
        value = 0.0; // no "-0"
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc{}) {
        out.append(buffer, end);
    } else {
        out += "nan";
    }
}

inline std::string numberText(double value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

// The whole text as one finite number; nothing for anything else.
inline std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// About this many characters of an input are echoed in a message.
inline constexpr std::size_t shownCharacters = 60;

// An input's text fit for a message on a terminal: control characters (C0, DEL, C1) and bytes
// that are no UTF-8 written as \xNN, and cut after `shownCharacters` characters with "...".
std::string shownText(std::string_view text);

} // namespace quorvel::batch
