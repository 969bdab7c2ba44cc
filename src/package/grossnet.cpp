/*
 * Works from a gross package amount down to contributions, R/A limits, tax, UIF and skills levy in
 * a single pass, without a search. Later steps read earlier results: pension feeds the R/A limits,
 * and both feed taxable income. The tax state passed in is used for the period tax.
 */
#include "package/grossnet.h"

#include "package/packagerules.h"

namespace quorvel {

// Changes the caller's `in`: its figures are bounded, and below 65 its medical deductions are
// cleared.
PackageResult calculateGrossToNet(PackageInput& in, const PackageSetup& givenSetup, PackagePeriod period,
                                  TaxState& tax) {
    boundPackageInput(in);
    const PackageSetup setup = boundedSetup(givenSetup);
    if (in.packageAmount == 0) {
        return refusedResult(PackageFamily::GrossToNet, in, PackageRefusal::NothingToCalculate, "");
    }
    const int p = periodsPerYear(period);
    const double carBenefit = carBenefitFor(in.carValue, p);
    const double rebate = rebateForAge(in.age);
    clearMedicalDeductionsBelow65(in);
    const MedicalShare medical =
        medicalShareFor(in.employerMedical, medicalCapFor(in.principalMembers, in.additionalBeneficiaries, p));

    PackageResult r;
    r.medicalBenefit = medical.benefit;
    r.taxFreeMedical = medical.taxFree;
    // Contributions are taken on the cash part: a package of 20000 with 3000 travel, 500 fringe
    // benefits and 1500 employer medical gives 15000.
    const double salaryBase = in.packageAmount - in.travelAllowance - in.otherFringeBenefits - in.employerMedical;
    r.pension = salaryBase * setup.pensionCont / 100;
    r.employerPension = salaryBase * setup.employerPenCont / 100;
    r.provident = salaryBase * setup.provCont / 100;
    r.employerProvident = salaryBase * setup.employerProvCont / 100;

    const double baseC = retirementFunded(setup)
                             ? carBenefit + in.travelAllowance + in.otherFringeBenefits + r.medicalBenefit
                             : in.packageAmount;
    const RaLimits limits = raLimitsFor(r.pension, baseC, p);
    r.raLimitA = limits.limitA;
    r.raBaseC = limits.baseC;
    r.raLimitC = limits.limitC;
    r.raAllowed = raAllowedFor(in.raRequested, in.raDirective, limits.max);

    const bool medicalCountsForAge = medicalCounts(in.age);
    const double taxableTravel = taxableTravelFor(in.travelAllowance);
    // The travel allowance is swapped for its taxable part; other fringe benefits stay in through
    // the package amount.
    double taxableIncome = in.packageAmount - in.travelAllowance - in.employerMedical + taxableTravel + carBenefit -
                           r.pension - r.raAllowed;
    taxableIncome = medicalCountsForAge ? taxableIncome - in.medicalDeductions : taxableIncome + r.medicalBenefit;
    r.tax = periodTaxFor(tax, taxableIncome, rebate, p);

    // Pension and R/A are not taken off here; skillsLevyFor receives them separately.
    double uifBase = in.packageAmount - in.travelAllowance - in.employerMedical + taxableTravel + carBenefit;
    if (!medicalCountsForAge) {
        uifBase = uifBase + r.medicalBenefit;
    }
    const UifShares uif = uifSharesFor(uifBase, uifCeilingFor(setup, p), setup);
    r.uifEmployee = uif.employee;
    r.uifEmployer = uif.employer;
    r.skillsLevy = skillsLevyFor(uifBase, r.pension, r.raAllowed, setup);

    // Must come last, as it works on the figures set above.
    completeFromShown(PackageFamily::GrossToNet, in, r);
    return r;
}

} // namespace quorvel
