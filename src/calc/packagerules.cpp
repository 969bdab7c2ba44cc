/*
 * Works out the separate steps of a salary package: taxable benefits, the medical cap, R/A limits,
 * tax, UIF, skills levy and the closing totals. The steps keep no state between calls; a caller
 * passes the result of one to the next, such as the cap to medicalShareFor or the UIF ceiling to
 * uifSharesFor. Amounts and the number of periods are bounded before the arithmetic, and a trace,
 * when given, records the working without changing the figures. completeFromShown comes last,
 * because it adds up result fields that the earlier steps must have filled.
 */
#include "calc/packagerules.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"
#include "calc/setupvalues.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// What a result field shows for the figure, bounded first so that a sum of them stays finite.
double shown(double value) {
    return shownAmount(boundedInput(value));
}

// A monthly figure brought to one of p periods a year, as the rules do it (× 12 ÷ p): nothing to write
// for a month, " × 12" for a year.
std::string monthlyToPeriod(int p) {
    // Any other count keeps both steps, so p = 4 reads " × 12 ÷ 4".
    return p == 12 ? std::string() : " × 12" + (p == 1 ? std::string() : " ÷ " + fig(p));
}

// The cap as a clerk works it: the members and beneficiaries there are, for the period.
void workMedicalCap(RuleTrace trace, int principalMembers, int additionalBeneficiaries, int p, double cap) {
    // The wording and the sum grow side by side, and a count of 0 adds to neither, so the line
    // never mentions people who were not entered. The cap itself comes from medicalCapFor and is
    // not worked out again here.
    std::string who;
    SumText sum;
    if (principalMembers != 0) {
        who = fig(medicalCapPerPrincipal) + " a month for each of " +
              counted(principalMembers, "principal member", "principal members");
        sum.plusText(medicalCapPerPrincipal * principalMembers,
                     fig(medicalCapPerPrincipal) + " × " + fig(principalMembers));
    }
    if (additionalBeneficiaries != 0) {
        who += (who.empty() ? "" : ", ") + fig(medicalCapPerBeneficiary) + " a month for each of " +
               counted(additionalBeneficiaries, "further beneficiary", "further beneficiaries");
        sum.plusText(medicalCapPerBeneficiary * additionalBeneficiaries,
                     fig(medicalCapPerBeneficiary) + " × " + fig(additionalBeneficiaries));
    }
    if (sum.terms() == 0) {
        trace.work("Tax-free medical cap: no principal member or beneficiary entered", {}, cap);
        return;
    }
    const std::string scaling = monthlyToPeriod(p);
    // Brackets are needed only when two products are added and then scaled. Two members and three
    // beneficiaries for a year give "(… × 2 + … × 3) × 12"; for a month there is no scaling, and
    // with one kind of person there is no sum to hold together.
    const std::string formula =
        scaling.empty() || sum.terms() == 1 ? sum.str() + scaling : "(" + sum.str() + ")" + scaling;
    trace.work("Tax-free medical cap for the " + periodName(p) + ": " + who, formula, cap);
}

} // namespace

// Fills tax in each mode; the mode decides only which lines reach the caller's trace. In a check,
// the table writes to a local trace whose working lines are then copied over by label, formula and
// value, while its detail goes out of scope with it.
void RuleTrace::annualTax(TaxState& tax) const {
    if (m_mode != Mode::Check) {
        CalcAnnualTax(tax, m_trace);
        return;
    }
    // The table records its detail as well; a check keeps only its working line.
    Trace table(m_trace->language());
    CalcAnnualTax(tax, &table);
    for (const TraceStep& line : table.workingLines()) {
        m_trace->work(line.label, line.formula, line.value);
    }
}

std::string periodName(int p) {
    return p == 1 ? "year" : p == 12 ? "month" : "period";
}

// Returns true only when the count was lowered, so a caller can tell whether the entry was
// changed. Counts at or below the maximum, negative ones included, stay as they are.
bool capPrincipalMembers(PackageInput& input) {
    if (input.principalMembers <= maxPrincipalMembers) {
        return false;
    }
    input.principalMembers = maxPrincipalMembers;
    return true;
}

// Bounds the amounts in place and leaves the age and the member counts alone. Each expense row is
// bounded by itself, which does not bound their total; grossSalaryFromShown therefore bounds that
// sum again.
void boundPackageInput(PackageInput& in) {
    boundInputs(in.netRequired, in.packageAmount, in.carValue, in.carCost, in.travelAllowance, in.travelAllowanceCC,
                in.medicalAidOwn, in.employerMedical, in.otherFringeBenefits, in.otherFringeBenefitsCC, in.raRequested,
                in.medicalDeductions);
    for (OtherExpense& row : in.otherExpenses) {
        boundInputs(row.amount, row.costToCompany);
    }
}

// Works on its own copy, so the caller's setup stays as entered. The loop goes through pointers in
// order to write back into that copy. NaN is tested first because every comparison with it is
// false, so std::clamp would not bring it into range; it becomes 0, as a negative percentage does.
PackageSetup boundedSetup(PackageSetup s) {
    for (double* percentage : {&s.pensionCont, &s.employerPenCont, &s.employeeUIF, &s.employerUIF, &s.skillLevy,
                               &s.provCont, &s.employerProvCont}) {
        *percentage = std::isnan(*percentage) ? 0.0 : std::clamp(*percentage, 0.0, largestSetupPercentage);
    }
    s.uifLimit = std::isnan(s.uifLimit) ? 0.0 : std::clamp(s.uifLimit, 0.0, largestUifLimit);
    return s;
}

// One positive contribution is enough, whether the employee or the employer pays it. The setup is
// read as given, without boundedSetup, but a negative or NaN percentage fails the test just as 0
// does.
bool retirementFunded(const PackageSetup& setup) {
    return setup.pensionCont > 0 || setup.employerPenCont > 0 || setup.provCont > 0 || setup.employerProvCont > 0;
}

// The rate is monthly, so it is taken to a year and then divided by the periods. A car of 100 000
// gives 2 500 for p = 12 and 30 000 for p = 1.
double carBenefitFor(double carValue, int p, RuleTrace trace) {
    carValue = boundedInput(carValue);
    p = boundedPeriods(p);
    const double benefit = carValue * 0.025 * 12 / p;
    if (trace) {
        traceCold([=] {
            if (Trace* detail = trace.detail()) {
                detail->add("Car benefit: 2.5 % of the car's value a month, for the period",
                            fig(carValue) + " × 0.025 × 12 ÷ " + fig(p), benefit);
            }
            // The detail above is recorded even for a value of 0, while the working line appears
            // only when there is a car value to work with.
            if (carValue != 0) {
                trace.workExactly(
                    "Car benefit for the " + periodName(p) + ": 2.5 % of the car's value a month",
                    [&](FigureText write) { return write(carValue) + " × 2.5 %" + monthlyToPeriod(p); }, benefit);
            }
        });
    }
    return benefit;
}

// The allowance is already an amount for the period, so no period count is needed: 5 000 gives 3
// 000 in a month and in a year alike.
double taxableTravelFor(double travelAllowance, RuleTrace trace) {
    travelAllowance = boundedInput(travelAllowance);
    const double taxable = 0.6 * travelAllowance;
    if (trace) {
        traceCold([=] {
            if (Trace* detail = trace.detail()) {
                detail->add("Taxable travel allowance: 60 %", "0.6 × " + fig(travelAllowance), taxable);
            }
            if (travelAllowance != 0) {
                trace.workExactly(
                    "Taxable travel allowance: 60 %",
                    [&](FigureText write) { return write(travelAllowance) + " × 60 %"; }, taxable);
            }
        });
    }
    return taxable;
}

// The Setup limit is monthly, while the UIF base it is compared with is for the period. A limit of
// 10 000, for instance, stays 10 000 for p = 12 and becomes 120 000 for p = 1. Call this with the
// same p as the other steps, or the base and the ceiling will not be comparable.
double uifCeilingFor(const PackageSetup& givenSetup, int p, Trace* trace) {
    const PackageSetup setup = boundedSetup(givenSetup);
    p = boundedPeriods(p);
    const double ceiling = setup.uifLimit * 12 / p;
    if (trace) {
        traceCold([=] {
            trace->add("UIF ceiling for the " + periodName(p) + ", from the monthly limit",
                       fig(setup.uifLimit) + " × 12 ÷ " + fig(p), ceiling);
        });
    }
    return ceiling;
}

// Only p is bounded here; the counts are used as they come, so capPrincipalMembers has to run
// earlier if its maximum is to apply. The result is for the period, ready to be compared with the
// employer's contribution in medicalShareFor.
double medicalCapFor(std::int16_t principalMembers, std::int16_t additionalBeneficiaries, int p, RuleTrace trace) {
    p = boundedPeriods(p);
    const double cap =
        (medicalCapPerPrincipal * principalMembers + medicalCapPerBeneficiary * additionalBeneficiaries) * 12 / p;
    if (trace) {
        traceCold([=] {
            workMedicalCap(trace, principalMembers, additionalBeneficiaries, p, cap);
            Trace* detail = trace.detail();
            if (!detail) {
                return;
            }
            detail->add("Tax-free medical cap: " + fig(medicalCapPerPrincipal) + " a month for each of " +
                            fig(principalMembers) + " principal members, " + fig(medicalCapPerBeneficiary) +
                            " for each of " + fig(additionalBeneficiaries) + " further ones",
                        "(" + fig(medicalCapPerPrincipal) + " × " + fig(principalMembers) + " + " +
                            fig(medicalCapPerBeneficiary) + " × " + fig(additionalBeneficiaries) + ") × 12 ÷ " + fig(p),
                        cap);
        });
    }
    return cap;
}

// Splits the employer's contribution at the cap. With a cap of 1 000, a contribution of 1 500
// gives a benefit of 500 and 1 000 tax-free, while 800 gives no benefit and 800 tax-free. A
// contribution equal to the cap takes the first branch with a benefit of 0. A contribution of 0 or
// less that is below the cap enters neither branch and keeps the default share.
MedicalShare medicalShareFor(double employerMedical, double medicalCap, RuleTrace trace) {
    boundInputs(employerMedical, medicalCap);
    MedicalShare share;
    if (employerMedical >= medicalCap) {
        share = {employerMedical - medicalCap, medicalCap};
    } else if (employerMedical > 0) {
        share = {0.0, employerMedical};
    }
    if (trace) {
        traceCold([=] {
            const bool above = employerMedical >= medicalCap;
            // With no employer contribution there is nothing for a clerk to work, so neither line
            // is written; the detail below is still recorded.
            if (employerMedical != 0 && above) {
                trace.work(medicalCap != 0 ? "Medical benefit: the employer's medical aid above the cap is taxable"
                                           : "Medical benefit: with no tax-free cap, the employer's medical aid is "
                                             "taxable",
                           SumText().plus(employerMedical).minus(medicalCap).str(), share.benefit);
            } else if (employerMedical != 0) {
                trace.workNote("The employer's medical aid is within the tax-free cap: no medical benefit");
            }
            Trace* detail = trace.detail();
            if (!detail) {
                return;
            }
            detail->add(above ? "Medical benefit: the employer's medical aid above the cap is taxable"
                              : "Medical benefit: the employer's medical aid is within the cap",
                        above ? fig(employerMedical) + " − " + fig(medicalCap) : "0", share.benefit, "medicalBenefit");
            detail->add(above ? "Tax-free medical: the cap" : "Tax-free medical: the employer's medical aid",
                        fig(share.taxFree), share.taxFree, "taxFreeMedical");
        });
    }
    return share;
}

// Works out all three limits for the period and keeps the largest. With p = 12, a pension of 100
// and a base of 10 000, A is (3 500 − 1 200) ÷ 12 = 191.67, B is 145.83 and C is 1 500, so C
// applies. A falls below 0 once the pension passes 3 500 a year, but B does not depend on any
// amount and so keeps the maximum above 0.
RaLimits raLimitsFor(double pension, double baseC, int p, Trace* trace) {
    boundInputs(pension, baseC);
    p = boundedPeriods(p);
    RaLimits limits;
    // The period count and the pension travel with the limits so that workRaAllowed can later
    // write out the same arithmetic with the bounded values.
    limits.p = p;
    limits.pension = pension;
    limits.limitA = (3500 - p * pension) / p;
    limits.limitB = 1750.0 / p;
    limits.baseC = baseC;
    limits.limitC = 0.15 * baseC;
    limits.max = std::max({limits.limitA, limits.limitB, limits.limitC});
    if (trace) {
        traceCold([=] {
            trace->add("R/A limit A: 3 500 a year less the pension contributions",
                       "(3 500 − " + fig(p) + " × " + fig(pension) + ") ÷ " + fig(p), limits.limitA, "raLimitA");
            trace->add("R/A limit B: 1 750 a year", "1 750 ÷ " + fig(p), limits.limitB);
            trace->add("R/A limit C: 15 % of its base", "0.15 × " + fig(baseC), limits.limitC, "raLimitC");
            // The exact comparison works because max is a copy of one of the three. On a tie the
            // earlier letter wins, and workRaAllowed picks its letter in the same order, so both
            // records name the same limit.
            const char* which = limits.max == limits.limitA ? "A" : limits.max == limits.limitB ? "B" : "C";
            trace->add(std::string("The largest R/A limit applies: ") + which,
                       "max(" + fig(limits.limitA) + ", " + fig(limits.limitB) + ", " + fig(limits.limitC) + ")",
                       limits.max);
        });
    }
    return limits;
}

// Without a directive the request is cut to the largest limit: 2 000 against a limit of 1 500
// allows 1 500. With a directive raMax has no effect and the full 2 000 is allowed.
double raAllowedFor(double raRequest, RaDirective directive, double raMax, Trace* trace) {
    boundInputs(raRequest, raMax);
    const double allowed = directive == RaDirective::Yes ? raRequest : std::min(raRequest, raMax);
    if (trace) {
        traceCold([=] {
            if (directive == RaDirective::Yes) {
                trace->add("R/A allowed: a tax directive covers the request in full", fig(raRequest), allowed,
                           "raAllowed");
            } else {
                trace->add("R/A allowed: the request up to the largest limit",
                           "min(" + fig(raRequest) + ", " + fig(raMax) + ")", allowed, "raAllowed");
            }
        });
    }
    return allowed;
}

// Only writes the working; the allowed amount comes from raAllowedFor and the limits from
// raLimitsFor, and they must belong to the same request. The names in baseC have to describe the
// amount that limit C was taken from, because the line pairs them with limits.limitC.
void workRaAllowed(RuleTrace trace, double raRequest, RaDirective directive, const RaLimits& limits,
                   const NamedTerms& baseC, double allowed) {
    if (!trace || raRequest == 0) {
        return;
    }
    if (directive == RaDirective::Yes) {
        trace.work("R/A allowed: a tax directive covers the request in full", {}, allowed, "raAllowed");
        return;
    }
    const int p = limits.p;
    const std::string period = periodName(p);
    // The first character of this text also decides below which limit is written when the request
    // is within the limits.
    const char* largest = limits.max == limits.limitA ? "A" : limits.max == limits.limitB ? "B" : "C";
    // A request within the largest limit needs only that limit; one above it, all three to show which is largest.
    const bool capped = raRequest > limits.max;
    if (capped || *largest == 'A') {
        trace.workExactly(
            limits.pension != 0 ? "R/A limit A for the " + period + ": 3 500 a year less the pension"
                                : "R/A limit A for the " + period + ": 3 500 a year",
            [&](FigureText write) {
                SumText year(write);
                // The sign travels in the value and the text holds the size without it, so the
                // minus is not written twice. A pension of 100 a month makes the year 3 500 less
                // 100 × 12.
                year.plus(3500).plusText(-limits.pension * p,
                                         write(std::fabs(limits.pension)) + (p == 1 ? std::string() : " × " + fig(p)));
                if (p == 1) {
                    return year.str();
                }
                // The division applies to the whole year's figure, so a sum of more than one term
                // needs brackets before it.
                return (year.terms() > 1 ? "(" + year.str() + ")" : year.str()) + " ÷ " + fig(p);
            },
            limits.limitA, "raLimitA");
    }
    if (capped || *largest == 'B') {
        trace.work("R/A limit B for the " + period + ": 1 750 a year", p == 1 ? std::string() : "1 750 ÷ " + fig(p),
                   limits.limitB);
    }
    if (capped || *largest == 'C') {
        // With no terms there are no names or figures to put into the label and formula, so a
        // fixed sentence stands in for them.
        if (baseC.terms() == 0) {
            trace.work("R/A limit C: 15 % of no income outside the retirement funds", {}, limits.limitC, "raLimitC");
        } else {
            trace.workExactly(
                "R/A limit C, 15 %: " + baseC.names(),
                [&](FigureText write) { return baseC.bracketed(write) + " × 15 %"; }, limits.limitC, "raLimitC");
        }
    }
    trace.work(capped ? std::string("R/A allowed: the largest limit, ") + largest + ", as the request of " +
                            money(raRequest) + " is above it"
                      : std::string("R/A allowed: the request, within the largest limit, ") + largest,
               {}, allowed, "raAllowed");
}

// Takes the period's income to a year, applies the yearly table and rebate, and brings the tax
// back to the period. If 10 000 a month becomes 120 000 and the table gives 24 000, a rebate of 6
// 000 leaves 18 000, or 1 500 a month. The rebate is a yearly amount, so it must come off before
// the division.
double periodTaxFor(TaxState& tax, double taxableIncome, double rebate, int age, int p, RuleTrace trace) {
    boundInputs(taxableIncome, rebate);
    p = boundedPeriods(p);
    const double annualTaxable = taxableIncome * p;
    // Must be set before the table runs, since the income reaches CalcAnnualTax only through tax.
    // Negative income enters the table as 0.
    tax.annualTaxable = annualTaxable < 0 ? 0.0 : annualTaxable;
    if (trace) {
        traceCold([=] {
            if (Trace* detail = trace.detail()) {
                detail->add("Taxable income for a year (never below 0)",
                            "max(" + fig(taxableIncome) + " × " + fig(p) + ", 0)", tax.annualTaxable);
            }
            if (annualTaxable < 0) {
                trace.work("Taxable income below 0: no tax from the table", {}, tax.annualTaxable);
            } else if (p != 1) {
                trace.workExactly(
                    "Taxable income for a year",
                    [&](FigureText write) { return write(taxableIncome) + " × " + fig(p); }, annualTaxable);
            }
        });
        // Not just tracing: this call runs the table, and tax.annualTax is read straight after it.
        // It stands between the two trace blocks so that the table's lines follow the yearly
        // income and precede the rebate.
        trace.annualTax(tax);
    } else {
        CalcAnnualTax(tax);
    }
    const double afterRebate = tax.annualTax - rebate;
    // A rebate larger than the tax gives 0 and not a refund: 4 000 of tax less a rebate of 6 000
    // ends as 0. afterRebate itself stays negative so that the trace below can tell this case
    // apart.
    const double periodTax = (afterRebate < 0 ? 0.0 : afterRebate) / p;
    if (trace) {
        traceCold([=] {
            if (Trace* detail = trace.detail()) {
                detail->add("Tax: the year's tax less the rebate (never below 0), for the period",
                            "max(" + fig(tax.annualTax) + " − " + fig(rebate) + ", 0) ÷ " + fig(p), periodTax, "tax");
            }
            // For a year the tax after the rebate is the tax deduction; for a month it is brought back to it.
            const bool theTax = p == 1 && afterRebate >= 0;
            if (afterRebate < 0) {
                // No negative tax on the way: the rebate is more than the table's tax.
                trace.work("Tax for a year, less " + rebateWords(Trace(), age) + ": the rebate of " + money(rebate) +
                               " is more than the tax of " + money(tax.annualTax) + ", so no tax for the " +
                               periodName(p),
                           {}, periodTax, "tax");
            } else if (tax.annualTax != 0) {
                // The "tax" field is attached here only when the year is the period. For a month
                // this line holds a yearly amount, and the field goes to the division line that
                // follows.
                trace.work("Tax for a year, less " + rebateWords(Trace(), age),
                           SumText().plus(tax.annualTax).minus(rebate).str(), afterRebate, theTax ? "tax" : "");
            }
            if (afterRebate >= 0 && p != 1) {
                trace.workExactly(
                    "Tax for the " + periodName(p),
                    [&](FigureText write) { return write(afterRebate) + " ÷ " + fig(p); }, periodTax, "tax");
            }
        });
    }
    return periodTax;
}

// For a setup as entered. A caller that already holds the result of boundedSetup can use
// uifSharesForBoundedSetup and spare the second pass.
UifShares uifSharesFor(double uifBase, double uifCeiling, const PackageSetup& setup, Trace* trace) {
    return uifSharesForBoundedSetup(uifBase, uifCeiling, boundedSetup(setup), trace);
}

// The percentages are used without another check, so the setup must have been through
// boundedSetup. Both shares are taken from the same levied amount: a base of 15 000 under a
// ceiling of 10 000, at 1 % each, gives 100 for the employee and 100 for the employer.
UifShares uifSharesForBoundedSetup(double uifBase, double uifCeiling, const PackageSetup& setup, Trace* trace) {
    boundInputs(uifBase, uifCeiling);
    const double levied = uifBase <= uifCeiling ? uifBase : uifCeiling;
    const UifShares shares{levied * setup.employeeUIF / 100, levied * setup.employerUIF / 100};
    if (trace) {
        traceCold([=] {
            trace->add("Amount UIF is levied on: the UIF base up to the ceiling",
                       "min(" + fig(uifBase) + ", " + fig(uifCeiling) + ")", levied);
            trace->add("UIF employee: " + percent(setup.employeeUIF),
                       fig(levied) + " × " + fig(setup.employeeUIF) + " ÷ 100", shares.employee, "uifEmployee");
            trace->add("UIF employer: " + percent(setup.employerUIF),
                       fig(levied) + " × " + fig(setup.employerUIF) + " ÷ 100", shares.employer, "uifEmployer");
        });
    }
    return shares;
}

double skillsLevyFor(double uifBase, double pension, double raAllowed, const PackageSetup& setup, Trace* trace) {
    return skillsLevyForBoundedSetup(uifBase, pension, raAllowed, boundedSetup(setup), trace);
}

// Expects a setup that boundedSetup has treated. The pension and the allowed R/A come off the base
// before the rate, so raAllowedFor must run first: 10 000 less 500 and 500, at 1 %, gives 90.
// Unlike UIF, the levy has no ceiling.
double skillsLevyForBoundedSetup(double uifBase, double pension, double raAllowed, const PackageSetup& setup,
                                 Trace* trace) {
    boundInputs(uifBase, pension, raAllowed);
    const double levy = (uifBase - (pension + raAllowed)) * setup.skillLevy / 100;
    if (trace) {
        traceCold([=] {
            trace->add("Skills levy: " + percent(setup.skillLevy) + " of the UIF base less pension and R/A allowed",
                       "(" + fig(uifBase) + " − (" + fig(pension) + " + " + fig(raAllowed) + ")) × " +
                           fig(setup.skillLevy) + " ÷ 100",
                       levy, "skillsLevy");
        });
    }
    return levy;
}

void workContribution(RuleTrace trace, const std::string& label, const std::string& field, const std::string& baseName,
                      double base, double percentage, double amount) {
    if (!trace || percentage == 0) {
        return;
    }
    // The employer's share takes the rate first; on a half cent that can round the other way from the
    // same arithmetic taken in the employee's order, and the line says why its figure differs.
    const double inOrder = base * percentage / 100;
    std::string why;
    // The formatted texts are compared, not the doubles, so the explanation appears only when the
    // difference can be seen in the printed figure and not for a stray last bit.
    if (formatAmount(amount) != formatAmount(inOrder)) {
        why = std::string("; with the rate taken first the product lies a hair ") +
              (amount < inOrder ? "below" : "above") + " the half cent, so it rounds " +
              (amount < inOrder ? "down" : "up") + " (" + money(amount) + ", not " + money(inOrder) + ")";
    }
    trace.workExactly(
        label + ", " + percent(percentage) + " of " + baseName + why,
        [&](FigureText write) { return write(base) + " × " + percent(percentage); }, amount, field);
}

// Returns the terms that later lines should use for the pay. One component, or none, is handed
// back under its own name without a line. Several are first added up in a line of their own, after
// which the single term "remuneration" stands for them, so later formulas need not repeat the sum.
NamedTerms workRemuneration(RuleTrace trace, const NamedTerms& pay, double remuneration, int p) {
    if (pay.terms() <= 1) {
        return pay;
    }
    trace.work("Remuneration for the " + periodName(p) + ": " + pay.names(), pay.formula(), remuneration);
    NamedTerms total;
    total.add(remuneration, "remuneration");
    return total;
}

// Writes the lines for shares already worked out by uifSharesFor. The base, ceiling and setup must
// be the ones used there, because the capped test is made again here to choose the wording.
void workUif(RuleTrace trace, const NamedTerms& pay, double uifBase, double uifCeiling, int p,
             const PackageSetup& setup, const UifShares& shares) {
    if (!trace) {
        return;
    }
    // Levied on the pay up to the ceiling, as uifSharesFor takes it.
    const bool capped = uifBase > uifCeiling;
    if (capped) {
        const std::string scaling = monthlyToPeriod(p);
        trace.workExactly(
            std::string("UIF: ") + (pay.names().starts_with("the ") ? "" : "the ") + pay.names() + " of R " +
                money(uifBase) + " is above the ceiling for a " + periodName(p) +
                (scaling.empty() ? "" : ", the monthly limit" + scaling) + ": levied on",
            [&](FigureText write) { return scaling.empty() ? std::string() : write(setup.uifLimit) + scaling; },
            uifCeiling);
    }
    const std::string onWhat = capped ? "the ceiling" : pay.names();
    // A sum of several pay terms is bracketed, as the percentage is written after it and has to
    // apply to all of them.
    const auto levied = [&](FigureText write) { return capped ? write(uifCeiling) : pay.bracketed(write); };
    const auto share = [&](const char* who, double percentage, double amount, const char* field) {
        if (percentage == 0) {
            return;
        }
        trace.workExactly(
            std::string("UIF ") + who + ", " + percent(percentage) + ": " + onWhat,
            [&](FigureText write) { return levied(write) + " × " + percent(percentage); }, amount, field);
    };
    share("employee", setup.employeeUIF, shares.employee, "uifEmployee");
    // A check leaves out the employer's share, as workSkillsLevy leaves out the levy; neither is a
    // deduction from the employee's pay.
    if (!trace.isCheck()) {
        share("employer", setup.employerUIF, shares.employer, "uifEmployer");
    }
}

// The base names the terms behind the levy, so it must already have the pension and the allowed
// R/A taken off, as in skillsLevyForBoundedSetup.
void workSkillsLevy(RuleTrace trace, const NamedTerms& base, const PackageSetup& setup, double levy) {
    if (!trace || trace.isCheck() || setup.skillLevy == 0) {
        return;
    }
    trace.workExactly(
        "Skills levy, " + percent(setup.skillLevy) + ": " + base.names(),
        [&](FigureText write) { return base.bracketed(write) + " × " + percent(setup.skillLevy); }, levy, "skillsLevy");
}

// Run this before any step that reads the medical deductions, as the totals add or subtract
// whatever is left in the input. It returns true only when an amount was actually dropped, which
// separates a changed entry from a field that was already 0.
bool clearMedicalDeductionsBelow65(PackageInput& input) {
    if (medicalCounts(input.age)) {
        return false;
    }
    const bool cleared = input.medicalDeductions != 0;
    input.medicalDeductions = 0.0;
    return cleared;
}

void workMedicalDeductionsCleared(RuleTrace trace) {
    trace.work("Medical deductions count only from age 65: taken as 0", {}, 0.0, "medicalDeductions");
}

// Each figure is rounded before it is added, so the total agrees with what a reader gets by adding
// the figures on the screen; a sum of unrounded values could differ in the last digit. The other
// expenses are summed first and only bounded. Pension, provident, UIF and tax must already be in
// the result.
double grossSalaryFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.netRequired) + shown(r.pension) + shown(in.medicalDeductions) + shown(r.uifEmployee) +
           shown(r.tax) + boundedInput(in.otherExpensesTotal()) + shown(r.provident) + shown(in.medicalAidOwn);
}

// The employer's medical aid comes off because the package amount includes it. Other expenses play
// no part here, unlike in the gross salary.
double takeHomeFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.packageAmount) - shown(in.medicalAidOwn) - shown(in.otherFringeBenefits) - shown(r.pension) -
           shown(r.provident) - shown(in.medicalDeductions) - shown(r.uifEmployee) - shown(r.tax) -
           shown(in.employerMedical);
}

// Reads r.grossSalary, so grossSalaryFromShown must have been stored in the result first.
double netToGrossTotalCostFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(r.grossSalary) + shown(in.employerMedical) + shown(r.employerPension) + shown(r.uifEmployer) +
           shown(r.skillsLevy) + shown(in.carCost) + shown(r.employerProvident);
}

// The employer's medical aid is not added, since it is already inside the package amount; adding
// it would count it twice.
double grossToNetTotalCostFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.packageAmount) + shown(r.employerPension) + shown(r.employerProvident) + shown(r.uifEmployer) +
           shown(r.skillsLevy) + shown(in.carCost);
}

// A car value of 200 000 with no cost entered gives a once-off cost of 200 000; with a cost of 3
// 000 there is none, and the 3 000 goes into the total instead. The refused flag must be set
// before this call, as a refused result shows no once-off cost. Both fields are overwritten each
// time.
void applyOnceOffRule(const PackageInput& input, PackageResult& result) {
    result.onceOffShown = !result.refused && input.carValue > 0 && input.carCost == 0;
    result.onceOffCost = result.onceOffShown ? boundedInput(input.carValue) : 0.0;
}

namespace {

std::string shownFigure(double value) {
    return fig(shownAmount(value));
}

// Spells out the sums of the four FromShown functions as text, with zero figures included. The
// values are taken from the result and not added again, so a term added to one of those functions
// must be added here and in workTotals too.
void traceTotals(Trace& trace, bool netToGross, const PackageInput& in, const PackageResult& r) {
    if (netToGross) {
        trace.add("Gross salary: the required net plus pension, medical deductions, UIF, tax, other expenses, "
                  "provident and own medical aid, as shown",
                  shownFigure(in.netRequired) + " + " + shownFigure(r.pension) + " + " +
                      shownFigure(in.medicalDeductions) + " + " + shownFigure(r.uifEmployee) + " + " +
                      shownFigure(r.tax) + " + " + fig(in.otherExpensesTotal()) + " + " + shownFigure(r.provident) +
                      " + " + shownFigure(in.medicalAidOwn),
                  r.grossSalary, "grossSalary");
    } else {
        trace.add("Take-home pay: the package less own medical aid, other fringe benefits, pension, provident, "
                  "medical deductions, UIF, tax and the employer's medical aid, as shown",
                  shownFigure(in.packageAmount) + " − " + shownFigure(in.medicalAidOwn) + " − " +
                      shownFigure(in.otherFringeBenefits) + " − " + shownFigure(r.pension) + " − " +
                      shownFigure(r.provident) + " − " + shownFigure(in.medicalDeductions) + " − " +
                      shownFigure(r.uifEmployee) + " − " + shownFigure(r.tax) + " − " + shownFigure(in.employerMedical),
                  r.takeHome, "takeHome");
    }
    if (r.onceOffShown) {
        trace.add("Once-off cost: a car with no cost to the company entered, outside the total", fig(in.carValue),
                  r.onceOffCost, "onceOffCost");
    } else {
        trace.add("Once-off cost: none, as no car without a cost to the company is entered", {}, r.onceOffCost,
                  "onceOffCost");
    }
    if (netToGross) {
        trace.add("Cost to company: gross salary, employer's medical aid, employer's pension, UIF employer, skills "
                  "levy, car cost and employer's provident, as shown",
                  shownFigure(r.grossSalary) + " + " + shownFigure(in.employerMedical) + " + " +
                      shownFigure(r.employerPension) + " + " + shownFigure(r.uifEmployer) + " + " +
                      shownFigure(r.skillsLevy) + " + " + shownFigure(in.carCost) + " + " +
                      shownFigure(r.employerProvident),
                  r.totalCost, "totalCost");
    } else {
        trace.add("Cost to company: the package, employer's pension and provident, UIF employer, skills levy and "
                  "car cost, as shown",
                  shownFigure(in.packageAmount) + " + " + shownFigure(r.employerPension) + " + " +
                      shownFigure(r.employerProvident) + " + " + shownFigure(r.uifEmployer) + " + " +
                      shownFigure(r.skillsLevy) + " + " + shownFigure(in.carCost),
                  r.totalCost, "totalCost");
    }
}

// The totals as a practitioner adds them up, from the figures as the window shows them.
void workTotals(Trace& trace, bool netToGross, const PackageInput& in, const PackageResult& r) {
    const auto sum = [&](const std::string& label, const NamedTerms& terms, double value, const char* field) {
        // The value is the stored total, not the sum of the terms, so the terms and signs listed
        // below must match the function that produced it.
        trace.workExactly(
            label + ": " + terms.names(), [&](FigureText write) { return terms.formula(write); }, value, field);
    };
    if (netToGross) {
        NamedTerms gross;
        gross.add(shown(in.netRequired), "the net required")
            .add(shown(r.pension), "pension")
            .add(shown(in.medicalDeductions), "medical deductions")
            .add(shown(r.uifEmployee), "UIF")
            .add(shown(r.tax), "tax")
            .add(boundedInput(in.otherExpensesTotal()), "other expenses")
            .add(shown(r.provident), "provident fund")
            .add(shown(in.medicalAidOwn), "own medical aid");
        sum("Gross salary", gross, r.grossSalary, "grossSalary");
    } else {
        NamedTerms takeHome;
        takeHome.add(shown(in.packageAmount), "the package")
            .less(shown(in.medicalAidOwn), "own medical aid")
            .less(shown(in.otherFringeBenefits), "other fringe benefits")
            .less(shown(r.pension), "pension")
            .less(shown(r.provident), "provident fund")
            .less(shown(in.medicalDeductions), "medical deductions")
            .less(shown(r.uifEmployee), "UIF")
            .less(shown(r.tax), "tax")
            .less(shown(in.employerMedical), "the employer's medical aid");
        sum("Take-home pay", takeHome, r.takeHome, "takeHome");
    }
    // A line appears only when there is a once-off cost; traceTotals, in contrast, also records
    // that there is none.
    if (r.onceOffShown) {
        trace.work("Once-off cost, outside the total: the car's value, as no cost to the company is entered", {},
                   r.onceOffCost, "onceOffCost");
    }
    NamedTerms cost;
    if (netToGross) {
        cost.add(shown(r.grossSalary), "gross salary").add(shown(in.employerMedical), "the employer's medical aid");
    } else {
        cost.add(shown(in.packageAmount), "the package");
    }
    // These employer costs are common to both families. The order differs from
    // netToGrossTotalCostFromShown, but the terms are the same.
    cost.add(shown(r.employerPension), "the employer's pension")
        .add(shown(r.employerProvident), "the employer's provident fund")
        .add(shown(r.uifEmployer), "UIF employer")
        .add(shown(r.skillsLevy), "skills levy")
        .add(shown(in.carCost), "car cost");
    sum("Cost to company", cost, r.totalCost, "totalCost");
}

} // namespace

// Fills the answer for the family, then the once-off cost, then the total. The order matters for
// net to gross, whose total starts from the gross salary just stored. Only one of grossSalary and
// takeHome is written; the other keeps the value it had.
void completeFromShown(PackageFamily family, const PackageInput& input, PackageResult& result, Trace* trace) {
    const bool netToGross = family == PackageFamily::NetToGross;
    if (netToGross) {
        result.grossSalary = grossSalaryFromShown(input, result);
    } else {
        result.takeHome = takeHomeFromShown(input, result);
    }
    applyOnceOffRule(input, result);
    result.totalCost =
        netToGross ? netToGrossTotalCostFromShown(input, result) : grossToNetTotalCostFromShown(input, result);
    if (trace) {
        // Capturing by value copies the whole input and result, so the trace has to come after the
        // last total is stored or it would describe old figures.
        traceCold([=] {
            traceTotals(*trace, netToGross, input, result);
            workTotals(*trace, netToGross, input, result);
        });
    }
}

// Builds a result for input that cannot be calculated. Tax, pension and the other worked figures
// keep their defaults, and the totals are then formed from those and the entered amounts. The R/A
// request is returned as the allowed amount, bounded but not limited.
PackageResult refusedResult(PackageFamily family, const PackageInput& input, PackageRefusal refusal,
                            const char* message) {
    PackageResult result;
    result.raAllowed = boundedInput(input.raRequested);
    // Has to be set before completeFromShown, because applyOnceOffRule reads it.
    result.refused = true;
    result.refusal = refusal;
    result.message = message;
    completeFromShown(family, input, result);
    return result;
}

void traceCommonStart(Trace* trace, PackagePeriod period, int age) {
    if (!trace) {
        return;
    }
    trace->note(period == PackagePeriod::Annual ? "Annual amounts: 1 period a year"
                                                : "Monthly amounts: 12 periods a year");
    // Depends on the age alone, so the note is written even if no medical deduction was entered.
    if (!medicalCounts(age)) {
        trace->note("Medical deductions count only from age 65: taken as 0; the medical benefit is taxed");
    }
}

} // namespace quorvel
