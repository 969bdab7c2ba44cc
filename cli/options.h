#pragma once

#include "batch/batch.h"
#include "batch/stafflist.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvel::cli {

// What a run does once its arguments are read.
enum class Mode { Help, Describe, Figures, Totals, Pdf, Payslips };

// The command line as read: plain values, checked against one another and the calculator.
struct Options {
    Mode mode = Mode::Figures;
    const batch::CalcSpec* calculator = nullptr;
    batch::Format format = batch::Format::Json;
    bool exact = false;
    bool explain = false;
    bool detail = false;
    std::optional<std::string> stepsFile; // --explain=STEPS
    std::optional<std::string> pdf;       // the file --pdf or --payslips writes
    std::optional<std::string> rowList;   // --rows as given, handed on to the PDF program
    std::optional<batch::RowRanges> rows; // --rows as read
    std::optional<std::string> language;  // --language as given
    std::string file;                     // the input, empty or "-" for standard input
};

// The options, or why the command line cannot be run: `usageError` is said with the help,
// `error` alone; both end the program with status 2.
struct ParsedOptions {
    Options options;
    std::string usageError;
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& args, const std::vector<batch::CalcSpec>& calculators);

} // namespace quorvel::cli
