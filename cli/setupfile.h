#pragma once

#include "core/setupvalues.h"

#include <filesystem>
#include <string>

namespace quorvel::cli {

struct SetupSource {
    PackageSetup setup = deliveredPackageSetup;
    std::string problem; // why the delivered values are used although the file is there; empty otherwise
};

// The eight values of table Setup in the settings database at `file`, opened read-only; the
// delivered values when the file is missing (it is never created) or cannot be read.
SetupSource readSetupFile(const std::filesystem::path& file);

} // namespace quorvel::cli
