#include "widgets/chartaxis.h"

#include "core/rounding.h"

#include <QCategoryAxis>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// A step of whole rand, so no two labels read the same.
double roundStep(double rough) {
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double multiple : {1.0, 2.0, 2.5, 5.0}) {
        const double step = multiple * power;
        if (step >= rough && step == std::floor(step)) {
            return step;
        }
    }
    return std::max(10.0 * power, 1.0);
}

} // namespace

QCategoryAxis* newRandAxis(double highest, int mostSteps) {
    const double step = roundStep(std::max(highest, 1.0) / std::max(mostSteps, 1));
    const double top = std::ceil(std::max(highest, 1.0) / step) * step;
    auto* axis = new QCategoryAxis;
    // A QValueAxis formats with printf, which cannot group digits: the labels are set one by one.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(0.0);
    const auto steps = static_cast<int>(std::lround(top / step));
    for (int index = 0; index <= steps; ++index) {
        const double value = index * step;
        axis->append(QStringLiteral("R ") + QString::fromStdString(formatAmount(value, 0)), value);
    }
    axis->setRange(0.0, top);
    return axis;
}

} // namespace quorvel
