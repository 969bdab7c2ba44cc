/*
 * Redraws the rate chart on an emptied chart in both of its states, with or without an income.
 * Without one, the chart is drawn from default figures and a prompt replaces the table rows; with
 * one, chart and table share the same figures.
 */
#include "windows/common/taxratechart.h"

namespace quorvel {

TaxRateChart::TaxRateChart(QWidget* owner)
    : ChartWindow(owner, QStringLiteral("taxRateChart"), rateChartTable({}, PrintLanguage::English).columns,
                  QStringLiteral("Tax rates at the annual taxable income")) {
    clearIncome();
    resize(600, 520);
}

void TaxRateChart::clearIncome() {
    drawRateChart(emptiedChart(), {}, PrintLanguage::English);
    clearRows(QStringLiteral("Calculate to mark the annual taxable income."));
}

void TaxRateChart::showIncome(double annualTaxable) {
    const RateChartFigures figures{annualTaxable};
    drawRateChart(emptiedChart(), figures, PrintLanguage::English);
    const ChartTable table = rateChartTable(figures, PrintLanguage::English);
    setRows(table.rows, table.caption);
}

} // namespace quorvel
