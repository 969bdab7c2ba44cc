#pragma once

#include "calc/setupvalues.h"

namespace quorvel::test {

// The settings the worked examples use: no pension or provident fund, UIF 1 % each, levy 1 %,
// UIF limit 10 000 a month.
inline constexpr PackageSetup exampleSetup{0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 10000.0};

} // namespace quorvel::test
