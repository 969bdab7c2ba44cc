#pragma once

#include "calc/setupvalues.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::batch {

// A value that cannot be used, or the lock that keeps every value from being read, as a message
// for standard error.
struct SetupError {
    std::optional<SetupField> field; // none when it concerns every field
    std::string message;
};

struct SetupSource {
    PackageSetup setup = deliveredPackageSetup;
    std::vector<SetupError> errors;
    std::array<bool, setupFieldCount> unusable{}; // no row may take these fields from the file
};

// The eight values of table Setup in the settings database at `file`, opened read-only and each
// checked as the windows check it; the delivered values when the file is missing (it is never
// created). A file another program holds locked is waited for about a second; then, as for a file
// that cannot be read (empty, damaged, no table Setup or a column missing, not a regular file, a
// journal left by a program that stopped mid-write), every field is unusable: the stored values
// are unknown, and the delivered ones could differ.
SetupSource readSetupFile(const std::filesystem::path& file);

} // namespace quorvel::batch
