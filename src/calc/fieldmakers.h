#pragma once

#include "calc/fieldtable.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::fields {

// The default as the help writes it: the shortest plain decimal, never in exponent form.
inline std::string defaultText(double value) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value == 0.0 ? 0.0 : value, std::chars_format::fixed);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

// A number field of `decimals` places from `minimum` to `maximum`.
inline InputField number(std::string name, int decimals, double maximum, Unit unit, double defaultValue = 0.0,
                         double minimum = 0.0) {
    InputField field{std::move(name), InputKind::Number,         decimals, minimum,
                     maximum,         defaultText(defaultValue), {},       defaultValue};
    field.unit = unit;
    return field;
}

inline InputField whole(std::string name, double maximum, Unit unit, double defaultValue = 0.0, double minimum = 0.0) {
    return number(std::move(name), 0, maximum, unit, defaultValue, minimum);
}

inline InputField date(std::string name, int defaultDay, std::string shownDefault) {
    return {
        std::move(name), InputKind::Date, 0, 0.0, 0.0, std::move(shownDefault), {}, static_cast<double>(defaultDay)};
}

inline InputField choice(std::string name, std::vector<std::string> choices, std::size_t defaultIndex) {
    std::string shown = choices.at(defaultIndex);
    return {std::move(name),
            InputKind::Choice,
            0,
            0.0,
            0.0,
            std::move(shown),
            std::move(choices),
            static_cast<double>(defaultIndex)};
}

// The same field with the window's label (English only: these windows have no other language).
inline InputField labelled(InputField field, std::string label) {
    field.label = {std::move(label), ""};
    return field;
}

inline OutputField output(std::string name, int decimals, Unit unit, std::string label = {}) {
    OutputField field{std::move(name), {}, decimals, unit, {}};
    if (!label.empty()) {
        field.label = {std::move(label), ""};
    }
    return field;
}

} // namespace quorvel::fields
