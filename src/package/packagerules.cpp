/*
 * Works out the figures of a salary package: benefits, ceilings, retirement limits, tax and levies
 * per pay period, then gross salary or take-home pay and total cost. The period rules bound p
 * before dividing by it. The FromShown functions add amounts as the result fields display them, so
 * a total agrees with the fields above it. completeFromShown comes last, since it reads the
 * pension, tax, UIF and levy figures already in the result, and a refused package passes through
 * it too.
 */
#include "package/packagerules.h"

#include "core/inputlimits.h"
#include "core/rounding.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// What the settings store accepts.
constexpr double largestSetupUifLimit = 999999.0;

// What a result field shows for the figure, bounded first so that a sum of them stays finite.
double shown(double value) {
    return shownAmount(boundedInput(value));
}

} // namespace

// Returns true only when the count was lowered, so the caller can tell that the input changed. A
// count equal to the maximum is left alone.
bool capPrincipalMembers(PackageInput& input) {
    if (input.principalMembers <= maxPrincipalMembers) {
        return false;
    }
    input.principalMembers = maxPrincipalMembers;
    return true;
}

void boundPackageInput(PackageInput& in) {
    boundInputs(in.netRequired, in.packageAmount, in.carValue, in.carCost, in.travelAllowance, in.travelAllowanceCC,
                in.medicalAidOwn, in.employerMedical, in.otherFringeBenefits, in.otherFringeBenefitsCC, in.raRequested,
                in.medicalDeductions);
    for (OtherExpense& row : in.otherExpenses) {
        boundInputs(row.amount, row.costToCompany);
    }
}

// Works on its own copy, so the caller's setup stays as it was.
PackageSetup boundedSetup(PackageSetup s) {
    // NaN is tested first because std::clamp would hand it back unchanged: its comparisons with
    // NaN are false.
    for (double* percentage : {&s.pensionCont, &s.employerPenCont, &s.employeeUIF, &s.employerUIF, &s.skillLevy,
                               &s.provCont, &s.employerProvCont}) {
        *percentage = std::isnan(*percentage) ? 0.0 : std::clamp(*percentage, 0.0, largestSetupPercentage);
    }
    s.uifLimit = std::isnan(s.uifLimit) ? 0.0 : std::clamp(s.uifLimit, 0.0, largestSetupUifLimit);
    return s;
}

bool retirementFunded(const PackageSetup& setup) {
    return setup.pensionCont > 0 || setup.employerPenCont > 0 || setup.provCont > 0 || setup.employerProvCont > 0;
}

// Takes 2.5% of the value a month, over twelve months, spread over p periods: 100000 gives 2500 at
// p = 12 and 576.92 at p = 52.
double carBenefitFor(double carValue, int p) {
    carValue = boundedInput(carValue);
    p = boundedPeriods(p);
    return carValue * 0.025 * 12 / p;
}

double taxableTravelFor(double travelAllowance) {
    travelAllowance = boundedInput(travelAllowance);
    return 0.6 * travelAllowance;
}

// The limit is a monthly one, so 12000 becomes 144000 a year and 2769.23 a period at p = 52.
double uifCeilingFor(const PackageSetup& setup, int p) {
    const double uifLimit = boundedSetup(setup).uifLimit;
    p = boundedPeriods(p);
    return uifLimit * 12 / p;
}

// Two principal members and one additional beneficiary give 1060 + 320 = 1380 at p = 12.
double medicalCapFor(std::int16_t principalMembers, std::int16_t additionalBeneficiaries, int p) {
    p = boundedPeriods(p);
    return (530.0 * principalMembers + 320.0 * additionalBeneficiaries) * 12 / p;
}

// Splits the contribution into the excess over the cap, then the part within it: 1500 against a
// cap of 1380 gives 120 and 1380, while 1000 gives 0 and 1000.
MedicalShare medicalShareFor(double employerMedical, double medicalCap) {
    boundInputs(employerMedical, medicalCap);
    if (employerMedical >= medicalCap) {
        return {employerMedical - medicalCap, medicalCap};
    }
    if (employerMedical > 0) {
        return {0.0, employerMedical};
    }
    return {};
}

RaLimits raLimitsFor(double pension, double baseC, int p) {
    boundInputs(pension, baseC);
    p = boundedPeriods(p);
    RaLimits limits;
    // The yearly 3500 less a year's pension, per period. It turns negative once pension passes
    // 3500 / p, but limitB keeps the maximum above zero. With p = 12, pension 100 and baseC 10000
    // the limits are 191.67, 145.83 and 1500, so max is 1500.
    limits.limitA = (3500 - p * pension) / p;
    limits.limitB = 1750.0 / p;
    limits.baseC = baseC;
    limits.limitC = 0.15 * baseC;
    limits.max = std::max({limits.limitA, limits.limitB, limits.limitC});
    return limits;
}

// A directive lifts the cap, and the whole bounded request is allowed.
double raAllowedFor(double raRequest, RaDirective directive, double raMax) {
    boundInputs(raRequest, raMax);
    return directive == RaDirective::Yes ? raRequest : std::min(raRequest, raMax);
}

double periodTaxFor(TaxState& tax, double taxableIncome, double rebate, int p) {
    boundInputs(taxableIncome, rebate);
    p = boundedPeriods(p);
    const double annualTaxable = taxableIncome * p;
    tax.annualTaxable = annualTaxable < 0 ? 0.0 : annualTaxable;
    CalcAnnualTax(tax);
    // The rebate is a yearly amount, so it comes off before the division by p: tax 30000 less
    // rebate 6000 at p = 12 leaves 2000 a period.
    const double afterRebate = tax.annualTax - rebate;
    return (afterRebate < 0 ? 0.0 : afterRebate) / p;
}

UifShares uifSharesFor(double uifBase, double uifCeiling, const PackageSetup& setup) {
    boundInputs(uifBase, uifCeiling);
    const PackageSetup bounded = boundedSetup(setup);
    const double employeeUIF = bounded.employeeUIF;
    const double employerUIF = bounded.employerUIF;
    // Both shares use the same capped base: 15000 against a ceiling of 12000 at 1% gives 120.
    const double levied = uifBase <= uifCeiling ? uifBase : uifCeiling;
    return {levied * employeeUIF / 100, levied * employerUIF / 100};
}

// No ceiling applies here, unlike UIF: 20000 less pension 1000 and annuity 500 at 1% gives 185.
double skillsLevyFor(double uifBase, double pension, double raAllowed, const PackageSetup& setup) {
    boundInputs(uifBase, pension, raAllowed);
    const double skillLevy = boundedSetup(setup).skillLevy;
    return (uifBase - (pension + raAllowed)) * skillLevy / 100;
}

void clearMedicalDeductionsBelow65(PackageInput& input) {
    if (!medicalCounts(input.age)) {
        input.medicalDeductions = 0.0;
    }
}

double grossSalaryFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.netRequired) + shown(r.pension) + shown(in.medicalDeductions) + shown(r.uifEmployee) +
           shown(r.tax) + boundedInput(in.otherExpensesTotal()) + shown(r.provident) + shown(in.medicalAidOwn);
}

// Employer medical comes off as well, because the package amount covers it;
// grossToNetTotalCostFromShown therefore doesn't add it again.
double takeHomeFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.packageAmount) - shown(in.medicalAidOwn) - shown(in.otherFringeBenefits) - shown(r.pension) -
           shown(r.provident) - shown(in.medicalDeductions) - shown(r.uifEmployee) - shown(r.tax) -
           shown(in.employerMedical);
}

// Reads r.grossSalary, so that must be set first.
double netToGrossTotalCostFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(r.grossSalary) + shown(in.employerMedical) + shown(r.employerPension) + shown(r.uifEmployer) +
           shown(r.skillsLevy) + shown(in.carCost) + shown(r.employerProvident);
}

double grossToNetTotalCostFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.packageAmount) + shown(r.employerPension) + shown(r.employerProvident) + shown(r.uifEmployer) +
           shown(r.skillsLevy) + shown(in.carCost);
}

void applyOnceOffRule(const PackageInput& input, PackageResult& result) {
    // A car with a value but no running cost counts as a once-off purchase. Its cost is reported
    // apart and isn't part of totalCost.
    result.onceOffShown = !result.refused && input.carValue > 0 && input.carCost == 0;
    result.onceOffCost = result.onceOffShown ? boundedInput(input.carValue) : 0.0;
}

void completeFromShown(PackageFamily family, const PackageInput& input, PackageResult& result) {
    const bool netToGross = family == PackageFamily::NetToGross;
    if (netToGross) {
        result.grossSalary = grossSalaryFromShown(input, result);
    } else {
        result.takeHome = takeHomeFromShown(input, result);
    }
    applyOnceOffRule(input, result);
    result.totalCost =
        netToGross ? netToGrossTotalCostFromShown(input, result) : grossToNetTotalCostFromShown(input, result);
}

PackageResult refusedResult(PackageFamily family, const PackageInput& input, PackageRefusal refusal,
                            const char* message) {
    PackageResult result;
    result.raAllowed = boundedInput(input.raRequested);
    // Must be set before completeFromShown, where applyOnceOffRule reads it to suppress the
    // once-off cost.
    result.refused = true;
    result.refusal = refusal;
    result.message = message;
    completeFromShown(family, input, result);
    return result;
}

} // namespace quorvel
