#pragma once

#include "calc/printrecord.h"
#include "calc/trace.h"
#include "calc/vehiclechecks.h"
#include "calc/vehiclestate.h"

#include <string>

namespace quorvel {

// The taxable value of employer-provided housing: a rate of 15, 17 or 18 % on the salary less
// 20 000, prorated by the months occupied, less the rent paid. Writes raccRate and raccAmount;
// the amount is negative when the rent exceeds the benefit. First bounds the salary, rooms, rent and
// period in place as boundedInput (calc/inputlimits.h) says.
void RACCCALC(CompanyHouseState& house, Trace* trace = nullptr);

// The window shows a negative amount as 0, in whole rands; the printout keeps the figure. Bounded first
// as above.
double companyHouseShown(double raccAmount);

// The "CompHouse" record.
PrintRecord compHousePrintRecord(const CompanyHouseState& house, const std::string& employeeName);

// Printed on the company house window's own report control.
VehicleReport companyHouseReport();

} // namespace quorvel
