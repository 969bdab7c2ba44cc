#pragma once

#include "services/chartdrawing.h"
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

} // namespace quorvel
