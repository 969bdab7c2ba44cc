#pragma once

#include "package/costparts.h"
#include "widgets/chartwindow.h"

#include <vector>

class QPieSeries;

namespace quorvel {

// Where the total cost to company goes: a donut, each part in the legend with its amount and its
// share, and the same figures in the table. Empty until a calculation has parts.
class CostChart final : public ChartWindow {
    Q_OBJECT
public:
    explicit CostChart(QWidget* owner);

    void showParts(const std::vector<CostPart>& parts, double totalCost);
    void clear();

private:
    QPieSeries* m_series = nullptr;
};

// The share as the chart labels it: one decimal and a percent sign.
QString shareText(double amount, double total);

} // namespace quorvel
