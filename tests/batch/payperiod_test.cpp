/*
 * Checks how a typed pay period is read, which calculators accept it, and how it is named in
 * print. Each row of the case table is parsed once, and the resulting period is then put to the
 * monthly, weekly and daily calculators in turn. A separate test goes from month numbers to
 * periods and back, and compares the printed names in both languages.
 */
#include "batch/payperiod.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel::batch {
namespace {

// A period as typed, and what each calculator makes of it: "" runs, "refused" cannot be read at all,
// anything else is a word of the calculator's refusal.
struct PeriodCase {
    const char* name;
    const char* text;
    const char* monthly;
    const char* weekly;
    const char* daily;
};

// Both end dates count: 02/07 to 08/07 is seven days and passes weekly, while 09/07 makes eight
// and is turned down. "refused" fills all three columns or none, because reading the text happens
// before any calculator is considered.
const PeriodCase periodCases[] = {
    {"OneDay", "01/07/2007 01/07/2007", "", "", ""},
    {"OneDayAsOneDate", "15/08/2007", "", "", ""},
    {"FullWeek", "02/07/2007 08/07/2007", "", "", "one day"},
    {"EightDays", "02/07/2007 09/07/2007", "", "at most 7", "one day"},
    {"WholeMonth", "01/07/2007 31/07/2007", "", "at most 7", "one day"},
    {"AcrossTwoMonths", "25/07/2007 03/08/2007", "same Month", "at most 7", "one day"},
    {"LeapDay", "29/02/2008 29/02/2008", "", "", ""},
    {"Backwards", "02/07/2007 01/07/2007", "refused", "refused", "refused"},
    {"BeforeTheYear", "28/02/2007 01/03/2007", "refused", "refused", "refused"},
    {"AfterTheYear", "29/02/2008 01/03/2008", "refused", "refused", "refused"},
    {"NoDate", "July", "refused", "refused", "refused"},
};

// Holds no state. The plain TEST further down shares the name but not this fixture, as the
// parameterised cases register under "Typed/PayPeriods".
class PayPeriods : public testing::TestWithParam<PeriodCase> {};

TEST_P(PayPeriods, AreReadAndCheckedAsEachCalculatorsWindowChecksThem) {
    const PeriodCase& c = GetParam();
    std::string problem;
    const std::optional<PayPeriod> period = parsePeriod(c.text, problem);
    for (const auto& [calculator, expected] :
         {std::pair{"monthly", c.monthly}, std::pair{"weekly", c.weekly}, std::pair{"daily", c.daily}}) {
        // Made a std::string so that the comparisons below look at the text and not at pointers.
        const std::string want = expected;
        if (want == "refused") {
            EXPECT_FALSE(period) << calculator;
            EXPECT_FALSE(problem.empty());
            // There is no period to hand to periodProblem here, so the window check is skipped.
            continue;
        }
        ASSERT_TRUE(period) << problem;
        // An empty optional means the calculator takes the period; otherwise it holds the
        // refusal's text.
        const std::optional<std::string> refusal = periodProblem(calculator, *period);
        if (want.empty()) {
            EXPECT_FALSE(refusal) << calculator << ": " << refusal.value_or("");
        } else {
            ASSERT_TRUE(refusal) << calculator;
            // Only a fragment such as "at most 7" is looked for, so the rest of the message can be
            // reworded freely.
            EXPECT_NE(refusal->find(want), std::string::npos) << calculator << ": " << *refusal;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Typed, PayPeriods, testing::ValuesIn(periodCases), test::CaseName());

// The tax year's months run from March 2007 to a leap February, each whole, and are named as a page
// names them; any other period is named by its dates.
TEST(PayPeriods, MonthsOfTheTaxYearAreWholeAndNamed) {
    std::string problem;
    // The index counts from March as 0, so July is 4 and January of the following year is 10.
    struct Month {
        int index;
        const char* dates;
        const char* english;
        const char* afrikaans;
    };
    // The picks cover the first and last month, both sides of the change of calendar year, and the
    // 29 days of February 2008.
    for (const Month& m : {Month{0, "01/03/2007 31/03/2007", "March 2007", "Maart 2007"},
                           Month{4, "01/07/2007 31/07/2007", "July 2007", "Julie 2007"},
                           Month{9, "01/12/2007 31/12/2007", "December 2007", "Desember 2007"},
                           Month{10, "01/01/2008 31/01/2008", "January 2008", "Januarie 2008"},
                           Month{11, "01/02/2008 29/02/2008", "February 2008", "Februarie 2008"}}) {
        // The parsed side stays an optional: if the dates failed to parse, it would compare
        // unequal and fail the test instead of being dereferenced.
        EXPECT_EQ(taxYearMonth(m.index), parsePeriod(m.dates, problem)) << m.dates;
        EXPECT_EQ(taxYearMonthOf(taxYearMonth(m.index)), m.index);
        EXPECT_EQ(periodText(taxYearMonth(m.index), PrintLanguage::English), m.english);
        EXPECT_EQ(periodText(taxYearMonth(m.index), PrintLanguage::Afrikaans), m.afrikaans);
    }
    // Half a month has no month name, so both dates are printed; a single day, below, prints its
    // date once.
    EXPECT_EQ(periodText(*parsePeriod("16/07/2007 31/07/2007", problem), PrintLanguage::English),
              "16/07/2007 - 31/07/2007");
    EXPECT_EQ(periodText(*parsePeriod("16/07/2007", problem), PrintLanguage::English), "16/07/2007");
}

} // namespace
} // namespace quorvel::batch
