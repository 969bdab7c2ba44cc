#pragma once

#include "calc/trace.h"

namespace quorvel {

inline constexpr double primaryRebate = 7740.0;
inline constexpr double secondaryRebate = 4680.0;
inline constexpr int secondaryRebateAge = 65;

// The income tax of the 2008 table on an annual taxable income, before rebates.
// Negative incomes give a negative tax; callers floor their after-rebate results. The income is
// bounded first as boundedInput (core/inputlimits.h) says.
double annualTaxFromTable(double annualTaxable, Trace* trace = nullptr);

// 7 740 below 65, 12 420 from 65.
double rebateForAge(int age, Trace* trace = nullptr);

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

} // namespace quorvel
