#include "calc/taxcurve.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"
#include "calc/taxtable.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr int evenSteps = 200;

TaxRatePoint pointAt(double income) {
    return {income, averageTaxRate(income), marginalTaxRate(income)};
}

// The first whole rand in (low, high] whose marginal rate is that of `high`; the rates differ at
// `low` and `high`, and the table's bounds are whole rands.
double stepBetween(double low, double high) {
    const double rate = marginalTaxRate(high);
    while (high - low > 1.0) {
        const double middle = floorWhole((low + high) / 2);
        if (middle <= low) {
            break;
        }
        (marginalTaxRate(middle) == rate ? high : low) = middle;
    }
    return high;
}

} // namespace

double averageTaxRate(double annualTaxable) {
    const double income = boundedInput(annualTaxable);
    if (income <= 0.0) {
        return marginalTaxRate(0.0);
    }
    return shownAmount(annualTaxFromTable(income) / income * 100.0);
}

double marginalTaxRate(double annualTaxable) {
    const double income = std::max(boundedInput(annualTaxable), 0.0);
    return shownAmount((annualTaxFromTable(income + 1.0) - annualTaxFromTable(income)) * 100.0);
}

std::vector<TaxRatePoint> taxRateCurve(double highest) {
    highest = std::max(boundedInput(highest), 1.0);
    std::vector<TaxRatePoint> points{pointAt(0.0)};
    for (int step = 1; step <= evenSteps; ++step) {
        const TaxRatePoint next = pointAt(highest * step / evenSteps);
        const TaxRatePoint& last = points.back();
        if (next.marginalRate != last.marginalRate) {
            // The last rand at the lower rate and the first above it.
            const double bound = stepBetween(last.income, next.income);
            points.push_back(pointAt(bound - 1.0));
            points.push_back(pointAt(bound));
        }
        // A bound can fall on an even step; it is in the curve once.
        if (next.income > points.back().income) {
            points.push_back(next);
        }
    }
    return points;
}

} // namespace quorvel
