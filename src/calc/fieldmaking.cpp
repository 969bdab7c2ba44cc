#include "calc/fieldmaking.h"

#include "calc/taxyear.h"

#include <array>
#include <charconv>
#include <utility>

namespace quorvel {

std::string defaultText(double value) {
    std::array<char, 400> buffer{}; // room for every finite double written out in full
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0, std::chars_format::fixed);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string("nan");
}

InputField numberInput(std::string name, Caption caption, Unit unit, int decimals, double maximum, double defaultValue,
                       double minimum) {
    InputField field{std::move(name), InputKind::Number,         decimals, minimum,
                     maximum,         defaultText(defaultValue), {},       defaultValue};
    field.caption = std::move(caption);
    field.unit = unit;
    return field;
}

InputField dateInput(std::string name, Caption caption, int defaultDay) {
    InputField field{std::move(name),
                     InputKind::Date,
                     0,
                     0.0,
                     0.0,
                     formatDayNumber(defaultDay),
                     {},
                     static_cast<double>(defaultDay)};
    field.caption = std::move(caption);
    return field;
}

InputField labelled(InputField field, std::string windowLabel) {
    field.label = {std::move(windowLabel), {}};
    return field;
}

} // namespace quorvel
