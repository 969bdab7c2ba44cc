/*
 * Draws the bars and fills the table from one set of figures, so the two agree. Until
 * showOptions() is called, a titled chart without bars and a prompt in place of rows stand in.
 */
#include "windows/common/carchart.h"

#include <QChart>

namespace quorvel {

CarChart::CarChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("carChart"), carChartTable({}).columns, carChartTitle()) {
    emptiedChart().setTitle(carChartTitle());
    clearRows(QStringLiteral("Enter the present taxable income to compare."));
    resize(600, 500);
}

void CarChart::showOptions(const std::array<CarOptionTax, 4>& options) {
    const CarChartFigures figures = carChartFigures(options);
    drawCarChart(emptiedChart(), figures);
    const ChartTable table = carChartTable(figures);
    setRows(table.rows, table.caption);
}

} // namespace quorvel
