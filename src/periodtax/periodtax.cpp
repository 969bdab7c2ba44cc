/*
 * Calculates tax, UIF and SDL for one month, week or day of pay, checks the dates or day counts
 * entered, and builds the printed records. calculatePeriodTax scales the income up to a year,
 * taxes it with and without the bonus through the shared TaxState, and scales the tax back down.
 * calculateUifAndSdl stands apart from that and leaves its input alone. calculatePeriodTax doesn't
 * fill in the levy fields, so they have to be put in the result before a record is printed.
 */
#include "periodtax/periodtax.h"

#include "core/inputlimits.h"
#include "core/rounding.h"
#include "core/taxyear.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// These factors serve both annualisePeriodIncome and bringBackToPeriod, so that scaling up and
// back down cancel out. The UIF ceiling uses the month and week figures as well.
constexpr double monthsPerYear = 12.0;
constexpr double weeksPerYear = 52.0;
constexpr double workDaysPerYear = 261.0;
// The daily UIF ceiling counts 200 days a year, not the 261 the tax annualises by.
constexpr double uifDaysPerYear = 200.0;

const char* const incorrectDate = "Incorrect Date";

// The day counts are divisors further on. Scaling up and scaling down both pass through here, so
// they work with the same counts.
PeriodParameters boundedParameters(PeriodParameters p) {
    p.daysInMonth = boundedDayCount(p.daysInMonth);
    p.daysWorked = boundedDayCount(p.daysWorked);
    p.normalWeekDays = boundedDayCount(p.normalWeekDays);
    p.thisWeekDays = boundedDayCount(p.thisWeekDays);
    return p;
}

// Changes the amounts in place: calculatePeriodTax lets the caller see that, while
// calculateUifAndSdl passes a copy.
void boundAmounts(PeriodTaxInput& in) {
    boundInputs(in.salary, in.commissions, in.bonus, in.travelAllowance, in.medicalAid, in.pensionContributions,
                in.raContributions);
}

double floorAtZero(double amount) {
    return std::max(amount, 0.0);
}

// Expects tax.annualTaxable to be set already. The next run overwrites tax.annualTax, so the
// returned value is what callers keep.
double annualTaxOf(TaxState& tax) {
    CalcAnnualTax(tax);
    return tax.annualTax;
}

std::string text(PrintLanguage language, const char* english, const char* afrikaans) {
    return language == PrintLanguage::English ? english : afrikaans;
}

// A whole number as text with a blank where a minus sign would stand: " 7", "-1".
std::string signedNumberText(int value) {
    // std::to_string writes the minus itself, so a negative number needs nothing in front.
    return (value < 0 ? "" : " ") + std::to_string(value);
}

// The fields every period record starts with, up to the travel allowance caption.
PrintRecord recordHead(const PeriodTaxInput& in, const std::string& employeeName, PrintLanguage language,
                       const char* englishTitle, const char* afrikaansTitle) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return text(language, english, afrikaans);
    };
    return {
        {"TypeAM", t(englishTitle, afrikaansTitle)},
        {"Employee", t(" For : ", "Vir : ") + employeeName},
        {"Age", t("Age : ", "Ouderdom : ")},
        {"AgeNum", in.age},
        {"Sal", t("Remuneration/salary", "Besoldiging")},
        {"SalNum", in.salary},
        {"DirFees", t("Commissions", "Kommissie")},
        {"DirFeesNum", in.commissions},
    };
}

// The bonus and the three deductions, which follow the travel allowance in every period record.
void appendDeductions(PrintRecord& record, const PeriodTaxInput& in, PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return text(language, english, afrikaans);
    };
    // Fields go at the end of the record, so the order of the append calls is the order of the
    // fields.
    record.insert(record.end(), {
                                    {"Bonus", t("Bonus", "Bonus")},
                                    {"BonusNum", in.bonus},
                                    {"MedExp", t("Medical expenses", "Mediese onkoste")},
                                    {"MedExpNum", in.medicalAid},
                                    {"PenCont", t("Allowable pension contributions", "Toelaatbare pension bydrae")},
                                    {"PenContNum", in.pensionContributions},
                                    {"RACont", t("Allowable R/A contributions", "Toelaatbare U/T bydrae")},
                                    {"RAContNum", in.raContributions},
                                });
}

// The tax and the contributions; the contributions as their two-decimal result fields show them.
void appendResults(PrintRecord& record, const PeriodTaxResult& result, PrintLanguage language,
                   const char* englishTotal) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return text(language, english, afrikaans);
    };
    // The tax goes in as calculated, while the levies are rounded for display. Only the English
    // caption of the total varies between records; the Afrikaans one is fixed.
    record.insert(record.end(), {
                                    {"Total", t(englishTotal, "Total")},
                                    {"TotalNum", result.periodTax},
                                    {"UIFEMPE", t("U.I.F. contribution employee", "U.I.F. bydrae werknemer")},
                                    {"UIFEMPENum", shownAmount(result.uifEmployee)},
                                    {"UIFEMPR", t("U.I.F. contribution employer", "U.I.F. bydrae werkgewer")},
                                    {"UIFEMPRNum", shownAmount(result.uifEmployer)},
                                    {"SDL", t("S.D.L.", "S.D.L.")},
                                    {"SDLNum", shownAmount(result.sdl)},
                                    {"EOE", t("(E.& O.E.)", "(B.& F.W.)")},
                                });
}

} // namespace

// Decides whether the bonus tax is measured after the rebate, as for a month, or before it, as for
// a week or day. The two differ when the rebate exceeds the tax on the income without the bonus.
BonusSplit bonusSplitFor(PeriodKind kind) {
    return kind == PeriodKind::Month ? BonusSplit::AfterRebate : BonusSplit::BeforeRebate;
}

// Scales a part period up to a whole one, then to a year. bringBackToPeriod undoes this with the
// same parameters, so a change to one needs the matching change in the other.
double annualisePeriodIncome(PeriodKind kind, double givenIncome, const PeriodParameters& given) {
    const double periodIncome = boundedInput(givenIncome);
    const PeriodParameters p = boundedParameters(given);
    switch (kind) {
    case PeriodKind::Month:
        // The cast avoids integer division, which would turn 30 / 20 into 1. Pay of 10000 for 15
        // of 30 days becomes 20000 a month and 240000 a year.
        return monthsPerYear * ((static_cast<double>(p.daysInMonth) / p.daysWorked) * periodIncome);
    case PeriodKind::Week:
        // Pay of 2000 for 4 days of a 5-day week gives 52 * 1.25 * 2000 = 130000.
        return (weeksPerYear * (static_cast<double>(p.normalWeekDays) / p.thisWeekDays)) * periodIncome;
    case PeriodKind::Day:
        // A day leaves the switch for the return below, which uses no day counts.
        break;
    }
    return periodIncome * workDaysPerYear;
}

// The reverse of annualisePeriodIncome: the day ratio is turned over, so a short period carries
// only its share of the yearly amount.
double bringBackToPeriod(PeriodKind kind, double givenAmount, const PeriodParameters& given) {
    const double annualAmount = boundedInput(givenAmount);
    const PeriodParameters p = boundedParameters(given);
    switch (kind) {
    case PeriodKind::Month:
        // A yearly 24000 is 2000 a month, and 1000 for 15 of 30 days. The division by a double
        // comes first, so the day counts aren't divided as integers.
        return (annualAmount / monthsPerYear) * p.daysWorked / p.daysInMonth;
    case PeriodKind::Week:
        // A yearly 52000 is 1000 a week, and 800 for 4 days of 5.
        return (annualAmount / weeksPerYear) * p.thisWeekDays / p.normalWeekDays;
    case PeriodKind::Day:
        break;
    }
    return annualAmount / workDaysPerYear;
}

// Starts from a monthly limit: 12000 stays 12000 for a month, becomes 2769.23 for a week and 720
// for a day. Days worked play no part, so a short month or week keeps the full ceiling.
double uifCeiling(PeriodKind kind, double givenLimit) {
    const double uifLimit = boundedInput(givenLimit);
    switch (kind) {
    case PeriodKind::Month:
        return uifLimit;
    case PeriodKind::Week:
        return uifLimit * monthsPerYear / weeksPerYear;
    case PeriodKind::Day:
        break;
    }
    return uifLimit * monthsPerYear / uifDaysPerYear;
}

PeriodParameters monthParameters(int givenStart, int givenEnd) {
    const int startDay = dayInTaxYear(givenStart);
    // An end before the start is raised to the start. The start has to be settled first, since
    // std::clamp needs its lower bound to be no larger than its upper one.
    const int endDay = std::clamp(givenEnd, startDay, taxYearLastDay);
    const CivilDate start = civilFromDayNumber(startDay);
    PeriodParameters params;
    // The length comes from the month of the start date alone, so the period should lie within one
    // month, which is what monthlyDateCheck tests.
    params.daysInMonth = daysInMonth(start.year, start.month);
    params.daysWorked = daysInPeriod(startDay, endDay);
    return params;
}

// Changes the input in place, bounding the amounts and clearing medical aid where it doesn't count
// for the age. Afterwards the TaxState holds the run without the bonus, while the result keeps the
// taxable income with it.
PeriodTaxResult calculatePeriodTax(PeriodKind kind, PeriodTaxInput& input, const PeriodParameters& params,
                                   TaxState& tax) {
    boundAmounts(input);
    // Has to happen before the income is summed, or the deduction would still lower the tax.
    if (!medicalCounts(input.age)) {
        input.medicalAid = 0.0;
    }
    PeriodTaxResult result;
    result.taxableTravel = input.travelAllowance * taxableTravelShare;
    const double periodIncome = input.salary + input.commissions + result.taxableTravel - input.medicalAid -
                                input.pensionContributions - input.raContributions;
    const double annualIncome = annualisePeriodIncome(kind, periodIncome, params);

    // The bonus is added to the yearly income, not to the period's, so it is taxed as paid once
    // rather than 12, 52 or 261 times.
    tax.annualTaxable = annualIncome + input.bonus;
    result.annualTaxable = tax.annualTaxable;
    const double taxWithBonus = annualTaxOf(tax);
    // The bonus comes off the same figure again, not a fresh copy of the annual income.
    tax.annualTaxable = tax.annualTaxable - input.bonus;
    // This run replaces tax.annualTax, which is why the tax with the bonus was taken out first.
    const double taxWithoutBonus = annualTaxOf(tax);

    const double rebate = rebateForAge(input.age);
    double periodTax = 0.0;
    if (bonusSplitFor(kind) == BonusSplit::AfterRebate) {
        // Each yearly tax is floored before the subtraction, so unused rebate reduces the bonus
        // tax. With taxes of 7000 and 5000 and a rebate of 6000, the bonus part is 1000 - 0 =
        // 1000, and nothing is left to bring back.
        const double withBonus = floorAtZero(taxWithBonus - rebate);
        const double withoutBonus = floorAtZero(taxWithoutBonus - rebate);
        periodTax = (withBonus - withoutBonus) + bringBackToPeriod(kind, withoutBonus, params);
    } else {
        // The rebate touches only the part that is brought back, so for the same 7000, 5000 and
        // 6000 the bonus part stays at the full 2000. The bonus tax isn't divided over the year in
        // either branch.
        periodTax = (taxWithBonus - taxWithoutBonus) + bringBackToPeriod(kind, taxWithoutBonus - rebate, params);
    }
    // A rebate larger than the tax would otherwise leave a negative deduction.
    result.periodTax = floorAtZero(periodTax);
    return result;
}

// UIF and SDL start from the same base but part ways: the ceiling holds for UIF only, while SDL
// takes off pension and annuity contributions and adds commission. With salary 20000, commission
// 5000, pension 1000, annuity 500, a ceiling of 12000 and rates of 1%, each UIF share is 120 and
// SDL is 235.
UifAndSdl calculateUifAndSdl(PeriodKind kind, const PeriodTaxInput& givenInput, const PeriodSetup& givenSetup) {
    PeriodTaxInput input = givenInput;
    boundAmounts(input);
    PeriodSetup setup = givenSetup;
    boundInputs(setup.employeeUIF, setup.employerUIF, setup.skillLevy, setup.uifLimit);
    // Commission is left out here, so it carries no UIF, and only the taxable share of the travel
    // allowance counts.
    const double uifBase = input.salary + input.bonus + input.travelAllowance * taxableTravelShare;
    const double ceiling = uifCeiling(kind, setup.uifLimit);
    const double uifAmount = uifBase > ceiling ? ceiling : uifBase;
    UifAndSdl levies;
    levies.uifEmployee = uifAmount * setup.employeeUIF / 100;
    levies.uifEmployer = uifAmount * setup.employerUIF / 100;
    const double sdlBase = uifBase - (input.pensionContributions + input.raContributions) + input.commissions;
    // The rate is divided by 100 before multiplying, unlike the UIF lines; swapping the order can
    // alter the last digits of a double.
    levies.sdl = sdlBase * (setup.skillLevy / 100);
    return levies;
}

// Rounds to a whole number with ties going to the even neighbour: 2.5 gives 2, 3.5 gives 4 and
// -2.5 gives -2.
double roundHalfToEvenWhole(double value) {
    const double nearest = std::round(value); // ties away from zero
    // One half is exact in binary, so the equality test catches true ties; 2.4999 is no tie and
    // rounds normally.
    if (std::fabs(value - std::trunc(value)) == 0.5) {
        // Halving moves the tie off the midpoint: 2.5 becomes 1.25, rounds to 1 and doubles to 2,
        // while 3.5 becomes 1.75, rounds to 2 and doubles to 4.
        return 2.0 * std::round(value / 2.0);
    }
    return nearest;
}

// For display only: the tax and the monthly record use the unrounded amount.
double taxableTravelShown(double taxableTravel) {
    return roundHalfToEvenWhole(taxableTravel);
}

// Returns nothing when the dates pass. Only month numbers are compared, not years, which suffices
// while both days lie in one tax year, where each month comes once.
std::optional<CheckMessage> monthlyDateCheck(int startDay, int endDay) {
    const CivilDate start = civilFromDayNumber(startDay);
    const CivilDate end = civilFromDayNumber(endDay);
    if (start.month != end.month) {
        return CheckMessage{incorrectDate, "The Start and End dates entered must be for the same Month", "dtMEndDate"};
    }
    // Comparing days of the month makes sense only after the month test above. Equal days pass, so
    // a single day is a valid period.
    if (start.day > end.day) {
        return CheckMessage{incorrectDate, "The Start date entered must be before the End date", "dtMStartDate"};
    }
    return std::nullopt;
}

// The dates are fixed text and don't follow the tax year constants, so a new tax year means
// changing them here and in monthlyEndDateRejected.
CheckMessage monthlyStartDateRejected() {
    return {incorrectDate, "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008",
            "dtMStartDate"};
}

// The lower date is the text handed in by the caller, used as it stands; the upper date is fixed.
CheckMessage monthlyEndDateRejected(const std::string& startDateFieldText) {
    return {incorrectDate,
            "The date entered is not correct please enter a date between " + startDateFieldText + " and 29/02/2008",
            "dtMEndDate"};
}

// After both tests pass, this week has at least one day and no more than the normal week, so
// annualisePeriodIncome scales by a ratio of 1 or more. Zero for both counts gets past the first
// test and is caught by the second.
std::optional<CheckMessage> weeklyDayCheck(int normalWeekDays, int thisWeekDays) {
    const char* const title = "Incorrect Number of Days";
    if (thisWeekDays > normalWeekDays) {
        return CheckMessage{title,
                            "The number of 'Normal work-week' days must be = to or larger than 'This work-week'.",
                            "cmdCalculate"};
    }
    // The week's income is scaled by normal / this days, so a week of no days cannot be taxed.
    if (thisWeekDays <= 0) {
        return CheckMessage{title, "The number of 'This work-week' days must be larger than 0.", "cmdCalculate"};
    }
    return std::nullopt;
}

PeriodReport periodReport(PeriodKind kind) {
    switch (kind) {
    case PeriodKind::Month:
        return {"IRP5Mon", "Monthly.rpt", "Monthly - To export printout click on the suitcase button or goto Help"};
    case PeriodKind::Week:
        return {"IRP5Week", "Weekly.rpt", "Weekly - To export printout click on the suitcase button or goto Help"};
    case PeriodKind::Day:
        break;
    }
    return {"IRP5Day", "Daily.rpt", "Daily - To export printout click on the suitcase button or goto Help"};
}

// Prints the travel allowance both in full and as its taxable part, under TravOne and TravTwo,
// where the weekly and daily records carry just the full amount in RecBefNum. The dates are
// printed as passed in, without the clamping done in monthParameters.
PrintRecord monthlyPrintRecord(const PeriodTaxInput& in, const PeriodTaxResult& result, int startDay, int endDay,
                               const std::string& employeeName, PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return text(language, english, afrikaans);
    };
    PrintRecord record = recordHead(in, employeeName, language, "Monthly Check", "Maandelikse Inkomste");
    record.insert(record.end(), {
                                    {"TravAll", t("Travel allowance ", "Reistoelae ")},
                                    {"TravOne", in.travelAllowance},
                                    {"TravTwo", result.taxableTravel},
                                });
    appendDeductions(record, in, language);
    record.insert(record.end(), {
                                    {"SDate", t("Start date", "Begin datum")},
                                    {"SDateNum", formatDayNumber(startDay)},
                                    {"EDate", t("End date", "Eind datum")},
                                    {"EDateNum", formatDayNumber(endDay)},
                                });
    appendResults(record, result, language, "Total");
    return record;
}

PrintRecord weeklyPrintRecord(const PeriodTaxInput& in, const PeriodTaxResult& result, const PeriodParameters& params,
                              const std::string& employeeName, PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return text(language, english, afrikaans);
    };
    PrintRecord record = recordHead(in, employeeName, language, "Weekly Check", "Weeklikse Inkomste");
    record.insert(record.end(), {
                                    {"TravAll", t("Travel allowance ", "Reistoelae ontvang")},
                                    {"RecBefNum", in.travelAllowance},
                                });
    appendDeductions(record, in, language);
    // The Afrikaans record carries this week's days as a number, the English one as text.
    const PrintValue thisWeek = language == PrintLanguage::English
                                    ? PrintValue{signedNumberText(params.thisWeekDays)}
                                    : PrintValue{static_cast<std::int16_t>(params.thisWeekDays)};
    // SDateNum and EDateNum hold day counts in this record, not dates, although the names match
    // those of the monthly record.
    record.insert(record.end(), {
                                    {"SDate", t("Normal work week", "Normale werk week")},
                                    {"SDateNum", signedNumberText(params.normalWeekDays)},
                                    {"EDate", t("This work week", "Hierdie werk week")},
                                    {"EDateNum", thisWeek},
                                });
    appendResults(record, result, language, "Total");
    return record;
}

// A day has no dates or day counts to show, so the levies and tax follow the deductions directly.
PrintRecord dailyPrintRecord(const PeriodTaxInput& in, const PeriodTaxResult& result, const std::string& employeeName,
                             PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return text(language, english, afrikaans);
    };
    PrintRecord record = recordHead(in, employeeName, language, "Daily Check", "Daaglikse Inkomste");
    record.insert(record.end(), {
                                    {"TravAll", t("Travel allowance ", "Reistoelae ")},
                                    {"RecBefNum", in.travelAllowance},
                                });
    appendDeductions(record, in, language);
    appendResults(record, result, language, "Tax deduction");
    return record;
}

} // namespace quorvel
