#pragma once

#include "calc/printrecord.h"
#include "calc/trace.h"
#include "calc/vehiclechecks.h"
#include "calc/vehiclestate.h"

#include <string>

namespace quorvel {

// The taxable value of a company car over fbccMonths: 2.5 % of the value a month for the car and
// 4 % for a second car, each less 0.22 % when the employee pays the fuel and 0.18 % when the
// employee pays the maintenance. Writes fbccAns1 and fbccAns2. First bounds the value and the months
// in place as boundedInput (calc/inputlimits.h) says.
void FBCCCALC(CompanyCarState& car, Trace* trace = nullptr);

// The two answers as the window shows them, in whole rands, each bounded first as above.
struct CompanyCarShown {
    double fbccAns1 = 0.0;
    double fbccAns2 = 0.0;
};
CompanyCarShown companyCarShown(const CompanyCarState& car);

// The "compcar" record.
PrintRecord compCarPrintRecord(const CompanyCarState& car, const std::string& employeeName);

VehicleReport companyCarReport();

} // namespace quorvel
