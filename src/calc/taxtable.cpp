/*
 * Works out the annual tax from the bracket table and the rebate for an age, and can explain both
 * in a Trace. The figures are the same with or without a trace; the trace pointer decides whether
 * lines are recorded as well. CalcAnnualTax passes its input and result through the caller's
 * TaxState, and tableTaxAndRebate runs it before pairing its result with the rebate.
 * workLessRebate then takes the rebate off and writes the working for it.
 */
#include "calc/taxtable.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"

#include <array>

namespace quorvel {
namespace {

// The untraced instantiation, which every search step runs, holds no trace code.
template <bool Traced> double tableTax(double annualTaxable, Trace* trace) {
    const double x = boundedInput(annualTaxable);
    // An income equal to the first bound is still taxed at the first rate: 112 500 × 18 ÷ 100 = 20
    // 250, which is also the base amount of the next bracket, so the tax does not jump there.
    // Negative incomes take this branch too and give a negative tax.
    if (x <= upperTaxBrackets.front().lowerBound) {
        const double tax = x * firstBracketRate / 100.0;
        if (Traced) {
            traceCold([=] {
                const std::string band = trace->say("up to R ", "tot R ") + fig(upperTaxBrackets.front().lowerBound);
                trace->add(trace->say("Tax table, ", "Belastingtabel, ") + band + ": " + percent(firstBracketRate) +
                               trace->say(" of the annual taxable income", " van die jaarlikse belasbare inkomste"),
                           fig(x) + " × " + fig(firstBracketRate) + " ÷ 100", tax);
                trace->work(trace->say("Tax from the table on ", "Belasting volgens die tabel op ") + money(x) + ", " +
                                band,
                            money(x) + " × " + percent(firstBracketRate), tax);
            });
        }
        return tax;
    }
    // Each bound belongs to the lower bracket, so take the last lower bound strictly below x.
    const TaxBracket* bracket = &upperTaxBrackets.front();
    // The loop has no early exit: the last match wins, so the brackets must stay in ascending
    // order. For 180 000 the match is the bracket from 112 500, giving 20 250 + 67 500 × 25 ÷ 100
    // = 37 125, the base amount of the bracket above.
    for (const TaxBracket& candidate : upperTaxBrackets) {
        if (x > candidate.lowerBound) {
            bracket = &candidate;
        }
    }
    const double tax = bracket->baseAmount + (x - bracket->lowerBound) * bracket->rate / 100.0;
    if (Traced) {
        traceCold([=] {
            // The top bracket has no successor, so its band names no upper bound and bracket + 1
            // is not read.
            const bool top = bracket == &upperTaxBrackets.back();
            // Each bound belongs to the bracket below it, so the band is "above" its lower bound.
            const std::string band =
                trace->say("above R ", "bo R ") + fig(bracket->lowerBound) +
                (top ? std::string() : trace->say(" up to R ", " tot R ") + fig((bracket + 1)->lowerBound));
            // The same tax is recorded twice: work writes the line for the working, add the step
            // for the detailed view.
            trace->work(trace->say("Tax from the table on ", "Belasting volgens die tabel op ") + money(x) + ", " +
                            band,
                        fig(bracket->baseAmount) + " + (" + money(x) + " − " + fig(bracket->lowerBound) + ") × " +
                            percent(bracket->rate),
                        tax);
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

// The pointer picks the instantiation, so tableTax<true> may use the trace without testing it for
// null.
double annualTaxFromTable(double annualTaxable, Trace* trace) {
    return trace ? tableTax<true>(annualTaxable, trace) : tableTax<false>(annualTaxable, nullptr);
}

// The bracketed figures are the two parts of the rebate from 65. medicalCounts serves as the age
// test here and in rebateForAge, so the words and the amount change at the same age.
std::string rebateWords(const Trace& trace, int age) {
    return medicalCounts(age) ? trace.say("the rebates from age 65 (", "die kortings vanaf ouderdom 65 (") +
                                    fig(primaryRebate) + " + " + fig(secondaryRebate) + ")"
                              : trace.say("the primary rebate", "die primêre korting");
}

double workLessRebate(Trace& trace, const std::string& what, double tax, double rebate, int age, RebateFloor floor) {
    const double less = tax - rebate;
    // A negative result under either flooring mode is settled here in one line with the reason,
    // and 0 is returned. A tax of 5 000 less 7 740 gives 0; with RebateFloor::None it goes on as
    // −2 740.
    if (floor != RebateFloor::None && less < 0) {
        // A practitioner writes no negative tax: the rebate (or an income below 0) leaves none.
        trace.work(what + trace.say(", less ", ", min ") + rebateWords(trace, age) +
                       (tax < 0 ? trace.say(": the income is below 0, so no tax", ": die inkomste is onder 0, dus geen "
                                                                                  "belasting nie")
                                : trace.say(": the rebate of ", ": die korting van ") + money(rebate) +
                                      trace.say(" is more than the tax of ", " is meer as die belasting van ") +
                                      money(tax) + trace.say(", so no tax", ", dus geen belasting nie")),
                   {}, 0.0);
        return 0.0;
    }
    // With no tax from the table the subtraction is still written: the rebate alone would read as
    // a negative rebate.
    const std::string formula = tax == 0 ? "0 − " + money(rebate) : SumText().plus(tax).minus(rebate).str();
    // This line shows the unrounded difference; a cut to whole rand follows as a line of its own,
    // so the reader sees both figures.
    trace.work(what + trace.say(", less ", ", min ") + rebateWords(trace, age), formula, less);
    double kept = less;
    // A line is written just when the cut changes something: 1 234.56 becomes 1 234 with a line, 1
    // 234 stays without one.
    if (floor == RebateFloor::WholeRandAtZero && floorWhole(less) != less) {
        kept = floorWhole(less);
        trace.work(what + trace.say(", cut to whole rand", ", afgekap tot hele rand"), {}, kept);
    }
    if (floor != RebateFloor::None && kept < 0) {
        kept = 0;
        // Named after its line: the same words under another line are another step.
        trace.work(what + trace.say(": below 0, taken as 0", ": onder 0, dus as 0 geneem"), {}, kept);
    }
    return kept;
}

double rebateForAge(int age, Trace* trace) {
    const bool senior = medicalCounts(age);
    // The secondary rebate comes on top of the primary one: 7 740 + 4 680 = 12 420.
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
    // Both fields are set together, so the copy matches the result after each call.
    tax.annualTaxCopy = tax.annualTax;
}

TableTaxAndRebate tableTaxAndRebate(TaxState& tax, int age, Trace* trace) {
    CalcAnnualTax(tax, trace);
    // annualTax must be read after CalcAnnualTax, which has just overwritten it. The rebate is
    // returned beside the tax and not subtracted.
    const TableTaxAndRebate figures{tax.annualTax, rebateForAge(age, trace)};
    if (trace) {
        traceCold([=] {
            // These come after the steps of the table and the rebate, so that the detail for each
            // figure ends on the text shown for it.
            trace->detailEndsOn(trace->say("Tax from the table", "Belasting volgens die tabel"), "annualTax",
                                figures.annualTax, formatAmount(figures.annualTax));
            trace->detailEndsOn(trace->say("Rebate", "Korting"), "rebate", figures.rebate,
                                formatAmount(figures.rebate));
        });
    }
    return figures;
}

} // namespace quorvel
