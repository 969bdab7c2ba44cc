#pragma once

class QChart;
class QPieSeries;

namespace quorvel {

// Keeps the donut's slice labels whole, never cut to "19....": the donut is drawn smaller where the
// plot area has no room beside it for the widest label, at most `largestSize` of the area. Follows
// the chart's size on screen and on paper.
void keepSliceLabelsWhole(QChart& chart, QPieSeries& series, double largestSize);

} // namespace quorvel
