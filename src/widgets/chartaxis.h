#pragma once

class QCategoryAxis;

namespace quorvel {

// An amount axis from 0 labelled as the fields show amounts, "R 250 000" with the digits grouped
// by a space, in at most `mostSteps` steps of 1, 2, 2.5 or 5 times a power of ten, its top a step
// at or above `highest`. The caller owns it until a chart takes it.
QCategoryAxis* newRandAxis(double highest, int mostSteps);

} // namespace quorvel
