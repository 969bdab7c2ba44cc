/*
 * Draws the donut and fills the table from the same figures, with a prompt in their place while
 * there is nothing to show.
 */
#include "windows/common/costchart.h"

namespace quorvel {

CostChart::CostChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("costChart"), costChartTable({}).columns,
                  QStringLiteral("Parts of the total cost to company")) {
    clear();
    resize(760, 640);
}

void CostChart::clear() {
    emptiedChart();
    clearRows(QStringLiteral("Calculate to see where the total cost to company goes."));
}

void CostChart::showParts(const std::vector<CostPart>& parts, double totalCost) {
    // Clearing before the check means an empty list leaves the prompt, not the parts of an earlier
    // calculation.
    clear();
    if (parts.empty()) {
        return;
    }
    const CostChartFigures figures = costChartFigures(parts, totalCost);
    drawCostChart(emptiedChart(), figures);
    const ChartTable table = costChartTable(figures);
    setRows(table.rows, table.caption);
}

} // namespace quorvel
