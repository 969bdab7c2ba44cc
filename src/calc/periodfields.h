#pragma once

#include "calc/fieldtable.h"
#include "calc/periodtax.h"
#include "calc/setupvalues.h"

namespace quorvel {

// The tax calculators' inputs and outputs, as their windows show them and the command line reads
// and writes them. The Setup inputs default to `setup`.
FieldTable annualFields();
FieldTable monthlyFields(const PackageSetup& setup);
FieldTable weeklyFields(const PackageSetup& setup);
FieldTable dailyFields(const PackageSetup& setup);
FieldTable periodFields(PeriodKind kind, const PackageSetup& setup);
// The table tax of an annual taxable income and the rebate for an age (command line only).
FieldTable taxTableFields();

} // namespace quorvel
