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

} // namespace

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

PackageSetup boundedSetup(PackageSetup s) {
    for (double* percentage : {&s.pensionCont, &s.employerPenCont, &s.employeeUIF, &s.employerUIF, &s.skillLevy,
                               &s.provCont, &s.employerProvCont}) {
        *percentage = std::isnan(*percentage) ? 0.0 : std::clamp(*percentage, 0.0, largestSetupPercentage);
    }
    s.uifLimit = std::isnan(s.uifLimit) ? 0.0 : std::clamp(s.uifLimit, 0.0, largestUifLimit);
    return s;
}

bool retirementFunded(const PackageSetup& setup) {
    return setup.pensionCont > 0 || setup.employerPenCont > 0 || setup.provCont > 0 || setup.employerProvCont > 0;
}

double carBenefitFor(double carValue, int p, Trace* trace) {
    carValue = boundedInput(carValue);
    p = boundedPeriods(p);
    const double benefit = carValue * 0.025 * 12 / p;
    if (trace) {
        traceCold([=] {
            trace->add("Car benefit: 2.5 % of the car's value a month, for the period",
                       fig(carValue) + " × 0.025 × 12 ÷ " + fig(p), benefit);
        });
    }
    return benefit;
}

double taxableTravelFor(double travelAllowance, Trace* trace) {
    travelAllowance = boundedInput(travelAllowance);
    const double taxable = 0.6 * travelAllowance;
    if (trace) {
        traceCold([=] { trace->add("Taxable travel allowance: 60 %", "0.6 × " + fig(travelAllowance), taxable); });
    }
    return taxable;
}

double uifCeilingFor(const PackageSetup& givenSetup, int p, Trace* trace) {
    const PackageSetup setup = boundedSetup(givenSetup);
    p = boundedPeriods(p);
    const double ceiling = setup.uifLimit * 12 / p;
    if (trace) {
        traceCold([=] {
            trace->add("UIF ceiling for the period: the monthly limit", fig(setup.uifLimit) + " × 12 ÷ " + fig(p),
                       ceiling);
        });
    }
    return ceiling;
}

double medicalCapFor(std::int16_t principalMembers, std::int16_t additionalBeneficiaries, int p, Trace* trace) {
    p = boundedPeriods(p);
    const double cap = (530.0 * principalMembers + 320.0 * additionalBeneficiaries) * 12 / p;
    if (trace) {
        traceCold([=] {
            trace->add("Tax-free medical cap: 530 a month for each of " + fig(principalMembers) +
                           " principal members, 320 for each of " + fig(additionalBeneficiaries) + " further ones",
                       "(530 × " + fig(principalMembers) + " + 320 × " + fig(additionalBeneficiaries) + ") × 12 ÷ " +
                           fig(p),
                       cap);
        });
    }
    return cap;
}

MedicalShare medicalShareFor(double employerMedical, double medicalCap, Trace* trace) {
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
            trace->add(above ? "Medical benefit: the employer's medical aid above the cap is taxable"
                             : "Medical benefit: the employer's medical aid is within the cap",
                       above ? fig(employerMedical) + " − " + fig(medicalCap) : "0", share.benefit, "medicalBenefit");
            trace->add(above ? "Tax-free medical: the cap" : "Tax-free medical: the employer's medical aid",
                       fig(share.taxFree), share.taxFree, "taxFreeMedical");
        });
    }
    return share;
}

RaLimits raLimitsFor(double pension, double baseC, int p, Trace* trace) {
    boundInputs(pension, baseC);
    p = boundedPeriods(p);
    RaLimits limits;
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
            const char* which = limits.max == limits.limitA ? "A" : limits.max == limits.limitB ? "B" : "C";
            trace->add(std::string("The largest R/A limit applies: ") + which,
                       "max(" + fig(limits.limitA) + ", " + fig(limits.limitB) + ", " + fig(limits.limitC) + ")",
                       limits.max);
        });
    }
    return limits;
}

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

double periodTaxFor(TaxState& tax, double taxableIncome, double rebate, int p, Trace* trace) {
    boundInputs(taxableIncome, rebate);
    p = boundedPeriods(p);
    const double annualTaxable = taxableIncome * p;
    tax.annualTaxable = annualTaxable < 0 ? 0.0 : annualTaxable;
    if (trace) {
        traceCold([=] {
            trace->add("Taxable income for a year (never below 0)",
                       "max(" + fig(taxableIncome) + " × " + fig(p) + ", 0)", tax.annualTaxable);
        });
    }
    CalcAnnualTax(tax, trace);
    const double afterRebate = tax.annualTax - rebate;
    const double periodTax = (afterRebate < 0 ? 0.0 : afterRebate) / p;
    if (trace) {
        traceCold([=] {
            trace->add("Tax: the year's tax less the rebate (never below 0), for the period",
                       "max(" + fig(tax.annualTax) + " − " + fig(rebate) + ", 0) ÷ " + fig(p), periodTax, "tax");
        });
    }
    return periodTax;
}

UifShares uifSharesFor(double uifBase, double uifCeiling, const PackageSetup& setup, Trace* trace) {
    return uifSharesForBoundedSetup(uifBase, uifCeiling, boundedSetup(setup), trace);
}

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

void clearMedicalDeductionsBelow65(PackageInput& input) {
    if (!medicalCounts(input.age)) {
        input.medicalDeductions = 0.0;
    }
}

double grossSalaryFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.netRequired) + shown(r.pension) + shown(in.medicalDeductions) + shown(r.uifEmployee) +
           shown(r.tax) + boundedInput(in.otherExpensesTotal()) + shown(r.provident) + shown(in.medicalAidOwn);
}

double takeHomeFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.packageAmount) - shown(in.medicalAidOwn) - shown(in.otherFringeBenefits) - shown(r.pension) -
           shown(r.provident) - shown(in.medicalDeductions) - shown(r.uifEmployee) - shown(r.tax) -
           shown(in.employerMedical);
}

double netToGrossTotalCostFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(r.grossSalary) + shown(in.employerMedical) + shown(r.employerPension) + shown(r.uifEmployer) +
           shown(r.skillsLevy) + shown(in.carCost) + shown(r.employerProvident);
}

double grossToNetTotalCostFromShown(const PackageInput& in, const PackageResult& r) {
    return shown(in.packageAmount) + shown(r.employerPension) + shown(r.employerProvident) + shown(r.uifEmployer) +
           shown(r.skillsLevy) + shown(in.carCost);
}

void applyOnceOffRule(const PackageInput& input, PackageResult& result) {
    result.onceOffShown = !result.refused && input.carValue > 0 && input.carCost == 0;
    result.onceOffCost = result.onceOffShown ? boundedInput(input.carValue) : 0.0;
}

namespace {

std::string shownFigure(double value) {
    return fig(shownAmount(value));
}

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

} // namespace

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
        traceCold([=] { traceTotals(*trace, netToGross, input, result); });
    }
}

PackageResult refusedResult(PackageFamily family, const PackageInput& input, PackageRefusal refusal,
                            const char* message) {
    PackageResult result;
    result.raAllowed = boundedInput(input.raRequested);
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
    if (!medicalCounts(age)) {
        trace->note("Medical deductions count only from age 65: taken as 0; the medical benefit is taxed");
    }
}

} // namespace quorvel
