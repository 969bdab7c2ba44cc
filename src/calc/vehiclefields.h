#pragma once

#include "calc/fieldtable.h"

namespace quorvel {

// The inputs and results of the vehicle and house calculators, as their windows show them and the
// command line reads them. The defaults are those of a freshly reset shared state (calc/vehiclestate.h).
const FieldTable& carAllowanceFields();
const FieldTable& companyCarFields();
const FieldTable& carComparisonFields();
const FieldTable& companyHouseFields();

} // namespace quorvel
