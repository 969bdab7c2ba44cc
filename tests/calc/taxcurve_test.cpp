/*
 * Checks the average and marginal rates at chosen incomes, then the list of points that
 * taxRateCurve gives for drawing them. The points must start at 0, end at the requested income and
 * never fall in either rate.
 */
#include "calc/taxcurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quorvel {
namespace {

struct RateCase {
    double income, average, marginal;
};

// Each bound belongs to the lower bracket: the next rand above it is taxed at the higher rate.
constexpr RateCase rateCases[] = {
    {0, 18, 18},         {50000, 18, 18},      {112499, 18, 18},    {112500, 18, 25},
    {180000, 20.63, 30}, {250000, 23.25, 35},  {349999, 26.61, 35}, {350000, 26.61, 38},
    {450000, 29.14, 40}, {1000000, 35.11, 40}, {-5000, 18, 18},
};

TEST(TaxCurve, RatesFollowTheTable) {
    for (const RateCase& c : rateCases) {
        // Averages are expected to two decimals: tax of 37125 on 180000 is 20.625 %, given as
        // 20.63.
        EXPECT_DOUBLE_EQ(averageTaxRate(c.income), c.average) << c.income;
        EXPECT_DOUBLE_EQ(marginalTaxRate(c.income), c.marginal) << c.income;
    }
}

TEST(TaxCurve, StepsAtEveryBoundAndRisesOnly) {
    const std::vector<TaxRatePoint> points = taxRateCurve(600000);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().income, 0.0);
    EXPECT_EQ(points.back().income, 600000.0);
    std::vector<double> steps;
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].income, points[i - 1].income);
        EXPECT_GE(points[i].marginalRate, points[i - 1].marginalRate);
        EXPECT_GE(points[i].averageRate, points[i - 1].averageRate);
        if (points[i].marginalRate != points[i - 1].marginalRate) {
            // A change of rate takes exactly one rand, so the step at 112500 needs a point at
            // 112499 before it.
            EXPECT_EQ(points[i].income - points[i - 1].income, 1.0);
            steps.push_back(points[i].income);
        }
    }
    EXPECT_EQ(steps, (std::vector<double>{112500, 180000, 250000, 350000, 450000}));
}

} // namespace
} // namespace quorvel
