#pragma once

#include "services/reportchart.h"

class QChart;

namespace quorvel {

// Each chart drawn from its figures and given as a table, once: the chart windows and the printouts
// both draw with these.

// Where the total cost to company goes, as a donut; nothing when there are no parts.
void drawCostChart(QChart& chart, const CostChartFigures& figures);
ChartTable costChartTable(const CostChartFigures& figures);

// The annual tax of each way of travelling as bars, the cheapest in a colour of its own.
void drawCarChart(QChart& chart, const CarChartFigures& figures);
ChartTable carChartTable(const CarChartFigures& figures);
// The title the car chart carries, also its window's caption.
QString carChartTitle();

// The table's rates, and the income where there is one, in `language`.
void drawRateChart(QChart& chart, const RateChartFigures& figures, PrintLanguage language);
ChartTable rateChartTable(const RateChartFigures& figures, PrintLanguage language);

// The share as the cost chart labels it: one decimal and a percent sign.
QString shareText(double amount, double total);

} // namespace quorvel
