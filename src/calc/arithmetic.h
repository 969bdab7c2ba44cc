#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// Works a line of a working again from the figures it states, as a clerk with a pocket calculator
// would: figures with digits grouped by single spaces, + − × ÷ with the usual precedence, brackets,
// "n %", and the detail's functions max, min, floor, trunc2 (cut to two decimals) and round1 (one
// decimal, a half to even). Nothing for text it cannot read.
std::optional<double> workedAgain(std::string_view formula);

} // namespace quorvel
