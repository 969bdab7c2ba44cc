/*
 * Works out the tax, UIF and skills levy for a month, a week or a day, and supplies the entry
 * checks, report names and print records that go with them. Tax is found by scaling the period's
 * income up to a year, taxing that year with and without the bonus, taking off the rebate for age
 * and bringing the rest back to the period, while the bonus's own tax is charged in full. The tax
 * step must run before the levies, as calculatePeriod does, because it bounds the caller's input
 * in place. The TaxState is shared by both annual tax runs, so the first result is copied out
 * before the second starts. A Trace is optional: it receives a formula account and a clerk's
 * working of the same figures, and none of the results depend on it.
 */
#include "calc/periodtax.h"

#include "calc/inputlimits.h"
#include "calc/rounding.h"
#include "calc/taxrecord.h"
#include "calc/taxyear.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// The trace and label texts below spell 12, 52, 261 and 200 out as literals, in English and
// Afrikaans. A change to one of these constants needs the same change in those texts, or the
// working shown would no longer lead to the figure beside it.
constexpr double monthsPerYear = 12.0;
constexpr double weeksPerYear = 52.0;
constexpr double workDaysPerYear = 261.0;
// The daily UIF ceiling counts 200 days a year, not the 261 the tax annualises by.
constexpr double uifDaysPerYear = 200.0;

const char* const incorrectDate = "Incorrect Date";

// Takes its argument by value, so the caller's counts stay as they were given. All four counts are
// bounded whatever the period kind, which lets the callers use the result without asking which
// pair applies.
PeriodParameters boundedParameters(PeriodParameters p) {
    p.daysInMonth = boundedDayCount(p.daysInMonth);
    p.daysWorked = boundedDayCount(p.daysWorked);
    p.normalWeekDays = boundedDayCount(p.normalWeekDays);
    p.thisWeekDays = boundedDayCount(p.thisWeekDays);
    return p;
}

// Unlike boundedParameters this changes the struct it is given. calculatePeriodTax uses it on the
// caller's own input, calculateUifAndSdl on a private copy.
void boundAmounts(PeriodTaxInput& in) {
    boundInputs(in.salary, in.commissions, in.bonus, in.travelAllowance, in.medicalAid, in.pensionContributions,
                in.raContributions);
}

double floorAtZero(double amount) {
    return std::max(amount, 0.0);
}

// Runs the annual tax on whatever tax.annualTaxable holds at that moment, so the caller must set
// that field first. The figure is returned by value because the next run on the same TaxState
// writes annualTax again.
double annualTaxOf(TaxState& tax, Trace* trace) {
    CalcAnnualTax(tax, trace);
    return tax.annualTax;
}

// The working of annualisePeriodIncome and bringBackToPeriod, factor by factor in their order.
std::string annualiseText(PeriodKind kind, double periodIncome, const PeriodParameters& p) {
    // The day is answered after the switch, here and in the other functions that switch on the
    // kind and return from its cases, so each path returns a value. A new period kind without a
    // case of its own would therefore be treated as a day.
    switch (kind) {
    case PeriodKind::Month:
        return "12 × ((" + fig(p.daysInMonth) + " ÷ " + fig(p.daysWorked) + ") × " + fig(periodIncome) + ")";
    case PeriodKind::Week:
        return "52 × (" + fig(p.normalWeekDays) + " ÷ " + fig(p.thisWeekDays) + ") × " + fig(periodIncome);
    case PeriodKind::Day:
        break;
    }
    return fig(periodIncome) + " × 261";
}

std::string annualiseLabel(const Trace& trace, PeriodKind kind, const PeriodParameters& p) {
    switch (kind) {
    case PeriodKind::Month:
        return trace.say("Income for a year: 12 months, scaled by the ",
                         "Inkomste vir 'n jaar: 12 maande, geskaal met die ") +
               fig(p.daysInMonth) + trace.say(" days of the month over the ", " dae van die maand oor die ") +
               fig(p.daysWorked) + trace.say(" days worked", " dae gewerk");
    case PeriodKind::Week:
        return trace.say("Income for a year: 52 weeks, scaled by the ",
                         "Inkomste vir 'n jaar: 52 weke, geskaal met die ") +
               fig(p.normalWeekDays) +
               trace.say(" days of a normal work week over the ", " dae van 'n normale werkweek oor die ") +
               fig(p.thisWeekDays) + trace.say(" days of this one", " dae van hierdie een");
    case PeriodKind::Day:
        break;
    }
    return trace.say("Income for a year: 261 work days", "Inkomste vir 'n jaar: 261 werkdae");
}

// The annual amount arrives as text, not as a number, so that a whole expression can stand inside
// the brackets: the weekly and daily working passes "tax − rebate", the monthly one a single
// figure.
std::string bringBackText(PeriodKind kind, const std::string& annualAmount, const PeriodParameters& p) {
    switch (kind) {
    case PeriodKind::Month:
        return "(" + annualAmount + ") ÷ 12 × " + fig(p.daysWorked) + " ÷ " + fig(p.daysInMonth);
    case PeriodKind::Week:
        return "(" + annualAmount + ") ÷ 52 × " + fig(p.thisWeekDays) + " ÷ " + fig(p.normalWeekDays);
    case PeriodKind::Day:
        break;
    }
    return "(" + annualAmount + ") ÷ 261";
}

// Tells whether the day scaling is a factor of exactly 1, in which case the clerk's working leaves
// it out. The counts are integers, so the comparison is exact. A day has no part-period and is
// full by definition.
bool fullPeriod(PeriodKind kind, const PeriodParameters& p) {
    switch (kind) {
    case PeriodKind::Month:
        return p.daysInMonth == p.daysWorked;
    case PeriodKind::Week:
        return p.normalWeekDays == p.thisWeekDays;
    case PeriodKind::Day:
        break;
    }
    return true;
}

// "the month", "die maand": the period a working speaks of.
std::string periodWords(const Trace& trace, PeriodKind kind) {
    switch (kind) {
    case PeriodKind::Month:
        return trace.say("the month", "die maand");
    case PeriodKind::Week:
        return trace.say("the week", "die week");
    case PeriodKind::Day:
        break;
    }
    return trace.say("the day", "die dag");
}

std::string days(const Trace& trace, int count) {
    return counted(count, trace.say("day", "dag"), trace.say("days", "dae"));
}

// The annualising as a clerk works it: the period's income, scaled where the period is not whole.
void workAnnualised(Trace& trace, PeriodKind kind, double periodIncome, const PeriodParameters& p, double annual) {
    // Only the wording depends on this flag. The annual figure arrives ready-made and already
    // scaled, so a full month reads "× 12" and a month of 30 days with 15 worked reads "× 30 ÷ 15
    // × 12", both beside the same kind of result.
    const bool full = fullPeriod(kind, p);
    const bool afrikaans = trace.language() == PrintLanguage::Afrikaans;
    std::string label = trace.say("Income for a year", "Inkomste vir 'n jaar");
    std::string scaling;
    switch (kind) {
    case PeriodKind::Month:
        if (!full) {
            // The label has to be built between the two additions to scaling: the Afrikaans text
            // quotes the day factor and writes its own "× 12" after it. Adding " × 12" to scaling
            // first would print it twice in the label.
            scaling += " × " + fig(p.daysInMonth) + " ÷ " + fig(p.daysWorked);
            // substr(1) drops the one blank that scaling starts with, so the bracket opens with "×
            // 30 ÷ 15" and not with a space.
            label = afrikaans ? "Inkomste herlei na 'n jaar: " + fig(p.daysWorked) + " van " +
                                    days(trace, p.daysInMonth) + " gewerk (" + scaling.substr(1) + " × 12)"
                              : label + ", scaled by the " + days(trace, p.daysInMonth) + " of the month over the " +
                                    days(trace, p.daysWorked) + " worked";
        }
        scaling += " × 12";
        break;
    case PeriodKind::Week:
        if (!full) {
            // Same order as for the month: label first, then " × 52". With a normal week of 5 days
            // and 4 worked, the factor reads "× 5 ÷ 4".
            scaling += " × " + fig(p.normalWeekDays) + " ÷ " + fig(p.thisWeekDays);
            label = afrikaans ? "Inkomste herlei na 'n jaar: " + fig(p.thisWeekDays) + " van " +
                                    days(trace, p.normalWeekDays) + " van 'n normale week gewerk (" +
                                    scaling.substr(1) + " × 52)"
                              : label + ", scaled by the " + days(trace, p.normalWeekDays) +
                                    " of a normal week over the " + days(trace, p.thisWeekDays) + " of this one";
        }
        scaling += " × 52";
        break;
    case PeriodKind::Day:
        label += trace.say(": 261 work days", ": 261 werkdae");
        scaling += " × 261";
        break;
    }
    trace.workExactly(
        label, [&](FigureText write) { return write(periodIncome) + scaling; }, annual);
}

// Bringing a year's figure back to the period, as workAnnualised took it there.
std::string bringBackWork(PeriodKind kind, double annualAmount, const PeriodParameters& p, FigureText write = &money) {
    // Must mirror workAnnualised: where that multiplies by days of the period over days worked,
    // this multiplies by days worked over days of the period, and both leave the factor out for a
    // full period. The writer is a parameter so that the caller decides how the annual figure is
    // printed.
    const bool full = fullPeriod(kind, p);
    switch (kind) {
    case PeriodKind::Month:
        return write(annualAmount) + " ÷ 12" +
               (full ? std::string() : " × " + fig(p.daysWorked) + " ÷ " + fig(p.daysInMonth));
    case PeriodKind::Week:
        return write(annualAmount) + " ÷ 52" +
               (full ? std::string() : " × " + fig(p.thisWeekDays) + " ÷ " + fig(p.normalWeekDays));
    case PeriodKind::Day:
        break;
    }
    return write(annualAmount) + " ÷ 261";
}

// The period's tax is the tax deduction the window shows unless it falls below 0.
std::string shownField(double periodTax) {
    // An empty name leaves a negative tax untied to the window's field. calculatePeriodTax then
    // sees to it that another row carries "periodTax" with the floored value.
    return periodTax < 0 ? std::string() : "periodTax";
}

// Has to show the same factors as uifCeiling, including the 200 days for a daily ceiling.
std::string uifCeilingText(PeriodKind kind, double uifLimit) {
    switch (kind) {
    case PeriodKind::Month:
        return fig(uifLimit);
    case PeriodKind::Week:
        return fig(uifLimit) + " × 12 ÷ 52";
    case PeriodKind::Day:
        break;
    }
    return fig(uifLimit) + " × 12 ÷ 200";
}

// Needs result.taxableTravel to be set already, and the input to be bounded with medical aid
// cleared where it does not count, because the formula prints those fields as they stand. The
// period income is passed in and not added up again here.
void tracePeriodIncome(Trace* trace, const PeriodTaxInput& in, const PeriodTaxResult& result, double periodIncome) {
    if (!trace) {
        return;
    }
    const bool senior = medicalCounts(in.age);
    trace->note(senior ? trace->say("Medical aid counts from age 65", "Mediesefondsbydraes tel vanaf ouderdom 65")
                       : trace->say("Medical aid counts only from age 65: taken as 0",
                                    "Mediesefondsbydraes tel eers vanaf ouderdom 65: dus as 0 geneem"));
    trace->add(
        trace->say("Taxable travel allowance: 60 % of the allowance", "Belasbare reistoelae: 60 % van die toelae"),
        "0.6 × " + fig(in.travelAllowance), result.taxableTravel, "taxableTravel");
    trace->add(
        trace->say("Income for the period: salary, commissions and taxable travel, less medical aid, pension "
                   "and R/A",
                   "Inkomste vir die tydperk: salaris, kommissie en belasbare reistoelae, min mediesefondsbydraes, "
                   "pensioen en U/T"),
        fig(in.salary) + " + " + fig(in.commissions) + " + " + fig(result.taxableTravel) + " − " + fig(in.medicalAid) +
            " − " + fig(in.pensionContributions) + " − " + fig(in.raContributions),
        periodIncome);
}

// ": salary + bonus less pension" after a label, in the trace's words; nothing for a sum of nothing.
std::string namedAfter(const Trace& trace, const NamedTerms& terms) {
    const std::string names = terms.names(trace.say("less", "min"));
    return names.empty() ? names : ": " + names;
}

// The taxable travel allowance as a term; the working has a line for it before.
void addTravel(NamedTerms& terms, const Trace& trace, double taxableTravel) {
    terms.add(taxableTravel, trace.say("taxable travel", "belasbare reistoelae"));
}

// The period's income as a clerk names its terms: what is earned, less what comes off it.
NamedTerms periodIncomeTerms(const Trace& trace, const PeriodTaxInput& in, const PeriodTaxResult& result) {
    // The terms and their signs follow the periodIncome sum in calculatePeriodTax. A term added to
    // that sum must be added here too, or the clerk's formula would not come to the figure shown
    // next to it.
    NamedTerms income;
    income.add(in.salary, trace.say("salary", "salaris"));
    income.add(in.commissions, trace.say("commissions", "kommissie"));
    addTravel(income, trace, result.taxableTravel);
    income.less(in.medicalAid, trace.say("medical aid", "mediesefondsbydraes"));
    income.less(in.pensionContributions, trace.say("pension", "pensioen"));
    income.less(in.raContributions, trace.say("R/A", "U/T"));
    return income;
}

// The period's income as a clerk adds it up, naming only the figures that are there.
// The taxable travel allowance's lines, which stand before the income and whatever becomes of it.
void workTravel(Trace& trace, PeriodKind kind, const PeriodTaxInput& in, const PeriodTaxResult& result) {
    // Without an allowance no travel row is written at all. These rows come before the mark that
    // calculatePeriodTax takes, so they survive when the income working is rewound.
    if (in.travelAllowance != 0) {
        trace.work(trace.say("Taxable travel allowance", "Belasbare reistoelae"), "60 % × " + money(in.travelAllowance),
                   result.taxableTravel, "taxableTravel");
        // Only the month gets a whole-rand row. The rounding is for show: the tax goes on from the
        // unrounded result.taxableTravel.
        if (kind == PeriodKind::Month) {
            // The window shows the taxable allowance in whole rand, a half to even.
            trace.work(
                trace.say("Taxable travel allowance, shown in whole rand", "Belasbare reistoelae, in hele rand getoon"),
                {}, taxableTravelShown(result.taxableTravel), "taxableTravelShown", 0);
        }
    }
}

// This row is written after the mark taken in calculatePeriodTax. For an income below 0
// workNoTaxBelowZero goes back to that mark and names the same terms again in its own row.
void workPeriodIncome(Trace& trace, PeriodKind kind, const PeriodTaxInput& in, const PeriodTaxResult& result,
                      double periodIncome) {
    const NamedTerms income = periodIncomeTerms(trace, in, result);
    trace.workExactly(
        trace.say("Income for ", "Inkomste vir ") + periodWords(trace, kind) + namedAfter(trace, income),
        [&](FigureText write) { return income.formula(write); }, periodIncome);
}

// Where the rebate is more than the year's tax without the bonus, the rest of the rebate, for the
// period, comes off the bonus's tax (nothing without a bonus). `backToPeriod` is the calculation's
// (negative) share of the tax less the rebate; taken off, its size is the same figure.
void workRebateLeftOver(Trace& trace, PeriodKind kind, const PeriodParameters& p, double tax, double rebate, int age,
                        double bonusTax, double backToPeriod, double periodTax) {
    const std::string period = periodWords(trace, kind);
    const std::string taxFor = trace.say("Tax for ", "Belasting vir ") + period;
    // A zero here means either that there is no bonus, for which the caller passes 0.0, or that
    // the bonus adds no tax. Nothing is then left for the surplus rebate to reduce, so the working
    // ends at a floored tax.
    if (bonusTax == 0) {
        workLessRebate(trace, trace.say("Tax for a year", "Belasting vir 'n jaar"), tax, rebate, age,
                       RebateFloor::AtZero);
        trace.work(taxFor, {}, floorAtZero(periodTax), "periodTax");
        return;
    }
    // For example, a tax of 5000 without the bonus and a rebate of 8000 leave 3000 over. The
    // subtraction is turned round, rebate less tax, so that the clerk sees a positive figure.
    trace.work(trace.say("Rebate left over: ", "Korting oor: ") + rebateWords(trace, age) +
                   trace.say(" less the tax for a year without the bonus", " min die belasting vir 'n jaar sonder "
                                                                           "die bonus"),
               SumText().plus(rebate).minus(tax).str(), rebate - tax);
    // backToPeriod was worked out from tax less rebate and is negative, so its sign is flipped to
    // match the positive left-over. For a full week 3000 ÷ 52 gives 57.69 where backToPeriod holds
    // −57.69.
    trace.workExactly(
        trace.say("Rebate left over for ", "Korting oor vir ") + period,
        [&](FigureText write) { return bringBackWork(kind, rebate - tax, p, write); }, -backToPeriod);
    // Each way out of this function writes one row tied to "periodTax". calculatePeriodTax relies
    // on that and adds no row of its own when the rebate exceeds the tax without the bonus.
    if (periodTax < 0) {
        trace.work(taxFor +
                       trace.say(": the rebate left over is more than the tax on the bonus, so no tax",
                                 ": die korting oor is meer as die belasting op die bonus, dus geen belasting nie"),
                   {}, 0.0, "periodTax");
        return;
    }
    // Subtracting the flipped share equals adding backToPeriod, so the row agrees with periodTax.
    // A bonus tax of 25000 less 57.69 gives 24942.31.
    trace.workExactly(
        taxFor + trace.say(": the tax on the bonus less the rebate left over",
                           ": die belasting op die bonus min die korting oor"),
        [&](FigureText write) { return SumText(write).plus(bonusTax).minus(-backToPeriod).str(); }, periodTax,
        "periodTax");
}

// The working of an income below 0, with a bonus that does not lift it above 0: no tax.
void workNoTaxBelowZero(Trace& trace, PeriodKind kind, const PeriodTaxInput& in, const PeriodTaxResult& result,
                        std::size_t incomeMark) {
    // The rewind must come first. It takes the working back to just after the travel rows,
    // dropping the income, annual tax and rebate rows that would otherwise show a negative income
    // being taxed; rows added before it would be lost as well.
    trace.rewindWorking(incomeMark);
    const NamedTerms income = periodIncomeTerms(trace, in, result);
    const std::string formula = income.formula();
    // The sum goes into the label in brackets because the row itself shows the value 0, not the
    // negative income the formula comes to.
    const std::string sum = formula.empty() ? std::string() : " (" + formula + ")";
    std::string label = trace.say("Income for ", "Inkomste vir ") + periodWords(trace, kind) +
                        namedAfter(trace, income) + sum + trace.say(": below 0", ": onder 0");
    if (in.bonus != 0) {
        label += trace.say(", also with the bonus of ", ", ook met die bonus van ") + money(in.bonus);
    }
    trace.work(label + trace.say(", so no tax", ", dus geen belasting nie"), {}, 0.0);
    // The row that carried "periodTax" went with the rewind, so the field is tied again here, to
    // the already floored result.
    trace.work(trace.say("Tax for ", "Belasting vir ") + periodWords(trace, kind), {}, result.periodTax, "periodTax");
}

void workUifAndSdl(Trace& trace, PeriodKind kind, const PeriodTaxInput& in, const PeriodSetup& setup, double uifBase,
                   double ceiling, const UifAndSdl& levies) {
    // Works the taxable travel out again from the allowance, with the same share
    // calculateUifAndSdl uses, because the tax result is not passed to the levies.
    const double travel = in.travelAllowance * taxableTravelShare;
    NamedTerms pay;
    pay.add(in.salary, trace.say("salary", "salaris"));
    pay.add(in.bonus, "bonus");
    addTravel(pay, trace, travel);
    // The same strict comparison picks the levied amount in calculateUifAndSdl. A base exactly at
    // the ceiling counts as not capped, so its working keeps naming the pay, and the amount is the
    // same either way.
    const bool capped = uifBase > ceiling;
    std::string onWhat = namedAfter(trace, pay);
    if (capped) {
        trace.workExactly(
            trace.say("Pay for UIF", "Besoldiging vir WVF") + onWhat,
            [&](FigureText write) { return pay.formula(write); }, uifBase);
        // The monthly ceiling is the limit itself and needs no formula. For a week or a day the
        // row shows how the monthly limit was converted.
        if (kind == PeriodKind::Month) {
            trace.work(
                trace.say("Above the UIF ceiling for a month: levied on", "Bo die WVF-plafon vir 'n maand: gehef op"),
                {}, ceiling);
        } else {
            trace.workExactly(
                kind == PeriodKind::Week
                    ? trace.say("Above the UIF ceiling for a week, the monthly limit × 12 ÷ 52: levied on",
                                "Bo die WVF-plafon vir 'n week, die maandelikse limiet × 12 ÷ 52: gehef op")
                    : trace.say("Above the UIF ceiling for a day, the monthly limit × 12 ÷ 200: levied on",
                                "Bo die WVF-plafon vir 'n dag, die maandelikse limiet × 12 ÷ 200: gehef op"),
                [&](FigureText write) {
                    return write(setup.uifLimit) + " × 12 ÷ " + (kind == PeriodKind::Week ? "52" : "200");
                },
                ceiling);
        }
        // From here the two UIF rows speak of the ceiling in place of the pay terms. The skills
        // levy row further down builds its own names, because that levy has no ceiling.
        onWhat = trace.say(": the ceiling", ": die plafon");
    }
    const auto levied = [&](FigureText write) { return capped ? write(ceiling) : pay.bracketed(write); };
    trace.workExactly(
        trace.say("UIF employee, ", "WVF werknemer, ") + percent(setup.employeeUIF) + onWhat,
        [&](FigureText write) { return levied(write) + " × " + percent(setup.employeeUIF); }, levies.uifEmployee,
        "uifEmployee");
    trace.workExactly(
        trace.say("UIF employer, ", "WVF werkgewer, ") + percent(setup.employerUIF) + onWhat,
        [&](FigureText write) { return levied(write) + " × " + percent(setup.employerUIF); }, levies.uifEmployer,
        "uifEmployer");
    // Starts from the full pay and not from the capped amount. With a salary of 20000 and a
    // monthly limit of 13000, UIF is levied on 13000 but the skills levy still on 20000. The terms
    // must match sdlBase in calculateUifAndSdl.
    NamedTerms sdlBase = pay;
    sdlBase.less(in.pensionContributions, trace.say("pension", "pensioen"));
    sdlBase.less(in.raContributions, trace.say("R/A", "U/T"));
    sdlBase.add(in.commissions, trace.say("commissions", "kommissie"));
    trace.workExactly(
        trace.say("Skills levy, ", "Vaardigheidsheffing, ") + percent(setup.skillLevy) + namedAfter(trace, sdlBase),
        [&](FigureText write) { return sdlBase.bracketed(write) + " × " + percent(setup.skillLevy); }, levies.sdl,
        "sdl");
}

// A whole number as text with a blank where a minus sign would stand: " 7", "-1".
std::string signedNumberText(int value) {
    return (value < 0 ? "" : " ") + std::to_string(value);
}

// The fields every period record starts with, up to the travel allowance caption.
PrintRecord recordHead(const PeriodTaxInput& in, const std::string& employeeName, PrintLanguage language,
                       const char* englishTitle, const char* afrikaansTitle) {
    return taxRecordHead(englishTitle, afrikaansTitle, employeeName, {in.age, in.salary, in.commissions}, language);
}

// The bonus and the three deductions, which follow the travel allowance in every period record.
void appendDeductions(PrintRecord& record, const PeriodTaxInput& in, PrintLanguage language) {
    appendTaxDeductions(record, {in.bonus, in.medicalAid, in.pensionContributions, in.raContributions}, language);
}

// The tax and the contributions; the contributions as their two-decimal result fields show them.
void appendResults(PrintRecord& record, const PeriodTaxResult& result, PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return inLanguage(language, english, afrikaans);
    };
    // The tax goes in as calculated, while the three contributions pass through shownAmount first.
    // The result struct itself is left unrounded.
    record.insert(record.end(), {
                                    // The tax deducted, named as the window names it.
                                    {"Total", t("Tax deduction", "Total")},
                                    {"TotalNum", result.periodTax},
                                    {"UIFEMPE", t("U.I.F. contribution employee", "U.I.F. bydrae werknemer")},
                                    {"UIFEMPENum", shownAmount(result.uifEmployee)},
                                    {"UIFEMPR", t("U.I.F. contribution employer", "U.I.F. bydrae werkgewer")},
                                    {"UIFEMPRNum", shownAmount(result.uifEmployer)},
                                    {"SDL", t("S.D.L.", "S.D.L.")},
                                    {"SDLNum", shownAmount(result.sdl)},
                                    errorsAndOmissions(language),
                                });
}

} // namespace

// Decides when the rebate is taken off. Take a year's tax of 30000 with the bonus and 5000 without
// it, and a rebate of 8000. For a month each tax is reduced and floored first, giving 22000 and 0,
// so the bonus costs 22000. For a week or a day the bonus costs the full 25000, and the shortfall
// of 3000 lowers the result only by its share for the period.
BonusSplit bonusSplitFor(PeriodKind kind) {
    return kind == PeriodKind::Month ? BonusSplit::AfterRebate : BonusSplit::BeforeRebate;
}

// Bounds its own arguments even though calculatePeriodTax bounds the amounts too, since it can be
// called from other files. For a day the parameters play no part.
double annualisePeriodIncome(PeriodKind kind, double givenIncome, const PeriodParameters& given) {
    const double periodIncome = boundedInput(givenIncome);
    const PeriodParameters p = boundedParameters(given);
    switch (kind) {
    case PeriodKind::Month:
        // The cast keeps the division from being done in integers, where 30 ÷ 20 would give 1 and
        // not 1.5. With 30 days, 15 worked and an income of 10000 this gives 12 × (2 × 10000) =
        // 240000.
        return monthsPerYear * ((static_cast<double>(p.daysInMonth) / p.daysWorked) * periodIncome);
    case PeriodKind::Week:
        // The scaling is applied to the 52 weeks before the income: 5 normal days over 4 worked
        // give 52 × 1.25 = 65, and an income of 4000 becomes 260000. annualiseText prints the
        // factors in this same order.
        return (weeksPerYear * (static_cast<double>(p.normalWeekDays) / p.thisWeekDays)) * periodIncome;
    case PeriodKind::Day:
        break;
    }
    return periodIncome * workDaysPerYear;
}

// The inverse of annualisePeriodIncome, apart from bounding and floating-point rounding. The
// amount may be negative: for a week or a day, calculatePeriodTax passes the tax less the rebate
// without a floor.
double bringBackToPeriod(PeriodKind kind, double givenAmount, const PeriodParameters& given) {
    const double annualAmount = boundedInput(givenAmount);
    const PeriodParameters p = boundedParameters(given);
    switch (kind) {
    case PeriodKind::Month:
        // No cast is needed, because working from left to right keeps the left side a double.
        // 240000 ÷ 12 = 20000, × 15 ÷ 30 = 10000, which is the income the annualising example
        // started from.
        return (annualAmount / monthsPerYear) * p.daysWorked / p.daysInMonth;
    case PeriodKind::Week:
        return (annualAmount / weeksPerYear) * p.thisWeekDays / p.normalWeekDays;
    case PeriodKind::Day:
        break;
    }
    return annualAmount / workDaysPerYear;
}

// The limit given is a monthly one whatever the kind. A limit of 13000 stays 13000 for a month,
// becomes 13000 × 12 ÷ 52 = 3000 for a week and 13000 × 12 ÷ 200 = 780 for a day.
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

// Turns two day numbers into the counts the monthly scaling needs. The weekly counts are not set
// here and keep the defaults of PeriodParameters.
PeriodParameters monthParameters(int givenStart, int givenEnd) {
    const int startDay = dayInTaxYear(givenStart);
    // An end before the start becomes the start, and an end past the tax year becomes its last
    // day. std::clamp requires its lower bound not to exceed the upper one, so the start has to be
    // brought into the tax year first.
    const int endDay = std::clamp(givenEnd, startDay, taxYearLastDay);
    const CivilDate start = civilFromDayNumber(startDay);
    PeriodParameters params;
    // The length comes from the start's month alone, so the two counts belong together only when
    // both days lie in the same month. monthlyDateCheck turns down dates that do not.
    params.daysInMonth = daysInMonth(start.year, start.month);
    params.daysWorked = daysInPeriod(startDay, endDay);
    return params;
}

// Works out the period's tax and leaves the contribution fields of the result to calculatePeriod.
// Both input and tax are changed for the caller: the amounts are bounded, medical aid is cleared
// where age rules it out, and tax ends up holding the run without the bonus.
PeriodTaxResult calculatePeriodTax(PeriodKind kind, PeriodTaxInput& input, const PeriodParameters& params,
                                   TaxState& tax, Trace* trace) {
    boundAmounts(input);
    // This must come before the income is summed, since medical aid is deducted there. Clearing
    // the field, not just skipping it, makes the traces and the named terms show 0 as well.
    if (!medicalCounts(input.age)) {
        input.medicalAid = 0.0;
    }
    PeriodTaxResult result;
    // Only the taxable share enters the income. With the 60 % the texts state, a salary of 10000,
    // commissions of 2000, an allowance of 5000 and a pension contribution of 1000 give 10000 +
    // 2000 + 3000 − 1000 = 14000. The bonus is kept out, as it must not be multiplied up to a
    // year.
    result.taxableTravel = input.travelAllowance * taxableTravelShare;
    const double periodIncome = input.salary + input.commissions + result.taxableTravel - input.medicalAid -
                                input.pensionContributions - input.raContributions;
    tracePeriodIncome(trace, input, result, periodIncome);
    const double annualIncome = annualisePeriodIncome(kind, periodIncome, params);
    // The travel rows go into the working before incomeMark is taken just below. Moving them after
    // it would lose them whenever an income below 0 is worked again.
    if (trace) {
        traceCold([&] {
            if (kind == PeriodKind::Month) {
                trace->add(trace->say("Taxable travel allowance, shown in whole rand, a half to even",
                                      "Belasbare reistoelae, in hele rand getoon, 'n half na ewe"),
                           {}, taxableTravelShown(result.taxableTravel), "taxableTravelShown", 0);
            }
            workTravel(*trace, kind, input, result);
        });
    }
    // An income below 0 is worked again from here: the travel lines above stand whatever it comes to.
    const std::size_t incomeMark = trace ? trace->workingMark() : 0;
    // All working rows from here on can be rewound to incomeMark. Without a trace the mark is a
    // plain 0 and is not used, because the only function that reads it runs with a trace.
    if (trace) {
        traceCold([&] {
            workPeriodIncome(*trace, kind, input, result, periodIncome);
            trace->add(annualiseLabel(*trace, kind, params), annualiseText(kind, periodIncome, params), annualIncome);
            workAnnualised(*trace, kind, periodIncome, params, annualIncome);
            if (input.bonus != 0) {
                trace->work(trace->say("Income for a year with the bonus", "Inkomste vir 'n jaar met die bonus"),
                            SumText().plus(annualIncome).plus(input.bonus).str(), annualIncome + input.bonus);
            }
        });
    }

    // The bonus is added once, after the annualising: a monthly income of 10000 with a bonus of
    // 5000 makes 125000 for a year, not 180000.
    tax.annualTaxable = annualIncome + input.bonus;
    // Keeps the year's income with the bonus for the caller. It has to be copied now, because
    // tax.annualTaxable is lowered by the bonus before the second run.
    result.annualTaxable = tax.annualTaxable;
    if (trace) {
        traceCold([=] {
            trace->add(trace->say("Income for a year with the bonus", "Inkomste vir 'n jaar met die bonus"),
                       fig(annualIncome) + " + " + fig(input.bonus), tax.annualTaxable);
        });
    }
    const double taxWithBonus = annualTaxOf(tax, trace);
    // The bonus comes off the same figure again, not a fresh copy of the annual income.
    const double withBonusIncome = tax.annualTaxable;
    // In floating point, adding the bonus and taking it off again can differ from annualIncome in
    // the last digits. Using annualIncome here instead could therefore shift the tax slightly.
    tax.annualTaxable = tax.annualTaxable - input.bonus;
    if (trace) {
        traceCold([=] {
            trace->add(trace->say("Income for a year without the bonus", "Inkomste vir 'n jaar sonder die bonus"),
                       fig(withBonusIncome) + " − " + fig(input.bonus), tax.annualTaxable);
        });
    }
    // The run with the bonus has to be finished and its tax returned before this one, as both
    // write to the same TaxState.
    const double taxWithoutBonus = annualTaxOf(tax, trace);

    const double rebate = rebateForAge(input.age, trace);
    double periodTax = 0.0;
    if (bonusSplitFor(kind) == BonusSplit::AfterRebate) {
        // Each year's tax is floored separately, so a rebate larger than the tax without the bonus
        // is used up on the bonus's tax in full. With taxes of 30000 and 5000 and a rebate of 8000
        // the two figures are 22000 and 0.
        const double withBonus = floorAtZero(taxWithBonus - rebate);
        const double withoutBonus = floorAtZero(taxWithoutBonus - rebate);
        // Only the tax without the bonus is shared out over the period. If it is 24000 for the
        // year, a month of 30 days with 15 worked bears 24000 ÷ 12 × 15 ÷ 30 = 1000; a bonus tax
        // of 3000 on top makes 4000.
        const double backToPeriod = bringBackToPeriod(kind, withoutBonus, params);
        periodTax = (withBonus - withoutBonus) + backToPeriod;
        if (trace) {
            traceCold([=] {
                const std::string max = trace->say("max(", "maks(");
                trace->add(trace->say("Tax with the bonus less the rebate", "Belasting met die bonus min die korting"),
                           max + fig(taxWithBonus) + " − " + fig(rebate) + ", 0)", withBonus);
                trace->add(
                    trace->say("Tax without the bonus less the rebate", "Belasting sonder die bonus min die korting"),
                    max + fig(taxWithoutBonus) + " − " + fig(rebate) + ", 0)", withoutBonus);
                trace->add(trace->say("Tax without the bonus, back to the period",
                                      "Belasting sonder die bonus, terug na die tydperk"),
                           bringBackText(kind, fig(withoutBonus), params), backToPeriod);
                trace->add(trace->say("Tax for the period: the bonus's tax in full plus the period's share of the rest",
                                      "Belasting vir die tydperk: die belasting op die bonus ten volle plus die "
                                      "tydperk se deel van die res"),
                           "(" + fig(withBonus) + " − " + fig(withoutBonus) + ") + " + fig(backToPeriod), periodTax);
                const int age = input.age;
                // The steps that split off the bonus are shown only when there is one. Otherwise
                // the working goes straight from the year's tax less the rebate to the period.
                if (input.bonus != 0) {
                    workLessRebate(*trace,
                                   trace->say("Tax for a year with the bonus", "Belasting vir 'n jaar met die bonus"),
                                   taxWithBonus, rebate, age, RebateFloor::AtZero);
                    workLessRebate(
                        *trace,
                        trace->say("Tax for a year without the bonus", "Belasting vir 'n jaar sonder die bonus"),
                        taxWithoutBonus, rebate, age, RebateFloor::AtZero);
                    trace->work(trace->say("Tax on the bonus", "Belasting op die bonus"),
                                SumText().plus(withBonus).minus(withoutBonus).str(), withBonus - withoutBonus);
                    trace->workExactly(
                        trace->say("Tax without the bonus for ", "Belasting sonder die bonus vir ") +
                            periodWords(*trace, kind),
                        [&](FigureText write) { return bringBackWork(kind, withoutBonus, params, write); },
                        backToPeriod);
                    trace->workExactly(
                        trace->say("Tax for ", "Belasting vir ") + periodWords(*trace, kind) +
                            trace->say(": the bonus's tax + the rest", ": die belasting op die bonus + die res"),
                        [&](FigureText write) {
                            return SumText(write).plus(withBonus - withoutBonus).plus(backToPeriod).str();
                        },
                        periodTax, shownField(periodTax));
                } else {
                    workLessRebate(*trace, trace->say("Tax for a year", "Belasting vir 'n jaar"), taxWithoutBonus,
                                   rebate, age, RebateFloor::AtZero);
                    trace->workExactly(
                        trace->say("Tax for ", "Belasting vir ") + periodWords(*trace, kind),
                        [&](FigureText write) {
                            // When the rebate covers the whole tax there is nothing to bring back,
                            // so the formula is left empty and the row shows just the result.
                            return withoutBonus == 0 ? std::string() : bringBackWork(kind, withoutBonus, params, write);
                        },
                        periodTax, shownField(periodTax));
                }
            });
        }
    } else {
        // Deliberately not floored: where the rebate exceeds the tax, the share is negative and
        // reduces the tax on the bonus in the next line. A floor here would lose that part of the
        // rebate.
        const double backToPeriod = bringBackToPeriod(kind, taxWithoutBonus - rebate, params);
        // With taxes of 30000 and 5000, a rebate of 8000 and a full week, this is 25000 + (−3000 ÷
        // 52) = 24942.31. Without a bonus the first part drops out and the sum itself can be
        // negative; the floor follows after the branches.
        periodTax = (taxWithBonus - taxWithoutBonus) + backToPeriod;
        if (trace) {
            traceCold([=] {
                trace->add(trace->say("Tax without the bonus less the rebate, back to the period",
                                      "Belasting sonder die bonus min die korting, terug na die tydperk"),
                           bringBackText(kind, fig(taxWithoutBonus) + " − " + fig(rebate), params), backToPeriod);
                trace->add(trace->say("Tax for the period: the bonus's tax (before the rebate) in full plus the "
                                      "period's share",
                                      "Belasting vir die tydperk: die belasting op die bonus (voor die korting) ten "
                                      "volle plus die tydperk se deel"),
                           "(" + fig(taxWithBonus) + " − " + fig(taxWithoutBonus) + ") + " + fig(backToPeriod),
                           periodTax);
                const std::string period = periodWords(*trace, kind);
                if (input.bonus != 0) {
                    trace->work(
                        trace->say("Tax on the bonus, before the rebate", "Belasting op die bonus, voor die korting"),
                        SumText().plus(taxWithBonus).minus(taxWithoutBonus).str(), taxWithBonus - taxWithoutBonus);
                }
                const std::string withoutBonus =
                    input.bonus != 0
                        ? trace->say("Tax for a year without the bonus", "Belasting vir 'n jaar sonder die bonus")
                        : trace->say("Tax for a year", "Belasting vir 'n jaar");
                // A tax exactly equal to the rebate does not count as left over and takes the
                // ordinary path below, where it comes to 0.
                if (taxWithoutBonus - rebate < 0) {
                    // No negative tax on the way: the rebate left over after the tax without the bonus comes
                    // off the bonus's tax, its share for the period.
                    workRebateLeftOver(*trace, kind, params, taxWithoutBonus, rebate, input.age,
                                       input.bonus != 0 ? taxWithBonus - taxWithoutBonus : 0.0, backToPeriod,
                                       periodTax);
                    // Leaves only the tracing lambda. The calculation goes on with the floor and
                    // the final trace rows.
                    return;
                }
                // No floor is asked for, because the branch above has already dealt with a rebate
                // larger than the tax, so this difference is 0 or more.
                workLessRebate(*trace, withoutBonus, taxWithoutBonus, rebate, input.age, RebateFloor::None);
                const auto back = [&](FigureText write) {
                    return bringBackWork(kind, taxWithoutBonus - rebate, params, write);
                };
                if (input.bonus != 0) {
                    trace->workExactly(trace->say("The rest for ", "Die res vir ") + period, back, backToPeriod);
                    trace->workExactly(
                        trace->say("Tax for ", "Belasting vir ") + period +
                            trace->say(": the bonus's tax + the rest", ": die belasting op die bonus + die res"),
                        [&](FigureText write) {
                            return SumText(write).plus(taxWithBonus - taxWithoutBonus).plus(backToPeriod).str();
                        },
                        periodTax, shownField(periodTax));
                } else {
                    trace->workExactly(trace->say("Tax for ", "Belasting vir ") + period, back, periodTax,
                                       shownField(periodTax));
                }
            });
        }
    }
    // The floor is put on the result only. The local periodTax keeps its sign, which the checks
    // and trace rows below still need.
    result.periodTax = floorAtZero(periodTax);
    // All three conditions must hold. A full month with an income of −1000 gives −12000 for a
    // year: a bonus of 5000 leaves −7000 and the short working is used, while a bonus of 20000
    // lifts the year to 8000 and the ordinary working stays.
    const bool noTaxBelowZero = result.periodTax == 0 && periodIncome < 0 && annualIncome + input.bonus <= 0;
    if (trace && noTaxBelowZero) {
        // No tax on an income below 0: the working says so rather than tax a negative income.
        traceCold([=] { workNoTaxBelowZero(*trace, kind, input, result, incomeMark); });
    }
    if (trace) {
        traceCold([=] {
            trace->add(trace->say("Tax deduction (never below 0)", "Belastingaftrekking (nooit onder 0 nie)"),
                       trace->say("max(", "maks(") + fig(periodTax) + ", 0)", result.periodTax, "periodTax");
            // Adds the row tied to "periodTax" only where no earlier row carries it. A tax of 0 or
            // more was tied in its own row, and both workNoTaxBelowZero and workRebateLeftOver
            // write theirs, so the conditions leave those cases out.
            if (shownField(periodTax).empty() && !noTaxBelowZero &&
                !(bonusSplitFor(kind) == BonusSplit::BeforeRebate && taxWithoutBonus - rebate < 0)) {
                trace->work(trace->say("Tax deduction below 0, shown as 0", "Belastingaftrekking onder 0, as 0 getoon"),
                            {}, result.periodTax, "periodTax");
            }
        });
    }
    return result;
}

// Works out the contributions from the amounts alone, without the tax result. It bounds copies of
// the input and the setup, so the caller's structs stay unchanged.
UifAndSdl calculateUifAndSdl(PeriodKind kind, const PeriodTaxInput& givenInput, const PeriodSetup& givenSetup,
                             Trace* trace) {
    PeriodTaxInput input = givenInput;
    boundAmounts(input);
    PeriodSetup setup = givenSetup;
    boundInputs(setup.employeeUIF, setup.employerUIF, setup.skillLevy, setup.uifLimit);
    // Commissions are not part of the UIF base; they enter only the skills levy below. The bonus
    // counts in full in the period it is paid.
    const double uifBase = input.salary + input.bonus + input.travelAllowance * taxableTravelShare;
    const double ceiling = uifCeiling(kind, setup.uifLimit);
    const double uifAmount = uifBase > ceiling ? ceiling : uifBase;
    UifAndSdl levies;
    // The rates are percentages: 13000 at a rate of 1 gives 13000 × 1 ÷ 100 = 130. Employee and
    // employer are levied on the same capped amount, each at its own rate.
    levies.uifEmployee = uifAmount * setup.employeeUIF / 100;
    levies.uifEmployer = uifAmount * setup.employerUIF / 100;
    // Built from the uncapped uifBase, so the ceiling does not limit the skills levy. A base of
    // 20000 with 1500 pension, 500 R/A and 3000 commissions gives 20000 − 2000 + 3000 = 21000.
    const double sdlBase = uifBase - (input.pensionContributions + input.raContributions) + input.commissions;
    // The rate is divided by 100 before multiplying, unlike the two UIF lines. The trace prints
    // the brackets to match, and regrouping could change the last digits of the result.
    levies.sdl = sdlBase * (setup.skillLevy / 100);
    if (trace) {
        traceCold([=] {
            trace->add(trace->say("UIF base: salary, bonus and 60 % of the travel allowance",
                                  "WVF-basis: salaris, bonus en 60 % van die reistoelae"),
                       fig(input.salary) + " + " + fig(input.bonus) + " + " + fig(input.travelAllowance) + " × 0.6",
                       uifBase);
            trace->add(kind == PeriodKind::Month ? trace->say("UIF ceiling for a month", "WVF-plafon vir 'n maand")
                       : kind == PeriodKind::Week
                           ? trace->say("UIF ceiling for a week: the monthly limit × 12 ÷ 52",
                                        "WVF-plafon vir 'n week: die maandelikse limiet × 12 ÷ 52")
                           : trace->say("UIF ceiling for a day: the monthly limit × 12 ÷ 200",
                                        "WVF-plafon vir 'n dag: die maandelikse limiet × 12 ÷ 200"),
                       uifCeilingText(kind, setup.uifLimit), ceiling);
            trace->add(trace->say("Amount UIF is levied on: the base up to the ceiling",
                                  "Bedrag waarop WVF gehef word: die basis tot by die plafon"),
                       "min(" + fig(uifBase) + ", " + fig(ceiling) + ")", uifAmount);
            trace->add(trace->say("UIF employee: ", "WVF werknemer: ") + percent(setup.employeeUIF),
                       fig(uifAmount) + " × " + fig(setup.employeeUIF) + " ÷ 100", levies.uifEmployee, "uifEmployee");
            trace->add(trace->say("UIF employer: ", "WVF werkgewer: ") + percent(setup.employerUIF),
                       fig(uifAmount) + " × " + fig(setup.employerUIF) + " ÷ 100", levies.uifEmployer, "uifEmployer");
            trace->add(trace->say("Skills levy base: the UIF base less pension and R/A, plus commissions",
                                  "Vaardigheidsheffing-basis: die WVF-basis min pensioen en U/T, plus kommissie"),
                       fig(uifBase) + " − (" + fig(input.pensionContributions) + " + " + fig(input.raContributions) +
                           ") + " + fig(input.commissions),
                       sdlBase);
            trace->add(trace->say("Skills levy: ", "Vaardigheidsheffing: ") + percent(setup.skillLevy),
                       fig(sdlBase) + " × (" + fig(setup.skillLevy) + " ÷ 100)", levies.sdl, "sdl");
            workUifAndSdl(*trace, kind, input, setup, uifBase, ceiling, levies);
        });
    }
    return levies;
}

PeriodTaxResult calculatePeriod(PeriodKind kind, PeriodTaxInput& input, const PeriodParameters& params,
                                const PeriodSetup& setup, TaxState& tax, Trace* trace) {
    // This call bounds the amounts in the caller's input, and the levies then work from that same
    // struct. Its result comes back without the contributions, which the lines below fill in.
    PeriodTaxResult result = calculatePeriodTax(kind, input, params, tax, trace);
    const UifAndSdl levies = calculateUifAndSdl(kind, input, setup, trace);
    result.uifEmployee = levies.uifEmployee;
    result.uifEmployer = levies.uifEmployer;
    result.sdl = levies.sdl;
    return result;
}

// For display only. A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
double taxableTravelShown(double taxableTravel) {
    return roundHalfToEvenWhole(taxableTravel);
}

// Returns the message for the first rule that is broken, with the field it concerns, or nullopt
// when both dates are acceptable.
std::optional<CheckMessage> monthlyDateCheck(int startDay, int endDay) {
    const CivilDate start = civilFromDayNumber(startDay);
    const CivilDate end = civilFromDayNumber(endDay);
    // Comparing month numbers without the year is enough while both days lie in the same tax year,
    // since a year from March to February holds each month once.
    if (start.month != end.month) {
        return CheckMessage{incorrectDate, "The Start and End dates entered must be for the same Month", "endDate"};
    }
    // Comparing days of the month works only because the months are known to be equal by now. The
    // same day for start and end passes, which allows a period of one day.
    if (start.day > end.day) {
        return CheckMessage{incorrectDate, "The Start date entered must be before the End date", "startDate"};
    }
    return std::nullopt;
}

CheckMessage monthlyStartDateRejected() {
    return {incorrectDate, "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008",
            "startDate"};
}

// The lower limit is the text of the start date field as passed in, not a date formatted here, so
// the message repeats what the window shows.
CheckMessage monthlyEndDateRejected(const std::string& startDateFieldText) {
    return {incorrectDate,
            "The date entered is not correct please enter a date between " + startDateFieldText + " and 29/02/2008",
            "endDate"};
}

// When nothing is returned, this week has at least 1 day and the normal week at least as many.
// Both counts can then serve as divisors, one in annualising and the other in bringing the tax
// back.
std::optional<CheckMessage> weeklyDayCheck(int normalWeekDays, int thisWeekDays) {
    const char* const title = "Incorrect Number of Days";
    // This rule is tested first, so a normal week of 0 with 3 days worked is reported as too many
    // days. A week of 5 with 0 worked passes here and is caught by the next test.
    if (thisWeekDays > normalWeekDays) {
        return CheckMessage{title,
                            "The number of 'Normal work-week' days must be = to or larger than 'This work-week'.",
                            "thisWeekDays"};
    }
    // The week's income is scaled by normal / this days, so a week of no days cannot be taxed.
    if (thisWeekDays <= 0) {
        return CheckMessage{title, "The number of 'This work-week' days must be larger than 0.", "thisWeekDays"};
    }
    return std::nullopt;
}

// Pairs each period kind with its record name, report file and caption, which must be kept
// together per kind.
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

// Fields are appended in a fixed order: head, travel, deductions, dates, results. The dates, which
// only this record has, go between the deductions and the results.
PrintRecord monthlyPrintRecord(const PeriodTaxInput& in, const PeriodTaxResult& result, int startDay, int endDay,
                               const std::string& employeeName, PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return inLanguage(language, english, afrikaans);
    };
    PrintRecord record = recordHead(in, employeeName, language, "Monthly Check", "Maandelikse Inkomste");
    // The month shows both the whole allowance and its taxable part, the latter unrounded and not
    // through taxableTravelShown. The weekly and daily records carry the allowance alone, under
    // another field name.
    record.insert(record.end(), {
                                    {"TravAll", t("Travel allowance ", "Reistoelae ")},
                                    {"TravOne", in.travelAllowance},
                                    {"TravTwo", result.taxableTravel},
                                });
    appendDeductions(record, in, language);
    appendTaxDates(record, startDay, endDay, language);
    appendResults(record, result, language);
    return record;
}

// Follows the monthly order, but with the two day counts in place of the dates. Those counts are
// taken from params as passed, without being bounded here.
PrintRecord weeklyPrintRecord(const PeriodTaxInput& in, const PeriodTaxResult& result, const PeriodParameters& params,
                              const std::string& employeeName, PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return inLanguage(language, english, afrikaans);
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
    // The fields named for dates hold day counts in this record: SDateNum the normal week,
    // EDateNum the days of this one.
    record.insert(record.end(), {
                                    {"SDate", t("Normal work week", "Normale werk week")},
                                    {"SDateNum", signedNumberText(params.normalWeekDays)},
                                    {"EDate", t("This work week", "Hierdie werk week")},
                                    {"EDateNum", thisWeek},
                                });
    appendResults(record, result, language);
    return record;
}

// A day has neither dates nor day counts to show, so the results follow the deductions directly.
PrintRecord dailyPrintRecord(const PeriodTaxInput& in, const PeriodTaxResult& result, const std::string& employeeName,
                             PrintLanguage language) {
    const auto t = [language](const char* english, const char* afrikaans) {
        return inLanguage(language, english, afrikaans);
    };
    PrintRecord record = recordHead(in, employeeName, language, "Daily Check", "Daaglikse Inkomste");
    record.insert(record.end(), {
                                    {"TravAll", t("Travel allowance ", "Reistoelae ")},
                                    {"RecBefNum", in.travelAllowance},
                                });
    appendDeductions(record, in, language);
    appendResults(record, result, language);
    return record;
}

} // namespace quorvel
