#pragma once

#include "calc/plainnumber.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::batch {

inline void appendNumber(std::string& out, double value) {
    appendPlainNumber(out, value);
}

inline std::string numberText(double value) {
    return plainNumber(value);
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

// UTF-8 as the standard has it: how long the sequence a lead byte starts is (0 for a byte that
// starts none), and whether the byte after it keeps out overlong forms, surrogates and code points
// beyond U+10FFFF.
inline std::size_t utf8SequenceLength(unsigned char lead) {
    return lead < 0x80                   ? 1
           : lead >= 0xc2 && lead < 0xe0 ? 2
           : lead >= 0xe0 && lead < 0xf0 ? 3
           : lead >= 0xf0 && lead < 0xf5 ? 4
                                         : 0;
}
inline bool utf8SecondByteFits(unsigned char lead, unsigned char second) {
    const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    return second >= low && second <= high;
}
// The length of the well-formed sequence `text` starts with; 0 when it starts with none.
inline std::size_t utf8Length(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t length = text.empty() ? 0 : utf8SequenceLength(byte(0));
    if (length == 0 || length > text.size() || (length > 1 && !utf8SecondByteFits(byte(0), byte(1)))) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xc0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// About this many characters of an input are echoed in a message.
inline constexpr std::size_t shownCharacters = 60;

// An input's text fit for a message on a terminal: control characters (C0, DEL, C1) and bytes
// that are no UTF-8 written as \xNN, and cut after `most` characters with "...".
std::string shownText(std::string_view text, std::size_t most = shownCharacters);

} // namespace quorvel::batch
