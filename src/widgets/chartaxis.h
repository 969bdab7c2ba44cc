#pragma once

class QCategoryAxis;
class QChart;

namespace quorvel {

// An amount axis from 0 labelled as the fields show amounts, "R 250 000" with the digits grouped
// by a space, in at most `mostSteps` steps of 1, 2, 2.5 or 5 times a power of ten, its top a step
// at or above `highest`. The caller owns it until a chart takes it.
QCategoryAxis* newRandAxis(double highest, int mostSteps);

// Keeps every label of the chart's horizontal amount axis whole, never cut to "R 100 ...": where the
// width the chart gives a label is too narrow the labels slant; and the chart's right margin has
// room for half the last label, centred on the axis' end. Follows the chart's width as it is laid
// out, on screen and on paper.
void keepAxisLabelsWhole(QChart& chart, QCategoryAxis& axis);

} // namespace quorvel
