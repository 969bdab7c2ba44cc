#pragma once

#include "calc/package.h"

#include <string>

namespace quorvel {

// The two computed lines of the R/A explanation, always in annual figures.
std::string raExplainedLineA(const PackageResult& result, PackagePeriod period);
std::string raExplainedLineC(const PackageResult& result, PackagePeriod period);

} // namespace quorvel
