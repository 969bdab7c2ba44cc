#pragma once

#include "cli/options.h"

#include "batch/setupfile.h"

#include <functional>
#include <string>

// What the program does once its options are read: figures, totals or a PDF.
namespace quorvel::cli {

// Says a misuse found only once the input is open, with the help, and gives the exit status.
using Usage = std::function<int(const std::string& problem)>;

// Names each unusable setting the calculator would take a default from; true when there is one, so
// the rows that rely on it are refused and the run fails even if every row gave its own value.
bool reportUnusableSettings(const batch::SetupSource& setup, const batch::CalcSpec& calculator);

// Runs the figures, totals or PDF mode of `options` on its input and gives the exit status.
int runMode(const Options& options, const Usage& usage);

} // namespace quorvel::cli
