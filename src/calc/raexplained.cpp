/*
 * Writes two formula lines of a package result as text, multiplying each per-period amount by the
 * periods in a year before formatting it.
 */
#include "calc/raexplained.h"

#include "calc/rounding.h"

#include <cmath>

namespace quorvel {

std::string raExplainedLineA(const PackageResult& result, PackagePeriod period) {
    const int p = periodsPerYear(period);
    const double annualPension = p * result.pension;
    const double annualLimitA = p * result.raLimitA;
    // The sign goes before the R, so the amount is formatted without it: an annual limit of -500
    // ends the line "= - R500.00".
    return "ie: R 3 500 - R" + formatAmount(annualPension) + (annualLimitA >= 0 ? " = R" : " = - R") +
           formatAmount(std::fabs(annualLimitA));
}

std::string raExplainedLineC(const PackageResult& result, PackagePeriod period) {
    const int p = periodsPerYear(period);
    return "ie: R " + formatAmount(p * result.raBaseC) + " X 15% = R" + formatAmount(p * result.raLimitC);
}

} // namespace quorvel
