#pragma once

#include "printing/reportchart.h"
#include "widgets/chartwindow.h"

namespace quorvel {

// The 2008 tax table as the average and the marginal rate against annual taxable income, with the
// income of the last calculation marked, so the bracket and the rate on the next rand show at a glance.
class TaxRateChart final : public ChartWindow {
    Q_OBJECT
public:
    explicit TaxRateChart(QWidget* owner);

    void showIncome(double annualTaxable);
    void clearIncome();
};

// Draws the table's rates, and the income where there is one, into an empty chart in `language`.
void drawRateChart(QChart& chart, const RateChartFigures& figures, PrintLanguage language);
ChartTable rateChartTable(const RateChartFigures& figures, PrintLanguage language);

} // namespace quorvel
