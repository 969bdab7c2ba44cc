#pragma once

#include "calc/package.h"
#include "calc/setupvalues.h"
#include "calc/taxtable.h"
#include "calc/trace.h"

namespace quorvel {

// What a total package yields, in one pass. Below 65 the held medical deductions are set to 0. First
// bounds the input's amounts in place and the setup's values as boundedInput (calc/inputlimits.h) says.
PackageResult calculateGrossToNet(PackageInput& input, const PackageSetup& setup, PackagePeriod period, TaxState& tax,
                                  Trace* trace = nullptr);

} // namespace quorvel
