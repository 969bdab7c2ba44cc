#pragma once

#include "calc/package.h"
#include "calc/printrecord.h"

#include <string>

namespace quorvel {

// The print table both package calculators write.
inline constexpr char salPackagePrintTable[] = "SalPackage";

// The SalPackage record, field by field in the order it is written, from the figures as shown; an
// amount written as text is bounded first as boundedInput (calc/inputlimits.h) says.
PrintRecord salPackagePrintRecord(PackageFamily family, PackagePeriod period, const PackageInput& input,
                                  const PackageResult& result, const std::string& taxpayerName);

// The report template's file name in the program's folder, and the preview window's title.
std::string salPackageReportFile(PackageFamily family);
std::string salPackagePreviewTitle(PackageFamily family, PackagePeriod period);

} // namespace quorvel
