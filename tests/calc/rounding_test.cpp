#include "calc/rounding.h"

#include "support/casename.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct FormatCase {
    const char* name;
    double value;
    int decimals;
    const char* shown;
};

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
    EXPECT_EQ(formatAmount(GetParam().value, GetParam().decimals), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Amounts, Formatting, testing::ValuesIn(formatCases), test::CaseName());

TEST(Rounding, ShownAmountIsTheFigureOnScreen) {
    EXPECT_EQ(shownAmount(1444.2249999999995), 1444.22);
    EXPECT_EQ(shownAmount(0.125), 0.13);
    EXPECT_EQ(shownAmount(-0.125), -0.13);
    EXPECT_EQ(shownAmount(2.675), 2.67); // 2.67499999... in binary
    EXPECT_EQ(formatAmount(1234.5, 2, false), "1234.50");
    EXPECT_EQ(floorWhole(-0.5), -1.0);
}

} // namespace
} // namespace quorvel
