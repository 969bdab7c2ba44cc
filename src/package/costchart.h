#pragma once

#include "package/costparts.h"
#include "printing/reportchart.h"
#include "widgets/chartwindow.h"

#include <vector>

namespace quorvel {

// Where the total cost to company goes: a donut, each part in the legend with its amount and its
// share, and the same figures in the table. Empty until a calculation has parts.
class CostChart final : public ChartWindow {
    Q_OBJECT
public:
    explicit CostChart(QWidget* owner);

    void showParts(const std::vector<CostPart>& parts, double totalCost);
    void clear();
};

CostChartFigures costChartFigures(const std::vector<CostPart>& parts, double totalCost);
// Draws the donut into an empty chart; nothing when there are no parts.
void drawCostChart(QChart& chart, const CostChartFigures& figures);
ChartTable costChartTable(const CostChartFigures& figures);

// The share as the chart labels it: one decimal and a percent sign.
QString shareText(double amount, double total);

} // namespace quorvel
