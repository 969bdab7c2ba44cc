#pragma once

#include "calc/package.h"

#include <string>
#include <vector>

namespace quorvel {

// One share of the total cost to company, as its field shows it.
struct CostPart {
    std::string caption;
    double amount = 0.0;
};

// Where the total cost to company goes: the same figures, added in the same order, as the total the
// window shows, so the parts sum to it. Parts that show as 0.00 are left out; a refused calculation
// has no parts.
std::vector<CostPart> costToCompanyParts(PackageFamily family, const PackageInput& input, const PackageResult& result);

// The part's share of the total in percent; 0 when the total is not above 0.
double sharePercent(double amount, double total);

} // namespace quorvel
