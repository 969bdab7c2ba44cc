#pragma once

#include "calc/carcomparison.h"
#include "services/chartdrawing.h"
#include "widgets/chartwindow.h"

namespace quorvel {

// The annual tax under each way of travelling as bars: no vehicle benefit as the reference, the
// cheapest car arrangement in a colour of its own, each amount under its bar and in the table.
class CarChart final : public ChartWindow {
    Q_OBJECT
public:
    explicit CarChart(QWidget* owner);

    void showOptions(const std::array<CarOptionTax, 4>& options);
};

} // namespace quorvel
