#pragma once

#include <vector>

namespace quorvel {

// The 2008 table's rates on an annual taxable income, before rebates, in percent and rounded to
// two places: the average (the table's tax over the income) and the marginal rate (the tax on the
// next rand). An income of 0 or less has the first bracket's rate as both.
double averageTaxRate(double annualTaxable);
double marginalTaxRate(double annualTaxable);

struct TaxRatePoint {
    double income = 0.0;
    double averageRate = 0.0;
    double marginalRate = 0.0;
};

// Points from 0 to `highest` for a chart: evenly spaced, and both sides of every whole rand where
// the marginal rate steps up, so a line through them draws the steps where the table has them.
std::vector<TaxRatePoint> taxRateCurve(double highest);

} // namespace quorvel
