#pragma once

#include "widgets/chartwindow.h"

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace quorvel {

// The 2008 tax table as the average and the marginal rate against annual taxable income, with the
// income of the last calculation marked, so the bracket and the rate on the next rand show at a glance.
class TaxRateChart final : public ChartWindow {
    Q_OBJECT
public:
    explicit TaxRateChart(QWidget* owner);

    void showIncome(double annualTaxable);
    void clearIncome();

private:
    void drawTable(double highest);

    QLineSeries* m_average = nullptr;
    QLineSeries* m_marginal = nullptr;
    QLineSeries* m_incomeLine = nullptr;
    QScatterSeries* m_incomePoints = nullptr;
    QValueAxis* m_incomes = nullptr;
    QValueAxis* m_rates = nullptr;
};

} // namespace quorvel
