/*
 * Checks how a calculation is written out for a reader, and that what is written can be worked
 * again. fig, percent, money and SumText produce the figures; Trace collects lines in two views,
 * detailed steps through add and a shorter working through work; workedAgain evaluates a formula's
 * text so that it can be compared with its value. keepingFiguresWhole finally prepares such text
 * for line wrapping.
 */
#include "calc/arithmetic.h"
#include "calc/trace.h"

#include "support/casename.h"
#include "support/tracecheck.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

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

// A space inside a number groups digits, while a comma separates arguments, so "max(1, 3 500, -2)"
// has three arguments and gives 3500. In the first case the product goes before the sum: 26 000 ×
// 30 ÷ 100 = 7 800, plus 22 500 is 30 300.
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
    const std::optional<double> value = workedAgain(GetParam().formula);
    ASSERT_TRUE(value.has_value());
    EXPECT_DOUBLE_EQ(*value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Formulas, TraceFormula, testing::ValuesIn(formulaCases), test::CaseName{});

TEST(TraceFormula, RefusesWhatItCannotRead) {
    // "1 2" and "1 1234" fail because a grouping space must be followed by exactly three digits;
    // otherwise two figures without an operator would pass as one.
    for (const char* text : {"", "1 +", "(1 + 2", "max()", "1 2", "x × 2", "1 1234"}) {
        EXPECT_FALSE(workedAgain(text).has_value()) << text;
    }
}

TEST(TraceFigure, APercentageReadsAsItIsSet) {
    // The argument is already in percent, and unlike fig the result is not padded to two decimals.
    EXPECT_EQ(percent(7.5), "7.5 %");
    EXPECT_EQ(percent(1.0), "1 %");
    EXPECT_EQ(percent(0.025 * 100), "2.5 %");
}

TEST(Trace, TheLastStepOfAFieldFeedsIt) {
    Trace trace;
    trace.add("Claim", "100 × 2", 200.0, "dedClaim");
    trace.note("Capped");
    // A second step for the same field replaces the first as the source of its figure, so forField
    // must give the capped 150, though both lines stay in the text.
    trace.add("Claim, capped", "min(200, 150)", 150.0, "dedClaim");
    ASSERT_NE(trace.forField("dedClaim"), nullptr);
    EXPECT_EQ(trace.forField("dedClaim")->value, 150.0);
    EXPECT_EQ(trace.forField("tax"), nullptr);
    EXPECT_EQ(trace.text(), "Claim: 100 × 2 = 200.00\nCapped\nClaim, capped: min(200, 150) = 150.00\n");
}

TEST(TraceWorking, SumsAsAClerkWritesThem) {
    // Terms of zero are left out, and subtracting a negative figure is written as an addition. A
    // term that rounds to no cents also vanishes, and a sum with nothing left reads "0".
    EXPECT_EQ(SumText().plus(10000).plus(0).minus(500).str(), "10 000 − 500");
    EXPECT_EQ(SumText().plus(0).minus(-148.846154).str(), "148.85");
    EXPECT_EQ(SumText().plus(-540).plus(1260).str(), "-540 + 1 260");
    EXPECT_EQ(SumText().plus(0).plus(0.001).str(), "0");
    EXPECT_EQ(SumText().plusText(1200, "60 % × 2 000").plus(300).str(), "60 % × 2 000 + 300");
    EXPECT_EQ(money(1444.2249999999995), "1 444.22");
    EXPECT_EQ(money(218823.529412), "218 823.53");
    EXPECT_EQ(counted(1, "month", "months"), "1 month");
    EXPECT_EQ(counted(13, "day", "days"), "13 days");
}

TEST(TraceWorking, TheViewsShowTheirOwnLinesAndTheWorkingEndsWithItsNote) {
    Trace trace;
    trace.add("Claim", "trunc2(100.456 × 2)", 200.91, "dedClaim");
    trace.work("Claim", "100.46 × 2", 200.91, "dedClaim");
    EXPECT_EQ(trace.text(TraceView::Detail), "Claim: trunc2(100.456 × 2) = 200.91\n");
    const std::vector<TraceStep> working = trace.shown(TraceView::Working);
    // The second line is the closing note. It is needed because the working uses rounded figures:
    // 100.46 × 2 is 200.92, while the true result is 200.91.
    ASSERT_EQ(working.size(), 2u);
    EXPECT_EQ(working.front().formula, "100.46 × 2");
    EXPECT_NE(working.back().label.find("shown to the cent"), std::string::npos);
    // Compares addresses, so workingFor must point into the trace's own list and not to a copy.
    EXPECT_EQ(trace.workingFor("dedClaim"), &trace.workingLines().front());
}

TEST(TraceWorking, LinesThatReachNoFigureOnScreenAreNoWorking) {
    // The table writes a line for any calculation that uses it; one with no working of its own still
    // shows every step rather than a lone table line.
    Trace trace;
    trace.add("Tax", "1 000 × 18 ÷ 100", 180, "tax");
    // No field is given here, so this line feeds no figure and the working view falls back to the
    // detailed steps.
    trace.work("Tax from the table on 1 000", "1 000 × 18 %", 180);
    EXPECT_EQ(trace.shown(TraceView::Working).size(), 1u);
    EXPECT_EQ(trace.shown(TraceView::Working).front().formula, "1 000 × 18 ÷ 100");
}

TEST(TraceWorking, ARuleWorkedTwiceOnTheSameFiguresIsWrittenOnce) {
    Trace trace;
    trace.work("Tax from the table on 1 000", "1 000 × 18 %", 180);
    trace.work("Tax from the table on 1 000", "1 000 × 18 %", 180);
    trace.work("Tax from the table on 2 000", "2 000 × 18 %", 360);
    // The repeated line is dropped, but the same rule on 2 000 is a line of its own.
    EXPECT_EQ(trace.workingLines().size(), 2u);
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// A line wrapped on screen or paper breaks between words, never inside a figure, between a rand
// sign and its figure, or inside an abbreviation such as R/A.
TEST(TraceText, KeepsFiguresAndAbbreviationsWhole) {
    const std::string nbsp = "\xC2\xA0";
    const std::string joiner = "\xE2\x81\xA0";
    // R binds to its figure only as a word of its own, so "OR 5" keeps its plain space. A slash
    // gets the joiner only between letters, and the spaces around operators stay breakable.
    const std::pair<std::string, std::string> cases[] = {
        {"above R 180 000 up to R 250 000",
         "above R" + nbsp + "180" + nbsp + "000 up to R" + nbsp + "250" + nbsp + "000"},
        {"R/A limit", "R/" + joiner + "A limit"},
        {"U/T en R 5", "U/" + joiner + "T en R" + nbsp + "5"},
        {"OR 5 and 12 ÷ 4", "OR 5 and 12 ÷ 4"},
        {"1 234.50 − 7 740", "1" + nbsp + "234.50 − 7" + nbsp + "740"},
        {"rate 5 / 2", "rate 5 / 2"},
    };
    for (const auto& [text, kept] : cases) {
        EXPECT_EQ(keepingFiguresWhole(text), kept) << text;
    }
}

} // namespace
} // namespace quorvel
