/*
 * Checks the payroll tax of a single month, week or day: the tax deduction, the UIF and skills
 * levy amounts, the travel amount shown on screen, the checks on entered dates and day counts, and
 * the records written for printing. Most tests are tables of named cases run through one
 * parameterised body, so a new example is usually a new row. Tax results are compared as formatted
 * text, so they must agree to the cent, while the levies are compared as unrounded doubles. The
 * print tests fill their input and result by hand instead of calculating them, so a failure there
 * points at the record and not at the tax. Expected records are put together from shared field
 * lists, because the three kinds differ only in title, travel fields and period fields.
 */
#include "calc/periodtax.h"
#include "calc/rounding.h"
#include "calc/taxyear.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>
#include <vector>

namespace quorvel {
namespace {

// March 2007 serves as the full 31-day month. Week and Day rows also carry it, but merely to fill
// the date columns, since parametersOf reads the dates for Month alone.
constexpr CivilDate mar1{2007, 3, 1};
constexpr CivilDate mar31{2007, 3, 31};

// One row of the deduction table. Members are filled by position, so a new member has to go into
// every row at the same place.
struct PeriodTaxCase {
    const char* name;
    PeriodKind kind;
    int age;
    // Amounts for the one period, not for the year. Travel is the full allowance, of which six
    // tenths is taxed: 9 400 salary with 1 000 travel gives the same 1 198.75 as 10 000 salary.
    double salary, commissions, bonus, travel, medical, pension;
    // Month: the period's first and last day; Week: normal and this week's days.
    CivilDate start, end;
    // Month rows keep 7 and 7, which parametersOf ignores. With 5 and 3, a week's 2 000 stands for
    // 2 000 x 5 / 3 = 3 333.33 in a full week, and three fifths of that week's tax of 533.04 gives
    // 319.83.
    int normalWeekDays, thisWeekDays;
    double periodTax;
};

// The bonus-only rows pin down a difference between the kinds. A Month sets the bonus against the
// whole year's rebate: 18% of 50 000 is 9 000, less 7 740 leaves 1 260.00, and the 3 600 on 20 000
// is used up entirely. A Week takes off one 52nd of the rebate, 148.85, so 20 000 gives 3 600 -
// 148.85 = 3 451.15. A Day takes off one 261st, 29.66, giving 3 570.34. Tax of 90 on a weekly
// bonus of 500 is less than 148.85, and the result stops at 0.
constexpr PeriodTaxCase periodTaxCases[] = {
    {"FullMonth", PeriodKind::Month, 40, 10000, 0, 0, 0, 0, 0, mar1, mar31, 7, 7, 1198.75},
    {"FullMonthWithBonus", PeriodKind::Month, 40, 10000, 0, 5000, 0, 0, 0, mar1, mar31, 7, 7, 2448.75},
    {"MonthAt70MedicalCounts", PeriodKind::Month, 70, 10000, 0, 0, 0, 1000, 0, mar1, mar31, 7, 7, 585.00},
    {"MonthAt64MedicalDropped", PeriodKind::Month, 64, 10000, 0, 0, 0, 1000, 0, mar1, mar31, 7, 7, 1198.75},
    {"MonthAt65MedicalCounts", PeriodKind::Month, 65, 10000, 0, 0, 0, 1000, 0, mar1, mar31, 7, 7, 585.00},
    {"PartMonth17Of31", PeriodKind::Month, 40, 10000, 0, 0, 0, 0, 0, {2007, 3, 15}, mar31, 7, 7, 1875.12},
    {"FullFebruary2008", PeriodKind::Month, 40, 10000, 0, 0, 0, 0, 0, {2008, 2, 1}, {2008, 2, 29}, 7, 7, 1198.75},
    {"February28Of29", PeriodKind::Month, 40, 10000, 0, 0, 0, 0, 0, {2008, 2, 1}, {2008, 2, 28}, 7, 7, 1243.62},
    {"MonthTravelTaxedAtSixTenths", PeriodKind::Month, 40, 9400, 0, 0, 1000, 0, 0, mar1, mar31, 7, 7, 1198.75},
    {"MonthPensionDeducted", PeriodKind::Month, 40, 10500, 0, 0, 0, 0, 500, mar1, mar31, 7, 7, 1198.75},
    {"MonthBelowRebateIsZero", PeriodKind::Month, 40, 3000, 0, 0, 0, 0, 0, mar1, mar31, 7, 7, 0.00},
    {"MonthBonusOnlyAfterRebate", PeriodKind::Month, 40, 0, 0, 20000, 0, 0, 0, mar1, mar31, 7, 7, 0.00},
    {"MonthBonusOnlyAboveRebate", PeriodKind::Month, 40, 0, 0, 50000, 0, 0, 0, mar1, mar31, 7, 7, 1260.00},
    {"FullWeek", PeriodKind::Week, 40, 2000, 0, 0, 0, 0, 0, mar1, mar31, 7, 7, 211.15},
    {"FullWeekWithBonus", PeriodKind::Week, 40, 2000, 0, 1000, 0, 0, 0, mar1, mar31, 7, 7, 391.15},
    {"ThreeOfFiveDays", PeriodKind::Week, 40, 2000, 0, 0, 0, 0, 0, mar1, mar31, 5, 3, 319.83},
    {"WeekMedicalDroppedBelow65", PeriodKind::Week, 40, 2000, 0, 0, 0, 300, 0, mar1, mar31, 7, 7, 211.15},
    {"WeekBonusOnlyBeforeRebate", PeriodKind::Week, 40, 0, 0, 20000, 0, 0, 0, mar1, mar31, 7, 7, 3451.15},
    {"WeekSmallBonusFloorsAtZero", PeriodKind::Week, 40, 0, 0, 500, 0, 0, 0, mar1, mar31, 7, 7, 0.00},
    {"Day", PeriodKind::Day, 40, 500, 0, 0, 0, 0, 0, mar1, mar31, 7, 7, 65.17},
    {"DayBonusOnly", PeriodKind::Day, 40, 0, 0, 1000, 0, 0, 0, mar1, mar31, 7, 7, 150.34},
    {"DayBonusOnlyBeforeRebate", PeriodKind::Day, 40, 0, 0, 20000, 0, 0, 0, mar1, mar31, 7, 7, 3570.34},
    {"DayCommissionsTaxed", PeriodKind::Day, 40, 300, 200, 0, 0, 0, 0, mar1, mar31, 7, 7, 65.17},
};

PeriodParameters parametersOf(const PeriodTaxCase& c) {
    if (c.kind == PeriodKind::Month) {
        // Both days count, so 15 to 31 March is 17 days. For 28 of February's 29 days, 10 000
        // becomes 10 357.14 for the full month. The extra 357.14 is taxed at 25%, as the bonus in
        // FullMonthWithBonus is, which lifts 1 198.75 to 1 288.04, and 28/29 of that is 1 243.62.
        return monthParameters(dayNumberFromCivil(c.start), dayNumberFromCivil(c.end));
    }
    // Week and Day cases start from the default parameters and set the day counts alone. The Day
    // rows pass 7 and 7, a full week, so nothing is scaled.
    PeriodParameters params;
    params.normalWeekDays = c.normalWeekDays;
    params.thisWeekDays = c.thisWeekDays;
    return params;
}

class PeriodTax : public testing::TestWithParam<PeriodTaxCase> {};

TEST_P(PeriodTax, GivesTheExpectedDeduction) {
    const PeriodTaxCase& c = GetParam();
    // Not const, because calculatePeriodTax may clear the medical amount in the input it is given.
    PeriodTaxInput input;
    input.age = static_cast<std::int16_t>(c.age);
    input.salary = c.salary;
    input.commissions = c.commissions;
    input.bonus = c.bonus;
    input.travelAllowance = c.travel;
    // Medical counts from age 65. The same 1 000 leaves the deduction at 1 198.75 for age 64, as
    // if it had not been entered, but brings it to 585.00 at 65 and at 70.
    input.medicalAid = c.medical;
    input.pensionContributions = c.pension;
    // A fresh state for each case, so no row can depend on what an earlier one left behind.
    TaxState tax;
    const PeriodTaxResult result = calculatePeriodTax(c.kind, input, parametersOf(c), tax);
    // Comparing the formatted amounts settles the cents: the table holds 211.15, while the
    // calculation gives 10 980 / 52 = 211.1538...
    EXPECT_EQ(formatAmount(result.periodTax), formatAmount(c.periodTax));
}

INSTANTIATE_TEST_SUITE_P(Examples, PeriodTax, testing::ValuesIn(periodTaxCases), test::CaseName());

// Plain tests can share the name PeriodTax with the parameterised class because googletest
// registers the table's cases under the prefix given on instantiation, as Examples/PeriodTax.
TEST(PeriodTax, AnnualisesByTwelveFiftyTwoAndTwoHundredSixtyOne) {
    // Default parameters mean a full period, so nothing but the yearly factor is at work and the
    // products are exact.
    const PeriodParameters full;
    EXPECT_EQ(annualisePeriodIncome(PeriodKind::Month, 1000, full), 12000);
    EXPECT_EQ(annualisePeriodIncome(PeriodKind::Week, 1000, full), 52000);
    EXPECT_EQ(annualisePeriodIncome(PeriodKind::Day, 1000, full), 261000);
}

// The clearing is a side effect on the caller's input, not just a choice inside the calculation:
// whoever reads medicalAid afterwards sees 0 for a 64-year-old. The two ages sit on either side of
// the limit.
TEST(PeriodTax, ClearsTheStoredMedicalAmountBelow65Only) {
    TaxState tax;
    PeriodTaxInput young;
    young.age = 64;
    young.medicalAid = 1000;
    calculatePeriodTax(PeriodKind::Week, young, {}, tax);
    EXPECT_EQ(young.medicalAid, 0.0);
    PeriodTaxInput old;
    old.age = 65;
    old.medicalAid = 1000;
    calculatePeriodTax(PeriodKind::Week, old, {}, tax);
    EXPECT_EQ(old.medicalAid, 1000.0);
}

TEST(PeriodTax, LeavesTheIncomeWithoutTheBonusInTheSharedState) {
    TaxState tax;
    PeriodTaxInput input;
    input.age = 40;
    input.salary = 10000;
    input.bonus = 5000;
    input.travelAllowance = 1001;
    const PeriodTaxResult result = calculatePeriodTax(PeriodKind::Month, input, {}, tax);
    EXPECT_EQ(result.taxableTravel, 1001 * 0.6);
    // The year without the bonus is 12 x (10 000 + 600.60) = 127 207.20. The expected value adds
    // the 5 000 and takes it off again because EXPECT_EQ on doubles is exact: leaving out both
    // steps, or reordering them, could change the last bit.
    EXPECT_EQ(tax.annualTaxable, (12 * (10000 + 1001 * 0.6) + 5000) - 5000);
    EXPECT_EQ(tax.annualTax, tax.annualTaxCopy);
}

struct LevyCase {
    const char* name;
    PeriodKind kind;
    double salary, commissions, bonus, travel, medical, pension, ra;
    // The monthly UIF limit, whatever the kind of period. Week and Day cases have it converted to
    // a ceiling of their own.
    double uifLimit;
    double uifEmployee, uifEmployer, sdl;
};

// UIF and the levy have different bases. UIF takes salary, bonus and six tenths of travel, up to
// the ceiling: 5 000 + 2 000 + 600 = 7 600 gives 76 and 152. The levy has no ceiling, adds
// commissions and deducts pension and R/A: 10 000 - 500 - 300 = 9 200 at 1.5% is 138. That is why
// the week of 3 000 has UIF on 2 307.69 but a levy of 45 on the full amount.
constexpr LevyCase levyCases[] = {
    {"MonthAtCeilingUsesTheBase", PeriodKind::Month, 11662, 0, 0, 0, 0, 0, 0, 11662, 116.62, 233.24, 174.93},
    {"MonthOneCentAboveUsesTheCeiling", PeriodKind::Month, 11662.01, 0, 0, 0, 0, 0, 0, 11662, 116.62, 233.24,
     174.930150},
    {"BonusAndTravelInTheBase", PeriodKind::Month, 5000, 0, 2000, 1000, 0, 0, 0, 11662, 76, 152, 114},
    {"CommissionsRaiseOnlyTheLevy", PeriodKind::Month, 10000, 2000, 0, 0, 0, 0, 0, 11662, 100, 200, 180},
    {"PensionAndRaLowerOnlyTheLevy", PeriodKind::Month, 10000, 0, 0, 0, 0, 500, 300, 11662, 100, 200, 138},
    {"MedicalPlaysNoPart", PeriodKind::Month, 10000, 0, 0, 0, 900, 0, 0, 11662, 100, 200, 150},
    {"ZeroLimitMeansNoUif", PeriodKind::Month, 10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 150},
    {"WeekBelowCeiling", PeriodKind::Week, 2000, 0, 0, 0, 0, 0, 0, 10000, 20, 40, 30},
    {"WeekCappedAtTwelveFiftySeconds", PeriodKind::Week, 3000, 0, 0, 0, 0, 0, 0, 10000, 10000 * 12.0 / 52 / 100,
     10000 * 12.0 / 52 * 2 / 100, 45},
    {"DayCappedAtTwelveTwoHundredths", PeriodKind::Day, 700, 0, 0, 0, 0, 0, 0, 10000, 6, 12, 10.5},
    {"DayBelowCeiling", PeriodKind::Day, 500, 0, 0, 0, 0, 0, 0, 10000, 5, 10, 7.5},
};

class UifAndSkillsLevy : public testing::TestWithParam<LevyCase> {};

TEST_P(UifAndSkillsLevy, TakesThePercentagesOfThePeriodAmounts) {
    const LevyCase& c = GetParam();
    PeriodTaxInput input;
    input.salary = c.salary;
    input.commissions = c.commissions;
    input.bonus = c.bonus;
    input.travelAllowance = c.travel;
    input.medicalAid = c.medical;
    input.pensionContributions = c.pension;
    input.raContributions = c.ra;
    // In order: 1% UIF for the employee, 2% for the employer, 1.5% skills levy, and the monthly
    // limit. The rates are percentages, not fractions.
    const PeriodSetup setup{1.0, 2.0, 1.5, c.uifLimit};
    const UifAndSdl levies = calculateUifAndSdl(c.kind, input, setup);
    // The levies come back unrounded, as with 174.930150, so they are compared as doubles with
    // googletest's small tolerance rather than to the cent.
    EXPECT_DOUBLE_EQ(levies.uifEmployee, c.uifEmployee);
    EXPECT_DOUBLE_EQ(levies.uifEmployer, c.uifEmployer);
    EXPECT_DOUBLE_EQ(levies.sdl, c.sdl);
}

INSTANTIATE_TEST_SUITE_P(Examples, UifAndSkillsLevy, testing::ValuesIn(levyCases), test::CaseName());

// The Day ceiling is 10 000 x 12 / 200 = 600, although a day's income is annualised by 261. The
// two divisors must not be merged. The Week ceiling, 10 000 x 12 / 52, has no exact decimal value
// and is therefore compared as formatted text.
TEST(UifAndSkillsLevy, CeilingsFromTheMonthlyLimit) {
    EXPECT_EQ(uifCeiling(PeriodKind::Month, 10000), 10000);
    EXPECT_EQ(formatAmount(uifCeiling(PeriodKind::Week, 10000)), "2 307.69");
    EXPECT_EQ(uifCeiling(PeriodKind::Day, 10000), 600);
}

struct ShownTravelCase {
    const char* name;
    double travelAllowance;
    double shown;
};

// The amounts are whole allowances and the results are six tenths of them, rounded: 1 001 gives
// 600.6 and so 601, 1 002 gives 601.2 and so 601. 54 613 gives 32 767.8, which rounds to 32 768,
// one more than a signed 16-bit number can hold.
constexpr ShownTravelCase shownTravelCases[] = {
    {"Zero", 0, 0},
    {"RoundsUp", 1001, 601},
    {"RoundsDown", 1002, 601},
    // 16 bits would have overflowed from here on.
    {"Beyond16Bits", 54613, 32768},
    {"LargestTheFieldTakes", 99999999, 59999999},
};

class TaxableTravelShown : public testing::TestWithParam<ShownTravelCase> {};

TEST_P(TaxableTravelShown, IsTheTrueWholeAmount) {
    const ShownTravelCase& c = GetParam();
    // The multiplication is done here because taxableTravelShown expects the taxable part, not the
    // full allowance.
    EXPECT_EQ(taxableTravelShown(c.travelAllowance * taxableTravelShare), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Examples, TaxableTravelShown, testing::ValuesIn(shownTravelCases), test::CaseName());

// A half goes to the even neighbour, so 2.5 goes down while 3.5 goes up, and the sign makes no
// difference. 2.4999999 is no tie and goes to 2 as the nearest whole number.
TEST(TaxableTravelShown, TiesGoToTheEvenNumber) {
    EXPECT_EQ(roundHalfToEvenWhole(2.5), 2);
    EXPECT_EQ(roundHalfToEvenWhole(3.5), 4);
    EXPECT_EQ(roundHalfToEvenWhole(-2.5), -2);
    EXPECT_EQ(roundHalfToEvenWhole(2.4999999), 2);
}

struct MonthCheckCase {
    const char* name;
    CivilDate start, end;
    const char* text;  // nullptr when the dates pass
    const char* input; // the input the message concerns
};

constexpr const char* sameMonth = "The Start and End dates entered must be for the same Month";
constexpr const char* startFirst = "The Start date entered must be before the End date";

// Both dates may be the same day: one day is a valid period, although the message says the start
// must be before the end. A month mismatch is reported against the end date, a wrong order against
// the start date.
constexpr MonthCheckCase monthCheckCases[] = {
    {"FullMonthPasses", mar1, mar31, nullptr, nullptr},
    {"OneDayPasses", {2007, 5, 7}, {2007, 5, 7}, nullptr, nullptr},
    {"DifferentMonths", mar1, {2007, 4, 1}, sameMonth, "endDate"},
    {"StartAfterEnd", {2007, 4, 10}, {2007, 4, 5}, startFirst, "startDate"},
    {"MonthIsCheckedFirst", {2007, 4, 10}, {2007, 5, 5}, sameMonth, "endDate"},
};

class MonthlyDateCheck : public testing::TestWithParam<MonthCheckCase> {};

TEST_P(MonthlyDateCheck, NamesTheFirstFault) {
    const MonthCheckCase& c = GetParam();
    const auto message = monthlyDateCheck(dayNumberFromCivil(c.start), dayNumberFromCivil(c.end));
    if (c.text == nullptr) {
        EXPECT_FALSE(message.has_value());
        // Returns here because a passing case has no text to compare and the optional holds no
        // message to read.
        return;
    }
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, (CheckMessage{"Incorrect Date", c.text, c.input}));
}

INSTANTIATE_TEST_SUITE_P(Examples, MonthlyDateCheck, testing::ValuesIn(monthCheckCases), test::CaseName());

// The upper bound is the last day of the tax year, 29 February as 2008 is a leap year. For the end
// date the lower bound is the start date text passed in, so the message follows what the user has
// already entered.
TEST(MonthlyDateCheck, RejectedDatesNameTheAllowedRange) {
    EXPECT_EQ(monthlyStartDateRejected(),
              (CheckMessage{"Incorrect Date",
                            "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008",
                            "startDate"}));
    EXPECT_EQ(monthlyEndDateRejected("01/06/2007"),
              (CheckMessage{"Incorrect Date",
                            "The date entered is not correct please enter a date between 01/06/2007 and 29/02/2008",
                            "endDate"}));
}

struct WeekCheckCase {
    const char* name;
    int normalWeekDays, thisWeekDays;
    const char* text; // nullptr when the day counts pass
};

constexpr const char* thisNotLarger =
    "The number of 'Normal work-week' days must be = to or larger than 'This work-week'.";
constexpr const char* thisNotZero = "The number of 'This work-week' days must be larger than 0.";

// Zero days this week has to be refused by a rule of its own, since 0 of 0 and 0 of 7 both satisfy
// "not more than normal". Income is scaled by normal over this week's days, as in 5 / 3, which has
// no value for 0.
constexpr WeekCheckCase weekCheckCases[] = {
    {"EqualPasses", 5, 5, nullptr},          {"FewerPasses", 7, 1, nullptr},
    {"MoreThanNormal", 5, 6, thisNotLarger}, {"MoreThanANormalWeekOfNone", 0, 1, thisNotLarger},
    {"NoDaysThisWeek", 7, 0, thisNotZero},   {"NoDaysAtAll", 0, 0, thisNotZero},
};

class WeeklyDayCheck : public testing::TestWithParam<WeekCheckCase> {};

TEST_P(WeeklyDayCheck, RefusesDayCountsItCannotCalculate) {
    const WeekCheckCase& c = GetParam();
    const auto message = weeklyDayCheck(c.normalWeekDays, c.thisWeekDays);
    if (c.text == nullptr) {
        EXPECT_FALSE(message.has_value());
        return;
    }
    ASSERT_TRUE(message.has_value());
    // Both faults are reported against thisWeekDays, even the one that compares the two counts.
    EXPECT_EQ(*message, (CheckMessage{"Incorrect Number of Days", c.text, "thisWeekDays"}));
}

INSTANTIATE_TEST_SUITE_P(Examples, WeeklyDayCheck, testing::ValuesIn(weekCheckCases), test::CaseName());

// One expected field of a record: its name and, for a caption, the English and Afrikaans text.
struct ExpectedField {
    const char* name;
    const char* english; // nullptr for a number or a value that is the same in both languages
    const char* afrikaans;
};

// The fields that open a record of any kind, in order. The first entry holds only the place of the
// title, which recordOf fills in. Captions are matched exactly, so the blank before the English
// "For" and the lack of one in the Afrikaans count.
constexpr ExpectedField head[] = {
    {"TypeAM", nullptr, nullptr},
    {"Employee", " For : Jane", "Vir : Jane"},
    {"Age", "Age : ", "Ouderdom : "},
    {"AgeNum", nullptr, nullptr},
    {"Sal", "Remuneration/salary", "Besoldiging"},
    {"SalNum", nullptr, nullptr},
    {"DirFees", "Commissions", "Kommissie"},
    {"DirFeesNum", nullptr, nullptr},
};

constexpr ExpectedField deductions[] = {
    {"Bonus", "Bonus", "Bonus"},
    {"BonusNum", nullptr, nullptr},
    {"MedExp", "Medical expenses for tax", "Mediese onkoste vir belasting"},
    {"MedExpNum", nullptr, nullptr},
    {"PenCont", "Allowable pension contributions", "Toelaatbare pension bydrae"},
    {"PenContNum", nullptr, nullptr},
    {"RACont", "Allowable R/A contributions", "Toelaatbare U/T bydrae"},
    {"RAContNum", nullptr, nullptr},
};

// Begins with the total's number and not its caption, because recordOf puts the caption in just
// before this list.
constexpr ExpectedField tail[] = {
    {"TotalNum", nullptr, nullptr},   {"UIFEMPE", "U.I.F. contribution employee", "U.I.F. bydrae werknemer"},
    {"UIFEMPENum", nullptr, nullptr}, {"UIFEMPR", "U.I.F. contribution employer", "U.I.F. bydrae werkgewer"},
    {"UIFEMPRNum", nullptr, nullptr}, {"SDL", "S.D.L.", "S.D.L."},
    {"SDLNum", nullptr, nullptr},     {"EOE", "(E.& O.E.)", "(B.& F.W.)"},
};

// Joins the parts in the order the fields are expected: head, middle, total caption, tail. A
// monthly record has 8 + (3 + 8 + 4) + 1 + 8 = 32 fields, a weekly one 31 and a daily one 27.
std::vector<ExpectedField> recordOf(const std::vector<ExpectedField>& middle, ExpectedField total,
                                    const char* englishTitle, const char* afrikaansTitle) {
    std::vector<ExpectedField> fields(std::begin(head), std::end(head));
    fields.front() = {"TypeAM", englishTitle, afrikaansTitle};
    for (const ExpectedField& field : middle) {
        fields.push_back(field);
    }
    fields.push_back(total);
    fields.insert(fields.end(), std::begin(tail), std::end(tail));
    return fields;
}

// Places the shared deductions between the travel fields and the period's own fields. Both lists
// are taken by value, so travel can be extended and returned without touching the caller's.
std::vector<ExpectedField> withDeductionsAfter(std::vector<ExpectedField> travel, std::vector<ExpectedField> after) {
    travel.insert(travel.end(), std::begin(deductions), std::end(deductions));
    travel.insert(travel.end(), after.begin(), after.end());
    return travel;
}

void expectCaptions(const PrintRecord& record, const std::vector<ExpectedField>& expected, PrintLanguage language) {
    // Stops this helper before the loop could index past the end of a shorter record. It does not
    // stop the calling test, which goes on to its checks of the numbers.
    ASSERT_EQ(record.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(record[i].name, expected[i].name);
        const char* caption = language == PrintLanguage::English ? expected[i].english : expected[i].afrikaans;
        if (caption != nullptr) {
            // A caption stored as another type than text makes std::get throw, which fails the
            // test as well.
            EXPECT_EQ(std::get<std::string>(record[i].value), caption);
        }
    }
}

// Looks a field up by name, so the number checks don't depend on its position. A missing name
// throws and fails the test. The reference points into the record, which must outlive it.
const PrintValue& valueOf(const PrintRecord& record, const std::string& name) {
    for (const PrintField& field : record) {
        if (field.name == name) {
            return field.value;
        }
    }
    throw std::out_of_range(name);
}

// Holds one input and one result shared by the three kinds of record, run once for each language.
// The input amounts all differ, so a value written to the wrong field shows up.
class PeriodPrintRecord : public testing::TestWithParam<PrintLanguage> {
protected:
    PeriodPrintRecord() {
        m_input.age = 40;
        m_input.salary = 10000;
        m_input.commissions = 250;
        m_input.bonus = 500;
        m_input.travelAllowance = 1001;
        m_input.medicalAid = 700;
        m_input.pensionContributions = 300;
        m_input.raContributions = 200;
        m_result.taxableTravel = 600.6;
        // More decimals than cents on purpose: the period tax must be written as it is, while the
        // UIF and levy amounts below must be written rounded to the cent.
        m_result.periodTax = 1234.5678;
        m_result.uifEmployee = 106.006;
        m_result.uifEmployer = 212.0049;
        m_result.sdl = -3.456;
    }
    void expectNumbers(const PrintRecord& record) const {
        // std::get also checks the stored type: the age has to be a 16-bit integer and the amounts
        // doubles, or it throws.
        EXPECT_EQ(std::get<std::int16_t>(valueOf(record, "AgeNum")), 40);
        EXPECT_EQ(std::get<double>(valueOf(record, "SalNum")), 10000);
        EXPECT_EQ(std::get<double>(valueOf(record, "DirFeesNum")), 250);
        EXPECT_EQ(std::get<double>(valueOf(record, "BonusNum")), 500);
        EXPECT_EQ(std::get<double>(valueOf(record, "MedExpNum")), 700);
        EXPECT_EQ(std::get<double>(valueOf(record, "PenContNum")), 300);
        EXPECT_EQ(std::get<double>(valueOf(record, "RAContNum")), 200);
        EXPECT_EQ(std::get<double>(valueOf(record, "TotalNum")), 1234.5678) << "written unrounded";
        EXPECT_EQ(std::get<double>(valueOf(record, "UIFEMPENum")), 106.01) << "written as shown";
        EXPECT_EQ(std::get<double>(valueOf(record, "UIFEMPRNum")), 212.00);
        // Rounding works on the size of a negative amount: -3.456 becomes -3.46, further from 0.
        EXPECT_EQ(std::get<double>(valueOf(record, "SDLNum")), -3.46);
    }
    PeriodTaxInput m_input;
    PeriodTaxResult m_result;
};

TEST_P(PeriodPrintRecord, Monthly) {
    const PrintLanguage language = GetParam();
    const PrintRecord record = monthlyPrintRecord(m_input, m_result, dayNumberFromCivil({2007, 3, 15}),
                                                  dayNumberFromCivil(mar31), "Jane", language);
    expectCaptions(record,
                   recordOf(withDeductionsAfter({{"TravAll", "Travel allowance ", "Reistoelae "},
                                                 {"TravOne", nullptr, nullptr},
                                                 {"TravTwo", nullptr, nullptr}},
                                                {{"SDate", "Start date", "Begin datum"},
                                                 {"SDateNum", "15/03/2007", "15/03/2007"},
                                                 {"EDate", "End date", "Eind datum"},
                                                 {"EDateNum", "31/03/2007", "31/03/2007"}}),
                            {"Total", "Tax deduction", "Total"}, "Monthly Check", "Maandelikse Inkomste"),
                   language);
    expectNumbers(record);
    EXPECT_EQ(std::get<double>(valueOf(record, "TravOne")), 1001);
    // The full allowance and its taxable part are separate fields in the monthly record. Weekly
    // and daily records carry just the full amount, as RecBefNum.
    EXPECT_EQ(std::get<double>(valueOf(record, "TravTwo")), 600.6) << "written unrounded";
}

TEST_P(PeriodPrintRecord, Weekly) {
    const PrintLanguage language = GetParam();
    PeriodParameters params;
    params.normalWeekDays = 5;
    params.thisWeekDays = 3;
    const PrintRecord record = weeklyPrintRecord(m_input, m_result, params, "Jane", language);
    expectCaptions(record,
                   recordOf(withDeductionsAfter({{"TravAll", "Travel allowance ", "Reistoelae ontvang"},
                                                 {"RecBefNum", nullptr, nullptr}},
                                                {{"SDate", "Normal work week", "Normale werk week"},
                                                 {"SDateNum", " 5", " 5"},
                                                 {"EDate", "This work week", "Hierdie werk week"},
                                                 {"EDateNum", " 3", nullptr}}),
                            {"Total", "Tax deduction", "Total"}, "Weekly Check", "Weeklikse Inkomste"),
                   language);
    expectNumbers(record);
    EXPECT_EQ(std::get<double>(valueOf(record, "RecBefNum")), 1001);
    // This field's type depends on the language: English stores the text " 3", Afrikaans the
    // number 3. The list above leaves the Afrikaans caption null so that expectCaptions does not
    // ask for text, and the number is checked here.
    if (language == PrintLanguage::Afrikaans) {
        EXPECT_EQ(std::get<std::int16_t>(valueOf(record, "EDateNum")), 3);
    }
}

TEST_P(PeriodPrintRecord, Daily) {
    const PrintLanguage language = GetParam();
    const PrintRecord record = dailyPrintRecord(m_input, m_result, "Jane", language);
    expectCaptions(record,
                   recordOf(withDeductionsAfter(
                                {{"TravAll", "Travel allowance ", "Reistoelae "}, {"RecBefNum", nullptr, nullptr}}, {}),
                            {"Total", "Tax deduction", "Total"}, "Daily Check", "Daaglikse Inkomste"),
                   language);
    expectNumbers(record);
    EXPECT_EQ(std::get<double>(valueOf(record, "RecBefNum")), 1001);
}

INSTANTIATE_TEST_SUITE_P(Languages, PeriodPrintRecord,
                         testing::Values(PrintLanguage::English, PrintLanguage::Afrikaans), [](const auto& row) {
                             // Names the cases by language, since googletest would otherwise
                             // number them. Names must be unique and free of blanks and
                             // punctuation.
                             return row.param == PrintLanguage::English ? std::string("English")
                                                                        : std::string("Afrikaans");
                         });

// Even without a name the prefix keeps its trailing blank, and the field still holds text in both
// languages.
TEST(PeriodPrintRecord, AnEmptyNameLeavesThePrefix) {
    const PrintRecord english = dailyPrintRecord({}, {}, "", PrintLanguage::English);
    const PrintRecord afrikaans = dailyPrintRecord({}, {}, "", PrintLanguage::Afrikaans);
    EXPECT_EQ(std::get<std::string>(valueOf(english, "Employee")), " For : ");
    EXPECT_EQ(std::get<std::string>(valueOf(afrikaans, "Employee")), "Vir : ");
}

TEST(PeriodPrintRecord, ReportsOfEachKind) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare their addresses.
    EXPECT_STREQ(periodReport(PeriodKind::Month).table, "IRP5Mon");
    EXPECT_STREQ(periodReport(PeriodKind::Month).templateFile, "Monthly.rpt");
    EXPECT_STREQ(periodReport(PeriodKind::Week).table, "IRP5Week");
    EXPECT_STREQ(periodReport(PeriodKind::Week).previewTitle,
                 "Weekly - To export printout click on the suitcase button or goto Help");
    EXPECT_STREQ(periodReport(PeriodKind::Day).table, "IRP5Day");
    EXPECT_STREQ(periodReport(PeriodKind::Day).templateFile, "Daily.rpt");
    EXPECT_STREQ(periodReport(PeriodKind::Day).previewTitle,
                 "Daily - To export printout click on the suitcase button or goto Help");
}

} // namespace
} // namespace quorvel
