#pragma once

#include "cli/calcspec.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::cli {

// One row as given: input names with their texts; an empty text leaves the input at its default.
using InputRow = std::vector<std::pair<std::string, std::string>>;

// Reads the row against the calculator's inputs (names, numbers, digits, ranges, dates, choices),
// then computes it; a row that fails gets no figures, only the error.
Figures runRow(const CalcSpec& calculator, const InputRow& row);

enum class Format { Json, Csv };

struct BatchResult {
    std::string output;                // what goes to standard output
    std::vector<std::string> messages; // what goes to standard error, one line each
    int exitStatus = 0;                // 0 all rows computed, 1 a row failed, 2 the input could not be read
};

// A JSON object gives one object, an array an array in the same order; CSV a header row of output
// names and an "error" column, then one line per input row.
BatchResult runBatch(const CalcSpec& calculator, Format format, std::string_view input);

const CalcSpec* findCalculator(const std::vector<CalcSpec>& calculators, std::string_view name);

std::string helpText(const std::vector<CalcSpec>& calculators);
std::string describeText(const CalcSpec& calculator);

} // namespace quorvel::cli
