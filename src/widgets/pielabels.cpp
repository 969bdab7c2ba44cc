#include "widgets/pielabels.h"

#include <QChart>
#include <QFontMetricsF>
#include <QPieSeries>
#include <QPieSlice>

#include <algorithm>

namespace quorvel {
namespace {

// Qt Charts leaves a small gap between a slice and its label's arm.
constexpr double armGap = 6.0;
constexpr double smallestSize = 0.3;

double fittingSize(QPieSeries& series, const QRectF& plotArea, double largestSize) {
    double widest = 0.0;
    double highest = 0.0;
    double arm = 0.0;
    for (const QPieSlice* slice : series.slices()) {
        if (slice->isLabelVisible()) {
            const QFontMetricsF metrics(slice->labelFont());
            widest = std::max(widest, metrics.horizontalAdvance(slice->label()) + 2 * armGap);
            highest = std::max(highest, metrics.height() + armGap);
            arm = std::max(arm, slice->labelArmLengthFactor());
        }
    }
    const double side = std::min(plotArea.width(), plotArea.height());
    if (side <= 0.0) {
        return largestSize;
    }
    // The radius where a label beside the donut, at the end of its arm, stays inside the plot area.
    const double acrossRoom = (plotArea.width() / 2 - widest - armGap) / (1.0 + arm);
    const double upRoom = (plotArea.height() / 2 - highest - armGap) / (1.0 + arm);
    const double radius = std::min(acrossRoom, upRoom);
    return std::clamp(2 * radius / side, smallestSize, largestSize);
}

} // namespace

void keepSliceLabelsWhole(QChart& chart, QPieSeries& series, double largestSize) {
    QObject::connect(&chart, &QChart::plotAreaChanged, &series, [&series, largestSize](const QRectF& plotArea) {
        const double size = fittingSize(series, plotArea, largestSize);
        if (series.pieSize() != size) {
            series.setPieSize(size);
        }
    });
}

} // namespace quorvel
