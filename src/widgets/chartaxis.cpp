#include "widgets/chartaxis.h"

#include "calc/rounding.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>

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

// The width Qt Charts gives each label of a horizontal axis: the axis' width shared out among the
// category bounds, less a padding each side.
constexpr double labelPadding = 2.0;

double widestLabel(QCategoryAxis& axis) {
    const QFontMetricsF metrics(axis.labelsFont());
    double widest = 0.0;
    for (const QString& label : axis.categoriesLabels()) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    return widest;
}

int labelAngle(QCategoryAxis& axis, double axisWidth) {
    const double room = axisWidth / (axis.count() + 1) - 2 * labelPadding;
    return widestLabel(axis) + 2 * labelPadding <= room ? 0 : -45;
}

} // namespace

void keepAxisLabelsWhole(QChart& chart, QCategoryAxis& axis) {
    QMargins margins = chart.margins();
    margins.setRight(std::max(margins.right(), static_cast<int>(std::ceil(widestLabel(axis) / 2 + labelPadding))));
    chart.setMargins(margins);
    QObject::connect(&chart, &QChart::plotAreaChanged, &axis, [&axis](const QRectF& plotArea) {
        const int angle = labelAngle(axis, plotArea.width());
        if (axis.labelsAngle() != angle) {
            axis.setLabelsAngle(angle);
        }
    });
}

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
