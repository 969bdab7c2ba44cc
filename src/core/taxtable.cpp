#include "core/taxtable.h"

#include "core/inputlimits.h"

#include <array>

namespace quorvel {
namespace {

struct Bracket {
    double lowerBound;
    double baseAmount;
    double rate;
};

// Above the first bound; the first bracket (18 % of the whole income) is handled apart.
constexpr std::array<Bracket, 5> upperBrackets{{
    {112500.0, 20250.0, 25.0},
    {180000.0, 37125.0, 30.0},
    {250000.0, 58125.0, 35.0},
    {350000.0, 93125.0, 38.0},
    {450000.0, 131125.0, 40.0},
}};

} // namespace

double annualTaxFromTable(double annualTaxable) {
    const double x = boundedInput(annualTaxable);
    if (x <= upperBrackets.front().lowerBound) {
        return x * 18.0 / 100.0;
    }
    // Each bound belongs to the lower bracket, so take the last lower bound strictly below x.
    const Bracket* bracket = &upperBrackets.front();
    for (const Bracket& candidate : upperBrackets) {
        if (x > candidate.lowerBound) {
            bracket = &candidate;
        }
    }
    return bracket->baseAmount + (x - bracket->lowerBound) * bracket->rate / 100.0;
}

double rebateForAge(int age) {
    return medicalCounts(age) ? primaryRebate + secondaryRebate : primaryRebate;
}

bool medicalCounts(int age) {
    return age >= secondaryRebateAge;
}

void CalcAnnualTax(TaxState& tax) {
    tax.annualTax = annualTaxFromTable(tax.annualTaxable);
    tax.annualTaxCopy = tax.annualTax;
}

} // namespace quorvel
