#include "calc/trace.h"

#include "support/casename.h"
#include "support/tracecheck.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::FormulaEvaluator;

struct FigureCase {
    const char* name;
    double value;
    const char* text;
};

constexpr FigureCase figureCases[] = {
    {"WholeWithoutDecimals", 150000.0, "150 000"}, {"CentsWithTwoDecimals", 1234.5, "1 234.50"},
    {"MoreDecimalsKept", 0.473, "0.473"},          {"SixDecimalsAtMost", 1.0 / 3.0, "0.333333"},
    {"Negative", -1750.25, "-1 750.25"},           {"TinyShowsZero", 1e-9, "0"},
};

class TraceFigure : public testing::TestWithParam<FigureCase> {};

TEST_P(TraceFigure, IsWrittenAsAClerkReadsIt) {
    EXPECT_EQ(fig(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Figures, TraceFigure, testing::ValuesIn(figureCases), test::CaseName{});

struct FormulaCase {
    const char* name;
    const char* formula;
    double value;
};

constexpr FormulaCase formulaCases[] = {
    {"GroupedDigits", "22 500 + (176 000 − 150 000) × 30 ÷ 100", 30300.0},
    {"ProductBeforeSum", "1 + 2 × 3", 7.0},
    {"LeftToRightDivision", "12 ÷ 4 ÷ 3", 1.0},
    {"NegativeFigure", "-1 750.5 + 1", -1749.5},
    {"Percent", "30 % × 200", 60.0},
    {"MaxOfThree", "max(1, 3 500, -2)", 3500.0},
    {"MinOfTwo", "min(12 000, 11 662)", 11662.0},
    {"Floor", "floor(1 234.99)", 1234.0},
    {"TruncTwo", "trunc2(5 655.737704)", 5655.73},
    {"RoundOneHalfToEven", "round1(2.25)", 2.2},
    {"SpacedAfterAnOperator", "12 × ((31 ÷ 17) × 10 000)", 12 * ((31.0 / 17) * 10000)},
};

class TraceFormula : public testing::TestWithParam<FormulaCase> {};

TEST_P(TraceFormula, IsWorkedAgain) {
    const std::optional<double> value = FormulaEvaluator::evaluate(GetParam().formula);
    ASSERT_TRUE(value.has_value());
    EXPECT_DOUBLE_EQ(*value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Formulas, TraceFormula, testing::ValuesIn(formulaCases), test::CaseName{});

TEST(TraceFormula, RefusesWhatItCannotRead) {
    for (const char* text : {"", "1 +", "(1 + 2", "max()", "1 2", "x × 2", "1 1234"}) {
        EXPECT_FALSE(FormulaEvaluator::evaluate(text).has_value()) << text;
    }
}

TEST(TraceFigure, APercentageReadsAsItIsSet) {
    EXPECT_EQ(percent(7.5), "7.5 %");
    EXPECT_EQ(percent(1.0), "1 %");
    EXPECT_EQ(percent(0.025 * 100), "2.5 %");
}

TEST(Trace, TheLastStepOfAFieldFeedsIt) {
    Trace trace;
    trace.add("Claim", "100 × 2", 200.0, "dedClaim");
    trace.note("Capped");
    trace.add("Claim, capped", "min(200, 150)", 150.0, "dedClaim");
    ASSERT_NE(trace.forField("dedClaim"), nullptr);
    EXPECT_EQ(trace.forField("dedClaim")->value, 150.0);
    EXPECT_EQ(trace.forField("tax"), nullptr);
    EXPECT_EQ(trace.text(), "Claim: 100 × 2 = 200.00\nCapped\nClaim, capped: min(200, 150) = 150.00\n");
}

} // namespace
} // namespace quorvel
