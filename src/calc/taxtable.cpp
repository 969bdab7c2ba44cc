#include "calc/taxtable.h"

#include "calc/inputlimits.h"

#include <array>

namespace quorvel {
namespace {

// The untraced instantiation, which every search step runs, holds no trace code.
template <bool Traced> double tableTax(double annualTaxable, Trace* trace) {
    const double x = boundedInput(annualTaxable);
    if (x <= upperTaxBrackets.front().lowerBound) {
        const double tax = x * firstBracketRate / 100.0;
        if (Traced) {
            traceCold([=] {
                trace->add(trace->say("Tax table, up to R 112 500: 18 % of the annual taxable income",
                                      "Belastingtabel, tot R 112 500: 18 % van die jaarlikse belasbare inkomste"),
                           fig(x) + " × 18 ÷ 100", tax);
            });
        }
        return tax;
    }
    // Each bound belongs to the lower bracket, so take the last lower bound strictly below x.
    const TaxBracket* bracket = &upperTaxBrackets.front();
    for (const TaxBracket& candidate : upperTaxBrackets) {
        if (x > candidate.lowerBound) {
            bracket = &candidate;
        }
    }
    const double tax = bracket->baseAmount + (x - bracket->lowerBound) * bracket->rate / 100.0;
    if (Traced) {
        traceCold([=] {
            const bool top = bracket == &upperTaxBrackets.back();
            const std::string band =
                "R " + fig(bracket->lowerBound + 1) +
                (top ? trace->say(" and above", " en meer") : " – R " + fig((bracket + 1)->lowerBound));
            trace->add(trace->say("Tax table, ", "Belastingtabel, ") + band + ": " + fig(bracket->baseAmount) + " + " +
                           percent(bracket->rate) + trace->say(" of the income above R ", " van die inkomste bo R ") +
                           fig(bracket->lowerBound),
                       fig(bracket->baseAmount) + " + (" + fig(x) + " − " + fig(bracket->lowerBound) + ") × " +
                           fig(bracket->rate) + " ÷ 100",
                       tax);
        });
    }
    return tax;
}

} // namespace

double annualTaxFromTable(double annualTaxable, Trace* trace) {
    return trace ? tableTax<true>(annualTaxable, trace) : tableTax<false>(annualTaxable, nullptr);
}

double rebateForAge(int age, Trace* trace) {
    const bool senior = medicalCounts(age);
    const double rebate = senior ? primaryRebate + secondaryRebate : primaryRebate;
    if (trace) {
        traceCold([=] {
            trace->add(senior
                           ? trace->say("Rebate from age 65: primary and secondary",
                                        "Korting vanaf ouderdom 65: primêr en sekondêr")
                           : trace->say("Rebate below age 65: primary only", "Korting onder ouderdom 65: slegs primêr"),
                       senior ? fig(primaryRebate) + " + " + fig(secondaryRebate) : fig(primaryRebate), rebate);
        });
    }
    return rebate;
}

bool medicalCounts(int age) {
    return age >= secondaryRebateAge;
}

void CalcAnnualTax(TaxState& tax, Trace* trace) {
    tax.annualTax = annualTaxFromTable(tax.annualTaxable, trace);
    tax.annualTaxCopy = tax.annualTax;
}

} // namespace quorvel
