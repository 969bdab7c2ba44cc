#pragma once

#include "calc/package.h"
#include "calc/setupvalues.h"
#include "calc/taxtable.h"
#include "calc/trace.h"

namespace quorvel {

// The highest cash salary the search tries: a hundred times the largest amount a field holds. A
// required net that no cash salary up to it reaches is reported as unreachable.
inline constexpr double maxCashSalary = 9'999'999'999.0;

// Everything of one net-to-gross calculation that does not change with the cash salary.
struct NetToGrossModel {
    int p = 1;
    PackageSetup setup;
    bool funded = false;
    bool medicalCounts = false;
    int age = 0; // names the rebate in the working
    RaDirective raDirective = RaDirective::No;
    double netRequired = 0.0;
    double raRequest = 0.0;
    double travelAllowance = 0.0;
    double taxableTravel = 0.0;
    double carBenefit = 0.0;
    double otherFringeBenefits = 0.0;
    double otherExpensesTotal = 0.0;
    double medicalBenefit = 0.0;
    double taxFreeMedical = 0.0;
    double medicalAidOwn = 0.0;
    double medicalDeductions = 0.0;
    double rebate = 0.0;
    double uifCeiling = 0.0;
};

// The figures of one iteration: the deductions on one whole-rand cash salary and the net pay they leave.
struct NetToGrossStep {
    double pension = 0.0;
    double employerPension = 0.0;
    double provident = 0.0;
    double employerProvident = 0.0;
    double raLimitA = 0.0;
    double raBaseC = 0.0;
    double raLimitC = 0.0;
    double raAllowed = 0.0;
    double taxableIncome = 0.0;
    double tax = 0.0;
    double uifBase = 0.0;
    double uifEmployee = 0.0;
    double uifEmployer = 0.0;
    double skillsLevy = 0.0;
    double netPay = 0.0;
};

// Every function here first bounds its amounts, the model's figures and the limit as boundedInput
// (calc/inputlimits.h) says, so it gives finite figures for any input.

// Built after the age rule has cleared the medical deductions below 65.
NetToGrossModel netToGrossModel(const PackageInput& input, const PackageSetup& setup, PackagePeriod period,
                                Trace* trace = nullptr);

NetToGrossStep netToGrossStep(const NetToGrossModel& model, double cashSalary, TaxState& tax, Trace* trace = nullptr);

enum class CashSearchOutcome {
    Found,
    NotFound, // no whole rand up to the limit gives a net pay above the requirement
};

// How many rands the search walks one by one before it hands the rest to the count.
inline constexpr long defaultScanBudget = 100'000;
// How many rands the count then walks one by one at most, outside the stretches it proves, before the
// net is taken as out of reach. A net that only rounding noise can tip over the requirement cannot be
// proved, and a million rands keep one Calculate well under a second even in a sanitizer build.
inline constexpr long fallbackCountRands = 1'000'000;

struct CashSearch {
    CashSearchOutcome outcome = CashSearchOutcome::NotFound;
    double cashSalary = 0.0;
};

// The reference: counts up from 1 rand to the first cash salary whose net pay exceeds the requirement.
CashSearch countCashSalary(const NetToGrossModel& model, TaxState& tax, double limit = maxCashSalary);

// The same first rand as the count, found by splitting the salary range where the net pay is linear
// and bisecting only where it rises, so a net of any size takes a few hundred iterations. Where the net
// stays within rounding of the requirement, stretches over which it is proved exactly affine, or
// bounded at or below the requirement, are settled whole; the rands between them are walked, up to
// `scanBudget` of them, after which the count takes over from the first rand not yet settled, walking
// at most `fallbackCountRands` rands more before the net is reported out of reach.
CashSearch searchCashSalary(const NetToGrossModel& model, TaxState& tax, double limit = maxCashSalary,
                            long scanBudget = defaultScanBudget);

// The cash salary, deductions and employer's costs that yield the required net. Below 65 the held
// medical deductions are set to 0. The tax state keeps the figures of the cash salary found. Bounds
// the input's amounts in place.
PackageResult calculateNetToGross(PackageInput& input, const PackageSetup& setup, PackagePeriod period, TaxState& tax,
                                  Trace* trace = nullptr);

} // namespace quorvel
