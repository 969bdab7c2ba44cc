/*
 * Works from a total package down to tax, UIF, skills levy and the completed result for one pay
 * period. Each step feeds later ones: the salary base gives the pension, the pension enters the
 * R/A limits, and pension and R/A allowed both reduce the taxable income, so the order is fixed.
 * The input is bounded in place, and the caller's tax state is handed to the tax step. A trace is
 * optional; its blocks describe the figures and do not change them.
 */
#include "calc/grossnet.h"

#include "calc/packagerules.h"

namespace quorvel {

namespace {

// A contribution of the salary base at a percentage of the setup; `baseName` is what the working calls the base.
double contribution(Trace* trace, const char* label, const char* field, double salaryBase, double percentage,
                    const char* baseName) {
    // The percentage is a whole-number style rate, not a fraction: 14 500 at 7.5 gives 1 087.50.
    // The amount is left unrounded here.
    const double amount = salaryBase * percentage / 100;
    if (trace) {
        traceCold([=] {
            trace->add(std::string(label) + ": " + percent(percentage) + " of the salary base",
                       fig(salaryBase) + " × " + fig(percentage) + " ÷ 100", amount, field);
            workContribution(trace, label, field, baseName, salaryBase, percentage, amount);
        });
    }
    return amount;
}

} // namespace

PackageResult calculateGrossToNet(PackageInput& in, const PackageSetup& givenSetup, PackagePeriod period, TaxState& tax,
                                  Trace* trace) {
    // The caller's input is changed in place, while the setup is bounded into a copy and
    // givenSetup stays as it was.
    boundPackageInput(in);
    const PackageSetup setup = boundedSetup(givenSetup);
    // This test comes after bounding, so it judges the bounded package. It returns before the tax
    // state is used, and the result is a refused one, for which costToCompanyParts lists no parts.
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
    // The clearing call must stay on the left of &&. It changes the input, so it has to run even
    // when there is no trace; put the other way round, the figures would depend on whether a trace
    // was asked for.
    if (clearMedicalDeductionsBelow65(in) && trace) {
        workMedicalDeductionsCleared(trace);
    }
    // The cap is worked only where the employer pays medical aid.
    const MedicalShare medical = medicalShareFor(in.employerMedical,
                                                 medicalCapFor(in.principalMembers, in.additionalBeneficiaries, p,
                                                               RuleTrace(trace).workingIf(in.employerMedical != 0)),
                                                 trace);

    PackageResult r;
    r.medicalBenefit = medical.benefit;
    r.taxFreeMedical = medical.taxFree;
    // What is left of the package once the parts that are not salary come off. A package of 20 000
    // with 3 000 travel allowance, 1 000 other fringe benefits and 1 500 employer's medical aid
    // leaves 14 500, on which all four fund contributions are worked.
    const double salaryBase = in.packageAmount - in.travelAllowance - in.otherFringeBenefits - in.employerMedical;
    // The working names the base only where a fund takes a share of it and it is not the package itself.
    const char* baseName = "the package";
    if (trace) {
        // Captured by reference because the block sets baseName, which the contribution calls
        // below pass on. Without a trace the name is never read.
        traceCold([&] {
            trace->add(
                "Salary base: the package less travel allowance, other fringe benefits and employer's medical aid",
                fig(in.packageAmount) + " − " + fig(in.travelAllowance) + " − " + fig(in.otherFringeBenefits) + " − " +
                    fig(in.employerMedical),
                salaryBase);
            NamedTerms salaryTerms;
            salaryTerms.add(in.packageAmount, "the package")
                .less(in.travelAllowance, "travel allowance")
                .less(in.otherFringeBenefits, "other fringe benefits")
                .less(in.employerMedical, "the employer's medical aid");
            if (salaryTerms.terms() > 1 && (setup.pensionCont != 0 || setup.employerPenCont != 0 ||
                                            setup.provCont != 0 || setup.employerProvCont != 0)) {
                trace->work("Salary base for the funds: " + salaryTerms.names(), salaryTerms.formula(), salaryBase);
                baseName = "the salary base";
            }
        });
    }
    // Of the four contributions, only the employee's pension is used again in the sums below, for
    // the R/A limits, taxable income and levy. The provident fund does not reduce the taxable
    // income.
    r.pension = contribution(trace, "Pension", "pension", salaryBase, setup.pensionCont, baseName);
    r.employerPension =
        contribution(trace, "Employer's pension", "employerPension", salaryBase, setup.employerPenCont, baseName);
    r.provident = contribution(trace, "Provident fund", "provident", salaryBase, setup.provCont, baseName);
    r.employerProvident = contribution(trace, "Employer's provident fund", "employerProvident", salaryBase,
                                       setup.employerProvCont, baseName);

    const bool funded = retirementFunded(setup);
    // A retirement fund narrows the base to the benefits and allowances. With car benefit 500,
    // travel 3 000, other fringe benefits 1 000 and medical benefit 200 it is 4 700; without a
    // fund it is the full package of 20 000.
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
    if (trace) {
        traceCold([&] {
            NamedTerms baseTerms;
            // The named terms follow the same choice as baseC above; change one and the other must
            // change with it, or the working explains a different base.
            if (funded) {
                baseTerms.add(carBenefit, "car benefit")
                    .add(in.travelAllowance, "travel allowance")
                    .add(in.otherFringeBenefits, "other fringe benefits")
                    .add(r.medicalBenefit, "medical benefit");
            } else {
                baseTerms.add(in.packageAmount, "the package");
            }
            workRaAllowed(trace, in.raRequested, in.raDirective, limits, baseTerms, r.raAllowed);
        });
    }

    const bool medicalCountsForAge = medicalCounts(in.age);
    const double taxableTravel = taxableTravelFor(in.travelAllowance, trace);
    // The travel allowance comes out whole and only its taxable part goes back; other fringe
    // benefits stay in, being part of the package. With 20 000 − 3 000 − 1 500, plus say 1 500
    // taxable travel and 500 car benefit, less 1 000 pension and 500 R/A, it is 16 000.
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
    // Kept for the trace, which shows the step from this figure to the next.
    const double beforeMedical = taxableIncome;
    // One or the other applies, never both. From 16 000, deductions of 400 give 15 600 where they
    // count for the age; otherwise a medical benefit of 200 gives 16 200.
    taxableIncome = medicalCountsForAge ? taxableIncome - in.medicalDeductions : taxableIncome + r.medicalBenefit;
    // What the package pays before deductions, the base of UIF; worked here so the taxable income can
    // be written as it less the deductions. Its detail stays with UIF.
    const double uifBaseWithoutBenefit =
        in.packageAmount - in.travelAllowance - in.employerMedical + taxableTravel + carBenefit;
    // Pension, R/A and medical deductions are not taken off here. The figures above give 17 500,
    // or 17 700 where the medical benefit is added, under the same age test as the taxable income.
    const double uifBase = medicalCountsForAge ? uifBaseWithoutBenefit : uifBaseWithoutBenefit + r.medicalBenefit;
    // Declared outside the block because the UIF and levy working further down reads it again. It
    // stays empty without a trace.
    NamedTerms pay;
    if (trace) {
        traceCold([&] {
            trace->add(medicalCountsForAge ? "Taxable income less the medical deductions (from age 65)"
                                           : "Taxable income plus the medical benefit (below age 65)",
                       fig(beforeMedical) +
                           (medicalCountsForAge ? " − " + fig(in.medicalDeductions) : " + " + fig(r.medicalBenefit)),
                       taxableIncome);
            NamedTerms parts;
            parts.add(in.packageAmount, "the package")
                .less(in.travelAllowance, "travel allowance")
                .add(taxableTravel, "taxable travel")
                .add(carBenefit, "car benefit")
                .less(in.employerMedical, "the employer's medical aid");
            if (!medicalCountsForAge) {
                parts.add(r.medicalBenefit, "medical benefit");
            }
            pay = workRemuneration(trace, parts, uifBase, p);
            // A copy, so that pay keeps the terms before deductions for the later UIF and levy
            // lines.
            NamedTerms taxable = pay;
            // The medical deductions are listed at any age, so the formula matches taxableIncome
            // only because they were cleared earlier for ages where they do not count.
            taxable.less(r.pension, "pension")
                .less(r.raAllowed, "R/A")
                .less(in.medicalDeductions, "medical deductions");
            if (taxable.terms() > 1) {
                trace->work("Taxable income for the " + periodName(p) + ": " + taxable.names(), taxable.formula(),
                            taxableIncome);
            }
        });
    }
    // Tax is worked only now, since the medical step above still changes the taxable income.
    r.tax = periodTaxFor(tax, taxableIncome, rebate, in.age, p, trace);

    if (trace) {
        traceCold([=] {
            trace->add(
                "UIF base: the package less travel allowance and employer's medical aid, plus taxable travel and "
                "car benefit",
                fig(in.packageAmount) + " − " + fig(in.travelAllowance) + " − " + fig(in.employerMedical) + " + " +
                    fig(taxableTravel) + " + " + fig(carBenefit),
                uifBaseWithoutBenefit);
            if (!medicalCountsForAge) {
                trace->add("UIF base plus the medical benefit (below age 65)",
                           fig(uifBaseWithoutBenefit) + " + " + fig(r.medicalBenefit), uifBase);
            }
        });
    }
    const double uifCeiling = uifCeilingFor(setup, p, trace);
    const UifShares uif = uifSharesFor(uifBase, uifCeiling, setup, trace);
    r.uifEmployee = uif.employee;
    r.uifEmployer = uif.employer;
    // The levy starts from the same base as UIF but takes pension and R/A off: 17 700 − 1 000 −
    // 500 = 16 200 in the example.
    r.skillsLevy = skillsLevyFor(uifBase, r.pension, r.raAllowed, setup, trace);
    if (trace) {
        traceCold([&] {
            workUif(trace, pay, uifBase, uifCeiling, p, setup, uif);
            NamedTerms levyBase = pay;
            // These terms mirror the arguments given to skillsLevyFor, so the working and the
            // figure have to be changed together.
            levyBase.less(r.pension, "pension").less(r.raAllowed, "R/A");
            workSkillsLevy(trace, levyBase, setup, r.skillsLevy);
        });
    }

    // This comes last because it completes r from the input and the fields set above; a field set
    // after it would come too late to be counted.
    completeFromShown(PackageFamily::GrossToNet, in, r, trace);
    return r;
}

} // namespace quorvel
