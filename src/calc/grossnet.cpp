#include "calc/grossnet.h"

#include "calc/packagerules.h"

namespace quorvel {

namespace {

// A contribution of the salary base at a percentage of the setup.
double contribution(Trace* trace, const char* label, const char* field, double salaryBase, double percentage) {
    const double amount = salaryBase * percentage / 100;
    if (trace) {
        traceCold([=] {
            trace->add(std::string(label) + ": " + percent(percentage) + " of the salary base",
                       fig(salaryBase) + " × " + fig(percentage) + " ÷ 100", amount, field);
        });
    }
    return amount;
}

} // namespace

PackageResult calculateGrossToNet(PackageInput& in, const PackageSetup& givenSetup, PackagePeriod period, TaxState& tax,
                                  Trace* trace) {
    boundPackageInput(in);
    const PackageSetup setup = boundedSetup(givenSetup);
    if (in.packageAmount == 0) {
        if (trace) {
            traceCold([=] { trace->note("Nothing to calculate: the total package is 0"); });
        }
        return refusedResult(PackageFamily::GrossToNet, in, PackageRefusal::NothingToCalculate, "");
    }
    traceCommonStart(trace, period, in.age);
    const int p = periodsPerYear(period);
    const double carBenefit = carBenefitFor(in.carValue, p, trace);
    const double rebate = rebateForAge(in.age, trace);
    clearMedicalDeductionsBelow65(in);
    const MedicalShare medical = medicalShareFor(
        in.employerMedical, medicalCapFor(in.principalMembers, in.additionalBeneficiaries, p, trace), trace);

    PackageResult r;
    r.medicalBenefit = medical.benefit;
    r.taxFreeMedical = medical.taxFree;
    const double salaryBase = in.packageAmount - in.travelAllowance - in.otherFringeBenefits - in.employerMedical;
    if (trace) {
        traceCold([=] {
            trace->add(
                "Salary base: the package less travel allowance, other fringe benefits and employer's medical aid",
                fig(in.packageAmount) + " − " + fig(in.travelAllowance) + " − " + fig(in.otherFringeBenefits) + " − " +
                    fig(in.employerMedical),
                salaryBase);
        });
    }
    r.pension = contribution(trace, "Pension", "pension", salaryBase, setup.pensionCont);
    r.employerPension = contribution(trace, "Employer's pension", "employerPension", salaryBase, setup.employerPenCont);
    r.provident = contribution(trace, "Provident fund", "provident", salaryBase, setup.provCont);
    r.employerProvident =
        contribution(trace, "Employer's provident fund", "employerProvident", salaryBase, setup.employerProvCont);

    const bool funded = retirementFunded(setup);
    const double baseC =
        funded ? carBenefit + in.travelAllowance + in.otherFringeBenefits + r.medicalBenefit : in.packageAmount;
    if (trace) {
        traceCold([=] {
            if (funded) {
                trace->add("R/A limit C base: a retirement fund is set up, so the car benefit, travel allowance, other "
                           "fringe benefits and medical benefit",
                           fig(carBenefit) + " + " + fig(in.travelAllowance) + " + " + fig(in.otherFringeBenefits) +
                               " + " + fig(r.medicalBenefit),
                           baseC, "raBaseC");
            } else {
                trace->add("R/A limit C base: no retirement fund, so the whole package", fig(in.packageAmount), baseC,
                           "raBaseC");
            }
        });
    }
    const RaLimits limits = raLimitsFor(r.pension, baseC, p, trace);
    r.raLimitA = limits.limitA;
    r.raBaseC = limits.baseC;
    r.raLimitC = limits.limitC;
    r.raAllowed = raAllowedFor(in.raRequested, in.raDirective, limits.max, trace);

    const bool medicalCountsForAge = medicalCounts(in.age);
    const double taxableTravel = taxableTravelFor(in.travelAllowance, trace);
    double taxableIncome = in.packageAmount - in.travelAllowance - in.employerMedical + taxableTravel + carBenefit -
                           r.pension - r.raAllowed;
    if (trace) {
        traceCold([=] {
            trace->add("Taxable income: the package less travel allowance and employer's medical aid, plus taxable "
                       "travel and car benefit, less pension and R/A allowed",
                       fig(in.packageAmount) + " − " + fig(in.travelAllowance) + " − " + fig(in.employerMedical) +
                           " + " + fig(taxableTravel) + " + " + fig(carBenefit) + " − " + fig(r.pension) + " − " +
                           fig(r.raAllowed),
                       taxableIncome);
        });
    }
    const double beforeMedical = taxableIncome;
    taxableIncome = medicalCountsForAge ? taxableIncome - in.medicalDeductions : taxableIncome + r.medicalBenefit;
    if (trace) {
        traceCold([=] {
            trace->add(medicalCountsForAge ? "Taxable income less the medical deductions (from age 65)"
                                           : "Taxable income plus the medical benefit (below age 65)",
                       fig(beforeMedical) +
                           (medicalCountsForAge ? " − " + fig(in.medicalDeductions) : " + " + fig(r.medicalBenefit)),
                       taxableIncome);
        });
    }
    r.tax = periodTaxFor(tax, taxableIncome, rebate, p, trace);

    double uifBase = in.packageAmount - in.travelAllowance - in.employerMedical + taxableTravel + carBenefit;
    if (trace) {
        traceCold([=] {
            trace->add(
                "UIF base: the package less travel allowance and employer's medical aid, plus taxable travel and "
                "car benefit",
                fig(in.packageAmount) + " − " + fig(in.travelAllowance) + " − " + fig(in.employerMedical) + " + " +
                    fig(taxableTravel) + " + " + fig(carBenefit),
                uifBase);
        });
    }
    if (!medicalCountsForAge) {
        const double withoutBenefit = uifBase;
        uifBase = uifBase + r.medicalBenefit;
        if (trace) {
            traceCold([=] {
                trace->add("UIF base plus the medical benefit (below age 65)",
                           fig(withoutBenefit) + " + " + fig(r.medicalBenefit), uifBase);
            });
        }
    }
    const UifShares uif = uifSharesFor(uifBase, uifCeilingFor(setup, p, trace), setup, trace);
    r.uifEmployee = uif.employee;
    r.uifEmployer = uif.employer;
    r.skillsLevy = skillsLevyFor(uifBase, r.pension, r.raAllowed, setup, trace);

    completeFromShown(PackageFamily::GrossToNet, in, r, trace);
    return r;
}

} // namespace quorvel
