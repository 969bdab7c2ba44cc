/*
 * Checks the annual tax table, the wording of its trace and the age rebates. CalcAnnualTax works
 * on a TaxState, reading annualTaxable and writing the tax and its copy, while annualTaxFromTable
 * takes the income directly and can also record its steps in a Trace. Rebates are not part of the
 * table, so the tests subtract them separately.
 */
#include "calc/taxtable.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct TableCase {
    const char* name;
    double taxable;
    double tax;
};

// Each bracket adds its rate on the part above its lower bound: 180000 gives 20250 + 67500 × 25 %
// = 37125, and 250000 adds 70000 × 30 % = 21000 to make 58125. A negative income is not floored:
// -1000 gives -180.
constexpr TableCase tableCases[] = {
    {"Zero", 0.0, 0.0},
    {"Negative", -1000.0, -180.0},
    {"FirstBracketTop", 112500.0, 20250.0},
    {"SecondBracketStart", 112501.0, 20250.25},
    {"SecondBracketTop", 180000.0, 37125.0},
    {"ThirdBracketTop", 250000.0, 58125.0},
    {"FourthBracketTop", 350000.0, 93125.0},
    {"FifthBracketTop", 450000.0, 131125.0},
    {"SixthBracket", 500000.0, 151125.0},
    {"OneMillion", 1000000.0, 351125.0},
    {"PrimaryRebateExactly", 43000.0, 7740.0},
    {"SiteCeilingIncome", 60000.0, 10800.0},
    {"BothRebatesExactly", 69000.0, 12420.0},
};

class TaxTable : public testing::TestWithParam<TableCase> {};

TEST_P(TaxTable, GivesTheTableTaxAndTheCopy) {
    TaxState state;
    state.annualTaxable = GetParam().taxable;
    CalcAnnualTax(state);
    EXPECT_DOUBLE_EQ(state.annualTax, GetParam().tax);
    EXPECT_EQ(state.annualTaxCopy, state.annualTax);
    EXPECT_EQ(state.annualTaxable, GetParam().taxable) << "the routine must not change its input";
}

INSTANTIATE_TEST_SUITE_P(Brackets, TaxTable, testing::ValuesIn(tableCases), test::CaseName());

TEST(TaxTable, IsContinuousAtEveryBound) {
    for (const double bound : {112500.0, 180000.0, 250000.0, 350000.0, 450000.0}) {
        // Even at 40 % the extra 1e-6 of income adds only 4e-7 of tax, so a larger gap means that
        // a bracket's base amount does not meet the end of the one below.
        EXPECT_NEAR(annualTaxFromTable(bound), annualTaxFromTable(bound + 1e-6), 1e-5) << bound;
    }
}

// A bound belongs to the bracket below it: the working names the band the income falls in, at the
// bound and a cent above it, in both views.
TEST(TaxTable, WorkingNamesTheBracketABoundBelongsTo) {
    struct Case {
        double income;
        const char* band;
    };
    const Case cases[] = {
        {112500.0, "up to R 112 500"},
        {112500.01, "above R 112 500 up to R 180 000"},
        {180000.0, "above R 112 500 up to R 180 000"},
        {180000.01, "above R 180 000 up to R 250 000"},
        {250000.0, "above R 180 000 up to R 250 000"},
        {350000.0, "above R 250 000 up to R 350 000"},
        {450000.0, "above R 350 000 up to R 450 000"},
        {450000.01, "above R 450 000"},
    };
    for (const Case& c : cases) {
        Trace trace;
        annualTaxFromTable(c.income, &trace);
        ASSERT_FALSE(trace.steps().empty()) << c.income;
        // Both lists must name the band, since the detailed steps and the working lines are
        // recorded separately.
        for (const std::vector<TraceStep>* lines : {&trace.steps(), &trace.workingLines()}) {
            const auto named = std::find_if(lines->begin(), lines->end(), [](const TraceStep& step) {
                return step.label.find("R ") != std::string::npos;
            });
            // Stops before named is dereferenced when no label mentions a rand amount.
            ASSERT_NE(named, lines->end()) << c.income;
            const std::string& label = named->label;
            const std::size_t at = label.find(c.band);
            EXPECT_NE(at, std::string::npos) << c.income << ": " << label;
            // Not a longer band that merely starts the same way ("up to R 112 500" inside another).
            const std::size_t after = at + std::string(c.band).size();
            // The npos test has to come first: without a match, after has wrapped round and is no
            // valid index into label.
            EXPECT_TRUE(at != std::string::npos && (after == label.size() || label[after] == ':'))
                << c.income << ": " << label;
        }
    }
}

// The higher rebate starts at 65 itself: 12420 against 7740. The incomes 43000 and 69000 are where
// 18 % tax equals each rebate, so exactly nothing remains; 60000 leaves 10800 - 7740 = 3060.
TEST(Rebates, FollowTheAgeOf65) {
    EXPECT_EQ(rebateForAge(64), 7740.0);
    EXPECT_EQ(rebateForAge(65), 12420.0);
    EXPECT_EQ(annualTaxFromTable(43000.0) - rebateForAge(40), 0.0);
    EXPECT_EQ(annualTaxFromTable(60000.0) - rebateForAge(40), 3060.0);
    EXPECT_EQ(annualTaxFromTable(69000.0) - rebateForAge(65), 0.0);
    EXPECT_FALSE(medicalCounts(64));
    EXPECT_TRUE(medicalCounts(65));
}

} // namespace
} // namespace quorvel
