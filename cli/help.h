#pragma once

#include "batch/calcspec.h"

#include <string>
#include <vector>

namespace quorvel::cli {

// The program's help: how it is run, what it reads and writes, and the calculators it knows.
std::string helpText(const std::vector<batch::CalcSpec>& calculators);

// One calculator's inputs (name, default, values) and outputs (places as the window shows them).
std::string describeText(const batch::CalcSpec& calculator);

} // namespace quorvel::cli
