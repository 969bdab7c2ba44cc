#include "package/packagerules.h"

#include "core/rounding.h"

#include <algorithm>

namespace quorvel {

bool capPrincipalMembers(PackageInput& input) {
    if (input.principalMembers <= maxPrincipalMembers) {
        return false;
    }
    input.principalMembers = maxPrincipalMembers;
    return true;
}

bool retirementFunded(const PackageSetup& setup) {
    return setup.pensionCont > 0 || setup.employerPenCont > 0 || setup.provCont > 0 || setup.employerProvCont > 0;
}

double carBenefitFor(double carValue, int p) {
    return carValue * 0.025 * 12 / p;
}

double taxableTravelFor(double travelAllowance) {
    return 0.6 * travelAllowance;
}

double uifCeilingFor(const PackageSetup& setup, int p) {
    return setup.uifLimit * 12 / p;
}

double medicalCapFor(std::int16_t principalMembers, std::int16_t additionalBeneficiaries, int p) {
    return (530.0 * principalMembers + 320.0 * additionalBeneficiaries) * 12 / p;
}

MedicalShare medicalShareFor(double employerMedical, double medicalCap) {
    if (employerMedical >= medicalCap) {
        return {employerMedical - medicalCap, medicalCap};
    }
    if (employerMedical > 0) {
        return {0.0, employerMedical};
    }
    return {};
}

RaLimits raLimitsFor(double pension, double baseC, int p) {
    RaLimits limits;
    limits.limitA = (3500 - p * pension) / p;
    limits.limitB = 1750.0 / p;
    limits.baseC = baseC;
    limits.limitC = 0.15 * baseC;
    limits.max = std::max({limits.limitA, limits.limitB, limits.limitC});
    return limits;
}

double raAllowedFor(double raRequest, RaDirective directive, double raMax) {
    return directive == RaDirective::Yes ? raRequest : std::min(raRequest, raMax);
}

double periodTaxFor(TaxState& tax, double taxableIncome, double rebate, int p) {
    const double annualTaxable = taxableIncome * p;
    tax.annualTaxable = annualTaxable < 0 ? 0.0 : annualTaxable;
    CalcAnnualTax(tax);
    const double afterRebate = tax.annualTax - rebate;
    return (afterRebate < 0 ? 0.0 : afterRebate) / p;
}

UifShares uifSharesFor(double uifBase, double uifCeiling, const PackageSetup& setup) {
    const double levied = uifBase <= uifCeiling ? uifBase : uifCeiling;
    return {levied * setup.employeeUIF / 100, levied * setup.employerUIF / 100};
}

double skillsLevyFor(double uifBase, double pension, double raAllowed, const PackageSetup& setup) {
    return (uifBase - (pension + raAllowed)) * setup.skillLevy / 100;
}

void clearMedicalDeductionsBelow65(PackageInput& input) {
    if (!medicalCounts(input.age)) {
        input.medicalDeductions = 0.0;
    }
}

double grossSalaryFromShown(const PackageInput& in, const PackageResult& r) {
    return shownAmount(in.netRequired) + shownAmount(r.pension) + shownAmount(in.medicalDeductions) +
           shownAmount(r.uifEmployee) + shownAmount(r.tax) + in.otherExpensesTotal() + shownAmount(r.provident) +
           shownAmount(in.medicalAidOwn);
}

double takeHomeFromShown(const PackageInput& in, const PackageResult& r) {
    return shownAmount(in.packageAmount) - shownAmount(in.medicalAidOwn) - shownAmount(in.otherFringeBenefits) -
           shownAmount(r.pension) - shownAmount(r.provident) - shownAmount(in.medicalDeductions) -
           shownAmount(r.uifEmployee) - shownAmount(r.tax) - shownAmount(in.employerMedical);
}

double netToGrossTotalCostFromShown(const PackageInput& in, const PackageResult& r) {
    return shownAmount(r.grossSalary) + shownAmount(in.employerMedical) + shownAmount(r.employerPension) +
           shownAmount(r.uifEmployer) + shownAmount(r.skillsLevy) + shownAmount(in.carCost) +
           shownAmount(r.employerProvident);
}

double grossToNetTotalCostFromShown(const PackageInput& in, const PackageResult& r) {
    return shownAmount(in.packageAmount) + shownAmount(r.employerPension) + shownAmount(r.employerProvident) +
           shownAmount(r.uifEmployer) + shownAmount(r.skillsLevy) + shownAmount(in.carCost);
}

void applyOnceOffRule(const PackageInput& input, PackageResult& result) {
    result.onceOffShown = !result.refused && input.carValue > 0 && input.carCost == 0;
    result.onceOffCost = result.onceOffShown ? input.carValue : 0.0;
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
    result.raAllowed = input.raRequested;
    result.refused = true;
    result.refusal = refusal;
    result.message = message;
    completeFromShown(family, input, result);
    return result;
}

} // namespace quorvel
