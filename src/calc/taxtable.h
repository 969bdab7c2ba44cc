#pragma once

#include "calc/trace.h"

#include <array>
#include <string>

namespace quorvel {

// A bracket of the 2008 table above its first: the tax on `lowerBound` plus `rate` % of the
// income above it. Each bound belongs to the bracket below it.
struct TaxBracket {
    double lowerBound;
    double baseAmount;
    double rate;
};
// Up to the first bound the table takes this rate of the whole income.
inline constexpr double firstBracketRate = 18.0;
inline constexpr std::array<TaxBracket, 5> upperTaxBrackets{{
    {112500.0, 20250.0, 25.0},
    {180000.0, 37125.0, 30.0},
    {250000.0, 58125.0, 35.0},
    {350000.0, 93125.0, 38.0},
    {450000.0, 131125.0, 40.0},
}};

inline constexpr double primaryRebate = 7740.0;
inline constexpr double secondaryRebate = 4680.0;
inline constexpr int secondaryRebateAge = 65;

// The income tax of the 2008 table on an annual taxable income, before rebates.
// Negative incomes give a negative tax; callers floor their after-rebate results. The income is
// bounded first as boundedInput (calc/inputlimits.h) says.
double annualTaxFromTable(double annualTaxable, Trace* trace = nullptr);

// 7 740 below 65, 12 420 from 65.
double rebateForAge(int age, Trace* trace = nullptr);

// What the rebate of `age` is called in a working: "the primary rebate".
std::string rebateWords(const Trace& trace, int age);

enum class RebateFloor { None, AtZero, WholeRandAtZero };

// The working's line for a tax less the rebate, and the lines for what `floor` then takes (the whole
// rand below, 0 for less than 0); returns the figure taken.
double workLessRebate(Trace& trace, const std::string& what, double tax, double rebate, int age, RebateFloor floor);

// Medical aid counts, and the secondary rebate applies, only from 65.
bool medicalCounts(int age);

// The figures the tax table shares with its callers: the caller sets annualTaxable,
// calls CalcAnnualTax and reads annualTax back straight after; the income is bounded as above.
struct TaxState {
    double annualTaxable = 0.0;
    double annualTax = 0.0;
    double annualTaxCopy = 0.0;
};

void CalcAnnualTax(TaxState& tax, Trace* trace = nullptr);

// The table's tax on tax.annualTaxable and the rebate for `age`, as the tax table calculator gives them;
// the steps end on each as it shows them.
struct TableTaxAndRebate {
    double annualTax = 0.0;
    double rebate = 0.0;
};
TableTaxAndRebate tableTaxAndRebate(TaxState& tax, int age, Trace* trace = nullptr);

} // namespace quorvel
