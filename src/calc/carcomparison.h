#pragma once

#include "calc/printrecord.h"
#include "calc/taxtable.h"
#include "calc/trace.h"
#include "calc/vehiclechecks.h"
#include "calc/vehiclestate.h"

#include <array>
#include <string>

namespace quorvel {

// The comparison window's own figures, unrounded; rebuilt by each comparison.
struct CarComparisonValues {
    double ptComit = 0.0;
    double taxAmount = 0.0;
    double taxAmount2 = 0.0;
    double taxComit1 = 0.0;
    double taxComit2 = 0.0;
    double taxComit3 = 0.0;
};

// The annual tax less the primary rebate with no vehicle benefit, with a first or a second
// company car, and with a travel allowance over the year. With "Accurate record kept" the stored
// vehicle value is cleared first, so the engine's value-based case sees no private use.
// Returns false, and changes nothing, when the present taxable income is 0. First bounds cmpTaxInc,
// cmpCarVal and carCompIn in place as boundedInput (calc/inputlimits.h) says.
bool runCarComparison(VehicleState& vehicle, TaxState& tax, CarComparisonValues& values, Trace* trace = nullptr);

// Every figure the window shows and prints is Int of the value: the largest whole number not above it;
// the value is bounded first as above.
double comparisonFigure(double value);
CarComparisonValues comparisonShown(const CarComparisonValues& values);

// The annual tax with no vehicle benefit and under each car arrangement, as the window shows it, for
// a chart. No vehicle benefit always costs the least tax; it is the reference the arrangements are
// read against, and the cheapest is chosen among the arrangements.
struct CarOptionTax {
    const char* caption;
    double tax = 0.0;
    bool cheapest = false;  // every arrangement that ties at the lowest tax
    bool reference = false; // no vehicle benefit
};
std::array<CarOptionTax, 4> carOptionTaxes(const CarComparisonValues& values);

// The "CarComparison" record.
PrintRecord carComparisonPrintRecord(const VehicleState& vehicle, const CarComparisonValues& values,
                                     const std::string& employeeName);

VehicleReport carComparisonReport();

} // namespace quorvel
