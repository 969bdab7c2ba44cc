#pragma once

#include "printing/chartdrawing.h"
#include "vehicle/carcomparison.h"
#include "widgets/chartwindow.h"

namespace quorvel {

// The annual tax under the three ways of travelling as bars, the cheapest in a colour of its own,
// each amount under its bar and in the table.
class CarChart final : public ChartWindow {
    Q_OBJECT
public:
    explicit CarChart(QWidget* owner);

    void showOptions(const std::array<CarOptionTax, 3>& options);
};

CarChartFigures carChartFigures(const std::array<CarOptionTax, 3>& options);

} // namespace quorvel
