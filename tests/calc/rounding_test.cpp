/*
 * Pins down how an amount is rounded for display and how the same rounding feeds sums.
 * formatAmount is checked as text, shownAmount as a double and shownCents as an integer, and the
 * cents are compared with the formatted text again so that the two cannot drift apart. Ties are
 * judged on the stored binary value, not on the decimal literal in the source.
 */
#include "calc/rounding.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace quorvel {
namespace {

struct FormatCase {
    const char* name;
    double value;
    int decimals;
    const char* shown;
};

// 0.125 is exact in binary, so it is a true tie and goes up to 0.13; 1.005 is stored slightly
// below its literal and stays at 1.00.
const FormatCase formatCases[] = {
    {"BinaryValueJustBelowHalf", 1444.2249999999995, 2, "1 444.22"},
    {"ExactBinaryTieGoesAwayFromZero", 0.125, 2, "0.13"},
    {"NegativeExactTieGoesAwayFromZero", -2.5, 0, "-3"},
    {"CarryIntoNewDigit", 999999.999, 2, "1 000 000.00"},
    {"PointOhFiveIsBelowHalfInBinary", 1.005, 2, "1.00"},
    {"Zero", 0.0, 2, "0.00"},
    {"NegativeZeroShowsNoSign", -0.001, 2, "0.00"},
    {"WholeRands", 1234567.5, 0, "1 234 568"},
    {"Millions", 99999999.99, 2, "99 999 999.99"},
    {"Negative", -3451.149, 2, "-3 451.15"},
    {"ThreeDecimals", 1.0, 3, "1.000"},
};

class Formatting : public testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, ShowsTheRoundedFigureGrouped) {
    // The grouping argument is left out, so these cases also hold its default: 1234567.5 must give
    // "1 234 568".
    EXPECT_EQ(formatAmount(GetParam().value, GetParam().decimals), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Amounts, Formatting, testing::ValuesIn(formatCases), test::CaseName());

TEST(Rounding, ShownAmountIsTheFigureOnScreen) {
    // Compared exactly: the result must be the very double that the literal 1444.22 denotes.
    EXPECT_EQ(shownAmount(1444.2249999999995), 1444.22);
    EXPECT_EQ(shownAmount(0.125), 0.13);
    EXPECT_EQ(shownAmount(-0.125), -0.13);
    EXPECT_EQ(shownAmount(2.675), 2.67); // 2.67499999... in binary
    EXPECT_EQ(formatAmount(1234.5, 2, false), "1234.50");
    EXPECT_EQ(floorWhole(-0.5), -1.0);
}

// Cents for sums are the cents the figure shows, never the product with 100 rounded.
TEST(Rounding, ShownCentsAreTheCentsOnScreen) {
    struct Case {
        double value;
        std::int64_t cents;
    };
    for (const Case c : {Case{4004.865, 400486}, Case{596.285, 59628}, Case{0.125, 13}, Case{-0.125, -13},
                         Case{-4004.865, -400486}, Case{1444.2249999999995, 144422}, Case{0.0, 0},
                         // Shown cents times 100 lands just below the whole number: truncating would lose one.
                         Case{0.57, 57}, Case{1.15, 115}, Case{4.35, 435}, Case{8.2, 820}, Case{19.99, 1999},
                         Case{-0.29, -29}, Case{100.29 + 0.57, 10086}}) {
        EXPECT_EQ(shownCents(c.value), c.cents) << c.value;
        // Grouping is off because stoll stops at a space and would read "4 004" as 4.
        const std::string text = formatAmount(c.value, 2, false);
        // Division truncates towards zero, which matches the text: -29 cents give 0, and "-0" also
        // reads as 0.
        const std::int64_t whole = c.cents / 100;
        EXPECT_EQ(std::stoll(text.substr(0, text.find('.'))), whole) << text;
    }
    EXPECT_EQ(shownCents(std::nan("")), 0);
}

} // namespace
} // namespace quorvel
