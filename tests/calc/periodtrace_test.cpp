/*
 * Tests the written explanation that the annual and period tax calculations leave in a Trace. Each
 * test fills an input, runs a calculation with a Trace passed in, and then compares the recorded
 * steps, the clerk's working lines or the printed text with the figures the calculation returned.
 * The case tables drive two kinds of test: one reruns the calculation without a trace to show that
 * tracing changes no result, the other runs it in both languages and compares the two step by
 * step. Period tests pass one Trace through the tax and then the levies, so its steps cover both.
 * Two sweeps look for amounts where rounding to the cent could break the written arithmetic.
 */
#include "calc/annualtax.h"
#include "calc/periodtax.h"
#include "calc/rounding.h"

#include "support/casename.h"
#include "support/tracecheck.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace quorvel {
namespace {

// Words of the English working that have no place in the Afrikaans one; words both languages
// share ("bonus", "plus", "min", "is", "in", "by", "of", "week", "rand", "UIF") are left out.
bool hasEnglishWord(const std::string& text) {
    // Built once, on the first call, and kept for later ones. Entries must be lower case, because
    // the words looked up are lowered first; an entry with a capital would match nothing.
    static const std::set<std::string> english = {
        "the",      "and",       "tax",     "income",      "less",       "with",    "without", "for",     "year",
        "salary",   "rebate",    "ceiling", "never",       "below",      "from",    "age",     "only",    "days",
        "period",   "share",     "bonus's", "allowance",   "levy",       "skills",  "amount",  "base",    "employee",
        "employer", "table",     "above",   "up",          "to",         "month",   "day",     "work",    "taken",
        "counts",   "medical",   "aid",     "expenses",    "total",      "site",    "paye",    "path",    "travel",
        "primary",  "secondary", "whole",   "part",        "reaches",    "stays",   "goes",    "exceeds", "within",
        "back",     "rest",      "full",    "deduction",   "levied",     "on",      "scaled",  "over",    "worked",
        "normal",   "this",      "one",     "commissions", "annualised", "pension", "a",       "no",      "alone",
        "also",     "max",       "floor"};
    std::string word;
    // The added space ends the last word. Without it a text such as "Income tax" would stop with
    // "tax" still being gathered and not looked up.
    for (const char c : text + ' ') {
        // An apostrophe counts as a letter so that "bonus's" stays one word and differs from the
        // shared word "bonus". The casts matter because isalpha and tolower are undefined for
        // negative char values, which the bytes of × or ÷ can be.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            // Whole words are compared, not parts of them: "table" is found in "Tax table", while
            // an Afrikaans word that merely contains "on" or "a" passes.
            if (english.contains(word)) {
                return true;
            }
            // Starts the next word afresh; otherwise the words of a label would run together and
            // match nothing after the first.
            word.clear();
        }
    }
    return false;
}

// The Afrikaans working says in its own words what the English one says, figure for figure.
void expectSameWorkingInAfrikaans(const Trace& english, const Trace& afrikaans) {
    // A failed ASSERT leaves this helper but not the test that called it. The size check below has
    // to stop here, since the loop indexes both traces with the same i.
    ASSERT_EQ(afrikaans.language(), PrintLanguage::Afrikaans);
    ASSERT_EQ(afrikaans.steps().size(), english.steps().size());
    for (std::size_t i = 0; i < english.steps().size(); ++i) {
        const TraceStep& en = english.steps()[i];
        const TraceStep& af = afrikaans.steps()[i];
        SCOPED_TRACE(en.label + " / " + af.label);
        // Compared without tolerance: both runs do the same calculation on equal inputs, so the
        // language must not shift even the last bit.
        EXPECT_EQ(af.value, en.value);
        EXPECT_EQ(af.valueText, en.valueText);
        EXPECT_EQ(af.field, en.field);
        // Catches a label left untranslated even when its words are missing from the English list
        // above.
        EXPECT_NE(af.label, en.label);
        EXPECT_FALSE(hasEnglishWord(af.label));
        EXPECT_FALSE(hasEnglishWord(af.formula));
        // The arithmetic is the same; only the names of its functions are Afrikaans.
        std::string formula = af.formula;
        // The opening bracket is part of the search text, so a function call is translated back
        // but a plain word is not: "maks(0" becomes "max(0".
        for (const auto& [from, to] : {std::pair{"maks(", "max("}, std::pair{"vloer(", "floor("}}) {
            // Searching again from the place just replaced cannot loop forever, because "max(" and
            // "floor(" do not contain the text being looked for.
            for (std::size_t at = formula.find(from); at != std::string::npos; at = formula.find(from, at)) {
                formula.replace(at, std::string_view(from).size(), to);
            }
        }
        EXPECT_EQ(formula, en.formula);
    }
    ASSERT_EQ(afrikaans.workingLines().size(), english.workingLines().size());
    for (std::size_t i = 0; i < english.workingLines().size(); ++i) {
        const TraceStep& en = english.workingLines()[i];
        const TraceStep& af = afrikaans.workingLines()[i];
        SCOPED_TRACE(en.label + " / " + af.label);
        EXPECT_EQ(af.valueText, en.valueText);
        // Unlike the steps above, working formulas are compared with no translation, so a working
        // line that used a function name differing between the languages would fail here.
        EXPECT_EQ(af.formula, en.formula);
        EXPECT_FALSE(hasEnglishWord(af.label));
    }
    // Checks the closing line of the view as it is shown, by its label alone. The view must hold
    // at least one line, since back() on an empty one is undefined.
    EXPECT_FALSE(hasEnglishWord(afrikaans.shown(TraceView::Working).back().label));
}

// Dates are serial day numbers, so they can be subtracted: 39172 − 39156 is the 16 days from 15 to
// 31 March.
constexpr int aug31 = 39325; // 31/08/2007
constexpr int mar15 = 39156; // 15/03/2007
constexpr int mar31 = 39172; // 31/03/2007

struct AnnualTraceCase {
    const char* name;
    int age;
    // Rows are filled by position and these are all doubles, so a swapped pair compiles without
    // complaint. In the row for NoSiteFrom65 the 5000 is the sixth figure after the name, age
    // included, which is medical.
    double salary, commissions, bonus, travel, medical, pension, ra;
    int endDate;
};

constexpr AnnualTraceCase annualTraceCases[] = {
    {"Defaults", 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"SalaryAboveSiteCeiling", 40, 100000, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"NoSiteFrom65", 70, 100000, 0, 0, 0, 5000, 0, 0, taxYearLastDay},
    {"BelowRebate", 40, 40000, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"CommissionPath", 40, 20000, 30000, 2000, 10000, 0, 0, 0, taxYearLastDay},
    {"BonusFullYear", 40, 100000, 0, 10000, 0, 0, 0, 0, taxYearLastDay},
    {"BonusBelowTheCeilingGoesToSite", 40, 40000, 0, 10000, 0, 0, 0, 0, taxYearLastDay},
    {"PartYear", 40, 50000, 0, 0, 0, 0, 0, 0, aug31},
    {"PartYearBonusPassesCeiling", 40, 30000, 0, 1000, 0, 0, 0, 0, aug31},
    {"PartYearCommissions", 40, 90000, 15000, 3000, 12000, 0, 4000, 1000, aug31},
    {"TopBracket", 50, 900000, 0, 50000, 0, 0, 20000, 3000, taxYearLastDay},
};

// The plain TESTs below share this name without using the fixture. GoogleTest lists the
// parameterised ones under "Cases/AnnualTrace", so the two groups do not clash.
class AnnualTrace : public testing::TestWithParam<AnnualTraceCase> {
protected:
    static AnnualInput inputOf(const AnnualTraceCase& c) {
        AnnualInput input;
        input.age = static_cast<std::int16_t>(c.age);
        input.salary = c.salary;
        input.commissions = c.commissions;
        input.bonus = c.bonus;
        input.travelAllowance = c.travel;
        input.medical = c.medical;
        input.pension = c.pension;
        input.ra = c.ra;
        input.endDate = c.endDate;
        return input;
    }
};

TEST_P(AnnualTrace, ExplainsEveryFigure) {
    const AnnualTraceCase& c = GetParam();
    AnnualInput input = inputOf(c);
    // Copied before the first call, and paired with a TaxState of its own, so nothing the traced
    // run does to its arguments can reach the untraced run it is compared with.
    AnnualInput untraced = input;
    TaxState tax;
    TaxState untracedTax;
    Trace trace;
    const AnnualResult result = calculateAnnualTax(input, tax, &trace);
    const AnnualResult plain = calculateAnnualTax(untraced, untracedTax);
    EXPECT_EQ(result.site, plain.site);
    EXPECT_EQ(result.paye, plain.paye);
    EXPECT_EQ(result.total, plain.total);
    // Two checks on one trace: this one takes the results as numbers, the next takes them as the
    // text a reader sees, so a figure has to hold in both forms.
    test::expectTraceExplains(trace, {{"site", result.site}, {"paye", result.paye}, {"total", result.total}});
    test::expectWorkingExplains(trace, {{"site", formatAmount(result.site)},
                                        {"paye", formatAmount(result.paye)},
                                        {"total", formatAmount(result.total)}});
}

TEST_P(AnnualTrace, SaysTheSameInAfrikaans) {
    const AnnualTraceCase& c = GetParam();
    AnnualInput input = inputOf(c);
    AnnualInput again = input;
    TaxState tax;
    TaxState againTax;
    Trace english;
    Trace afrikaans(PrintLanguage::Afrikaans);
    calculateAnnualTax(input, tax, &english);
    calculateAnnualTax(again, againTax, &afrikaans);
    expectSameWorkingInAfrikaans(english, afrikaans);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnnualTrace, testing::ValuesIn(annualTraceCases), test::CaseName{});

// A part year annualises and prorates figures written to the cent; the lines that end at SITE, PAYE
// and the total still give them exactly when worked again as written.
TEST(AnnualTrace, EveryScreenFigureIsWorkedAgainExactly) {
    // Steps of 23 days put the end dates at varying points in the month: 31 March, 23 April, 16
    // May and so on, giving many different part-year fractions.
    for (int endDate = mar31; endDate <= taxYearLastDay; endDate += 23) {
        for (const double salary : {12345.0, 77777.0, 250001.0}) {
            for (const double bonus : {0.0, 3333.0}) {
                AnnualInput input;
                input.age = 40;
                input.salary = salary;
                input.bonus = bonus;
                // Of the three salaries only 250001 gets commissions, so the sweep covers inputs
                // with and without them.
                input.commissions = salary > 100000 ? 7777 : 0;
                input.pension = 1001;
                input.endDate = endDate;
                TaxState tax;
                Trace trace;
                const AnnualResult result = calculateAnnualTax(input, tax, &trace);
                SCOPED_TRACE(testing::Message() << salary << " to day " << endDate << ", bonus " << bonus);
                test::expectWorkingExplains(trace, {{"site", formatAmount(result.site)},
                                                    {"paye", formatAmount(result.paye)},
                                                    {"total", formatAmount(result.total)}});
            }
        }
    }
}

TEST(AnnualTrace, NamesTheBracketAndItsFormula) {
    AnnualInput input;
    input.age = 40;
    input.salary = 200000;
    TaxState tax;
    Trace trace;
    calculateAnnualTax(input, tax, &trace);
    const std::string text = trace.text();
    // With no deductions the whole 200 000 is taxed: 20 000 above the bound at 30 % is 6 000, and
    // 37 125 + 6 000 gives 43 125. Spacing and signs are matched exactly, so a change of wording
    // fails too.
    EXPECT_NE(text.find("Tax table, above R 180 000 up to R 250 000: 37 125 + 30 % of the income above R 180 000: "
                        "37 125 + (200 000 − 180 000) × 30 ÷ 100 = 43 125.00"),
              std::string::npos)
        << text;
    // An income on a bound belongs to the bracket below it, and an income with cents above it to the next.
    for (const auto& [income, band] :
         {std::pair{112500.0, "up to R 112 500"}, std::pair{112500.5, "above R 112 500 up to R 180 000"},
          std::pair{500000.0, "above R 450 000:"}}) {
        // The table is called directly so that the income reaches it exactly as given, with a new
        // trace each time so that an earlier band cannot satisfy the search. The colon straight
        // after "R 450 000" shows that the top band names no upper bound.
        Trace table;
        annualTaxFromTable(income, &table);
        EXPECT_NE(table.text(TraceView::Working).find(band), std::string::npos) << table.text(TraceView::Working);
    }
    EXPECT_NE(text.find("No commissions or travel allowance: the salary path"), std::string::npos);
}

struct PeriodTraceCase {
    const char* name;
    PeriodKind kind;
    int age;
    double salary, commissions, bonus, travel, medical, pension, ra;
    PeriodParameters params;
};

// These parameters must stay above periodTraceCases, which copies them. Objects in one source file
// are initialised from top to bottom, so a table placed first could copy values not yet computed.
const PeriodParameters march = monthParameters(taxYearFirstDay, mar31);
// Both end days count: 39172 − 39156 + 1 gives 17 days of the month's 31.
const PeriodParameters lateMarch = monthParameters(mar15, mar31);
const PeriodParameters feb28of29 = monthParameters(39479, 39506); // 01/02/2008 to 28/02/2008
// Filled by position: days in the month, days worked in it, then the normal working days of a week
// and those worked. The short week is therefore 3 days of 5.
const PeriodParameters fullWeek{31, 31, 5, 5};
const PeriodParameters shortWeek{31, 31, 5, 3};

const PeriodTraceCase periodTraceCases[] = {
    {"MonthSalaryOnly", PeriodKind::Month, 40, 10000, 0, 0, 0, 0, 0, 0, march},
    {"MonthWithBonus", PeriodKind::Month, 40, 10000, 0, 5000, 0, 0, 0, 0, march},
    {"MonthFrom65WithMedical", PeriodKind::Month, 70, 10000, 0, 0, 0, 1000, 0, 0, march},
    {"MonthPart", PeriodKind::Month, 40, 10000, 0, 0, 0, 0, 0, 0, lateMarch},
    {"MonthLeapFebruaryPart", PeriodKind::Month, 40, 10000, 0, 0, 0, 0, 0, 0, feb28of29},
    {"MonthTravelAndDeductions", PeriodKind::Month, 40, 18000, 2500, 0, 1001, 0, 1200, 800, march},
    {"MonthAboveUifCeiling", PeriodKind::Month, 40, 60000, 0, 20000, 0, 0, 0, 0, march},
    {"MonthBelowRebate", PeriodKind::Month, 40, 2000, 0, 0, 0, 0, 0, 0, march},
    {"WeekFull", PeriodKind::Week, 40, 2500.5, 0, 0, 0, 0, 0, 0, fullWeek},
    {"WeekShortWithBonus", PeriodKind::Week, 40, 2500, 300, 1500, 400, 0, 100, 0, shortWeek},
    {"WeekBelowRebateGoesNegativeBeforeTheFloor", PeriodKind::Week, 40, 100, 0, 2000, 0, 0, 0, 0, fullWeek},
    {"DaySalary", PeriodKind::Day, 40, 800.25, 0, 0, 0, 0, 0, 0, PeriodParameters{}},
    {"DayFrom65WithBonus", PeriodKind::Day, 66, 1200, 100, 500, 300, 50, 20, 10, PeriodParameters{}},
};

class PeriodTrace : public testing::TestWithParam<PeriodTraceCase> {};

TEST_P(PeriodTrace, ExplainsEveryFigure) {
    const PeriodTraceCase& c = GetParam();
    // Filled by position in the order of the case's own fields. The cast is required, because
    // braces refuse to narrow an int variable to the 16-bit age.
    PeriodTaxInput input{
        static_cast<std::int16_t>(c.age), c.salary, c.commissions, c.bonus, c.travel, c.medical, c.pension, c.ra};
    PeriodTaxInput untraced = input;
    const PeriodSetup setup = deliveredPeriodSetup;
    TaxState tax;
    TaxState untracedTax;
    Trace trace;
    const PeriodTaxResult result = calculatePeriodTax(c.kind, input, c.params, tax, &trace);
    // The levies take the same input after the tax calculation has had it, and add to the same
    // trace. The untraced pair below keeps that order, so any effect of the first call on the
    // input is alike in both runs.
    const UifAndSdl levies = calculateUifAndSdl(c.kind, input, setup, &trace);
    const PeriodTaxResult plain = calculatePeriodTax(c.kind, untraced, c.params, untracedTax);
    const UifAndSdl plainLevies = calculateUifAndSdl(c.kind, untraced, setup);
    EXPECT_EQ(result.periodTax, plain.periodTax);
    EXPECT_EQ(levies.uifEmployee, plainLevies.uifEmployee);
    EXPECT_EQ(levies.sdl, plainLevies.sdl);
    // The tax state is an output as well, so tracing must leave the same annual taxable income
    // behind in it.
    EXPECT_EQ(tax.annualTaxable, untracedTax.annualTaxable);
    test::expectTraceExplains(trace, {{"taxableTravel", result.taxableTravel},
                                      {"periodTax", result.periodTax},
                                      {"uifEmployee", levies.uifEmployee},
                                      {"uifEmployer", levies.uifEmployer},
                                      {"sdl", levies.sdl}});
    std::vector<std::pair<std::string, std::string>> shown = {{"periodTax", formatAmount(result.periodTax)},
                                                              {"uifEmployee", formatAmount(levies.uifEmployee)},
                                                              {"uifEmployer", formatAmount(levies.uifEmployer)},
                                                              {"sdl", formatAmount(levies.sdl)}};
    // The taxable allowance to the cent; the monthly window's whole rand on a line of its own.
    if (c.travel != 0) {
        shown.emplace_back("taxableTravel", formatAmount(result.taxableTravel));
    }
    if (c.kind == PeriodKind::Month && c.travel != 0) {
        shown.emplace_back("taxableTravelShown", formatAmount(taxableTravelShown(result.taxableTravel), 0));
    }
    test::expectWorkingExplains(trace, shown);
}

TEST_P(PeriodTrace, SaysTheSameInAfrikaans) {
    const PeriodTraceCase& c = GetParam();
    Trace english;
    Trace afrikaans(PrintLanguage::Afrikaans);
    // Input and tax state are made anew inside the loop, so the Afrikaans run starts from the same
    // point as the English one and not from what that left behind.
    for (Trace* trace : {&english, &afrikaans}) {
        PeriodTaxInput input{
            static_cast<std::int16_t>(c.age), c.salary, c.commissions, c.bonus, c.travel, c.medical, c.pension, c.ra};
        TaxState tax;
        calculatePeriodTax(c.kind, input, c.params, tax, trace);
        calculateUifAndSdl(c.kind, input, deliveredPeriodSetup, trace);
    }
    expectSameWorkingInAfrikaans(english, afrikaans);
}

INSTANTIATE_TEST_SUITE_P(Cases, PeriodTrace, testing::ValuesIn(periodTraceCases), test::CaseName{});

// The help page's worked example: 17 of 31 days of March on a salary of 10 000.
TEST(PeriodTrace, ShowsThePartMonthOfTheHelpPage) {
    PeriodTaxInput input;
    input.age = 40;
    input.salary = 10000;
    TaxState tax;
    Trace trace;
    const PeriodTaxResult result = calculatePeriodTax(PeriodKind::Month, input, lateMarch, tax, &trace);
    // The figure follows from the year's income: 37 125 + 30 % of (218 823.53 − 180 000) is 48
    // 772.06, less the rebate of 7 740 is 41 032.06, and 17 of 31 days of one twelfth of that is 1
    // 875.12.
    EXPECT_EQ(trace.forField("periodTax")->valueText, "1 875.12");
    EXPECT_EQ(result.periodTax, trace.forField("periodTax")->value);
    const std::string text = trace.text();
    // The default text nests the formula as the calculation does, while the Working view further
    // down writes the same sum from left to right, so each wording is checked on its own.
    EXPECT_NE(text.find("12 × ((31 ÷ 17) × 10 000) = 218 823.53"), std::string::npos) << text;
    EXPECT_NE(text.find("Rebate below age 65: primary only: 7 740.00\n"), std::string::npos) << text;
    // The working of the same case, as a clerk checks it, ending at the figure on screen.
    const std::string working = trace.text(TraceView::Working);
    EXPECT_NE(working.find("Income for a year, scaled by the 31 days of the month over the 17 days worked: "
                           "10 000 × 31 ÷ 17 × 12 = 218 823.53\n"),
              std::string::npos)
        << working;
    EXPECT_NE(working.find("Tax for the month: 41 032.06 ÷ 12 × 17 ÷ 31 = 1 875.12\n"), std::string::npos) << working;
}

// Figures are written to the cent while the calculation keeps every decimal: across part months
// and bonuses, a line that ends at a figure on screen still gives that figure
// when worked again as written (writing its figures in full where the cents would not).
TEST(PeriodTrace, EveryScreenFigureIsWorkedAgainExactly) {
    int inFull = 0;
    // Takes 1, 4, 7 and so on up to 28 days, which with five salaries and two bonuses makes 100
    // cases.
    for (int daysWorked = 1; daysWorked <= 30; daysWorked += 3) {
        for (const double salary : {7777.0, 4321.0, 10000.0, 35123.0, 99999.0}) {
            for (const double bonus : {0.0, 1234.0}) {
                // By position, 333 is the travel allowance and 101 the pension. These uneven
                // amounts, divided by days out of 30, leave fractions of a cent for the written
                // lines to cope with.
                PeriodTaxInput input{40, salary, 0, bonus, 333, 0, 101, 0};
                const PeriodParameters params{30, daysWorked, 5, 5};
                TaxState tax;
                Trace trace;
                const PeriodTaxResult result = calculatePeriodTax(PeriodKind::Month, input, params, tax, &trace);
                const UifAndSdl levies = calculateUifAndSdl(PeriodKind::Month, input, deliveredPeriodSetup, &trace);
                SCOPED_TRACE(testing::Message() << salary << " for " << daysWorked << " of 30 days, bonus " << bonus);
                test::expectWorkingExplains(trace, {{"periodTax", formatAmount(result.periodTax)},
                                                    {"uifEmployee", formatAmount(levies.uifEmployee)},
                                                    {"sdl", formatAmount(levies.sdl)}});
                // Counts over the whole sweep, since a single case may have no line written in
                // full.
                for (const TraceStep& line : trace.workingLines()) {
                    inFull += line.inFull ? 1 : 0;
                }
            }
        }
    }
    // The sweep holds lines whose cents alone would miss the screen's figure.
    EXPECT_GT(inFull, 0);
}

// A plain full month fits on a clerk's slip: income, year, table, rebate, month, UIF twice, levy.
TEST(PeriodTrace, APlainFullMonthIsEightLines) {
    PeriodTaxInput input;
    input.age = 40;
    input.salary = 10000;
    TaxState tax;
    Trace trace;
    calculatePeriodTax(PeriodKind::Month, input, march, tax, &trace);
    calculateUifAndSdl(PeriodKind::Month, input, deliveredPeriodSetup, &trace);
    EXPECT_EQ(trace.workingLines().size(), 8u) << trace.text(TraceView::Working);
    // A bonus of nothing must leave no mention in the working, not even a line showing zero.
    EXPECT_EQ(trace.text(TraceView::Working).find("bonus"), std::string::npos);
}

} // namespace
} // namespace quorvel
