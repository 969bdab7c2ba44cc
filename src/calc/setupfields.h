#pragma once

#include "calc/fieldtable.h"
#include "calc/setupvalues.h"

#include <string>
#include <vector>

namespace quorvel {

// The input a calculator reads a stored Setup value as: the percentages with 3 decimals up to
// 100, the UIF limit in whole rand; its default is the value `defaults` holds for it.
InputField setupInput(SetupField field, const PackageSetup& defaults);
// The input's name, as a row or a staff file gives it ("employeeUIF").
const std::string& setupInputName(SetupField field);

// The four a period calculator reads, in the order of periodSetupFields.
std::vector<InputField> periodSetupInputs(const PackageSetup& defaults);
// All eight, as a salary package calculator reads them: the pension's two, the period four, the
// provident fund's two.
std::vector<InputField> packageSetupInputs(const PackageSetup& defaults);

} // namespace quorvel
