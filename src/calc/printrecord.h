#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {

// One field of a print table's record: a label or date text, an amount, or a 16-bit age.
using PrintValue = std::variant<std::string, double, std::int16_t>;

struct PrintField {
    std::string name;
    PrintValue value;
};

// The fields in the order the calculator assigns them.
using PrintRecord = std::vector<PrintField>;

enum class PrintLanguage { English = 0, Afrikaans = 1 };

} // namespace quorvel
