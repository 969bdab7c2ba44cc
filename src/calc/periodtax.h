#pragma once

#include "calc/checkmessage.h"
#include "calc/printrecord.h"
#include "calc/setupvalues.h"
#include "calc/taxtable.h"
#include "calc/taxyear.h"
#include "calc/trace.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

enum class PeriodKind { Month, Week, Day };

// How the tax on a bonus is combined with the period's share of the rest.
enum class BonusSplit {
    AfterRebate, // both annual taxes less the rebate, each floored at 0, before taking the difference
    BeforeRebate // the difference before the rebate; the rebate comes off the non-bonus tax only
};

// One period's amounts as the window holds them.
struct PeriodTaxInput {
    std::int16_t age = 0;
    double salary = 0.0;
    double commissions = 0.0;
    double bonus = 0.0;
    double travelAllowance = 0.0;
    double medicalAid = 0.0;
    double pensionContributions = 0.0;
    double raContributions = 0.0;
};

// The day counts a kind scales by: the month's for Month, the week's for Week, none for Day.
struct PeriodParameters {
    int daysInMonth = 31;
    int daysWorked = 31;
    int normalWeekDays = daysInWeek;
    int thisWeekDays = daysInWeek;
};

struct PeriodTaxResult {
    double annualTaxable = 0.0; // the income the table taxes, annualised, with the bonus
    double taxableTravel = 0.0;
    double periodTax = 0.0;
    double uifEmployee = 0.0;
    double uifEmployer = 0.0;
    double sdl = 0.0;
};

struct UifAndSdl {
    double uifEmployee = 0.0;
    double uifEmployer = 0.0;
    double sdl = 0.0;
};

inline constexpr double taxableTravelShare = 0.6;

BonusSplit bonusSplitFor(PeriodKind kind);

// Amounts are bounded as boundedInput (calc/inputlimits.h) says, day counts clamped to 1 ... 366,
// so every function here gives finite figures for any input.

// The kind's annualising of the period income.
double annualisePeriodIncome(PeriodKind kind, double periodIncome, const PeriodParameters& params);

// The kind's bringing back of an annual amount after rebate to the period.
double bringBackToPeriod(PeriodKind kind, double annualAmount, const PeriodParameters& params);

// The UIF ceiling of one period from the monthly limit.
double uifCeiling(PeriodKind kind, double uifLimit);

// The month's parameters from the first and last day of the period (day numbers), each moved into the
// tax year first; an end before the start is taken as the start.
PeriodParameters monthParameters(int startDay, int endDay);

// The tax deduction of one period; fills taxableTravel and periodTax. Below 65 the stored
// medical amount is set to 0. Leaves tax.annualTaxable at the income without the bonus. Bounds the
// input's amounts in place.
PeriodTaxResult calculatePeriodTax(PeriodKind kind, PeriodTaxInput& input, const PeriodParameters& params,
                                   TaxState& tax, Trace* trace = nullptr);

// UIF and the skills levy on the period's amounts as typed; the medical amount plays no part.
UifAndSdl calculateUifAndSdl(PeriodKind kind, const PeriodTaxInput& input, const PeriodSetup& setup,
                             Trace* trace = nullptr);

// Calculate as a period window and a batch row do it, once checked: the tax, then UIF and the levy
// on the period's amounts as typed; the result carries all of them.
PeriodTaxResult calculatePeriod(PeriodKind kind, PeriodTaxInput& input, const PeriodParameters& params,
                                const PeriodSetup& setup, TaxState& tax, Trace* trace = nullptr);

// The whole number the monthly window shows for the taxable travel allowance.
double taxableTravelShown(double taxableTravel);

// The monthly window's checks of Calculate and Print, in order; nothing when the dates pass.
std::optional<CheckMessage> monthlyDateCheck(int startDay, int endDay);

// What the monthly date fields say when they refuse an entry.
CheckMessage monthlyStartDateRejected();
CheckMessage monthlyEndDateRejected(const std::string& startDateFieldText);

// The weekly window's check of Calculate; nothing when the day counts can be calculated.
std::optional<CheckMessage> weeklyDayCheck(int normalWeekDays, int thisWeekDays);

// Where a kind's record goes and which report template prints it.
struct PeriodReport {
    const char* table;
    const char* templateFile;
    const char* previewTitle;
};

PeriodReport periodReport(PeriodKind kind);

// The IRP5Mon record. The UIF and levy figures are written as their result fields show them.
PrintRecord monthlyPrintRecord(const PeriodTaxInput& input, const PeriodTaxResult& result, int startDay, int endDay,
                               const std::string& employeeName, PrintLanguage language);

// The IRP5Week record.
PrintRecord weeklyPrintRecord(const PeriodTaxInput& input, const PeriodTaxResult& result,
                              const PeriodParameters& params, const std::string& employeeName, PrintLanguage language);

// The IRP5Day record.
PrintRecord dailyPrintRecord(const PeriodTaxInput& input, const PeriodTaxResult& result,
                             const std::string& employeeName, PrintLanguage language);

} // namespace quorvel
