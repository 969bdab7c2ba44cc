#pragma once

#include "calc/fieldtable.h"
#include "calc/package.h"

namespace quorvel {

// The inputs and results of a salary package calculator, as its windows show them and the command
// line reads them; the Setup percentages and the UIF limit are not among them. Only the label of
// the net salary required depends on the period: the annual window asks for the annual salary.
const FieldTable& packageFields(PackageFamily family, PackagePeriod period = PackagePeriod::Monthly);

} // namespace quorvel
