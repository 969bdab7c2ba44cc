#pragma once

#include "calc/costparts.h"
#include "services/chartdrawing.h"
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

} // namespace quorvel
