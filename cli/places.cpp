/*
 * Finds the program's files by starting from the folder of the running executable and testing
 * paths on disk. Settings, report templates and the PDF program are looked for beside the
 * executable first, then under the paths the macros QV_DATA_FROM_BIN and QV_LIBEXEC_FROM_BIN give;
 * the settings also have a per-user place between the two.
 */
#include "cli/places.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace quorvel::cli {

std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

std::filesystem::path settingsFile() {
    const std::filesystem::path folder = programFolder();
    std::vector<std::filesystem::path> candidates{folder / "Settings.mdb"};
    // Without HOME the per-user place is left out, whatever XDG_DATA_HOME says; an empty
    // XDG_DATA_HOME counts as unset.
    if (const char* home = std::getenv("HOME")) {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        const std::filesystem::path base =
            dataHome && *dataHome ? std::filesystem::path(dataHome) : std::filesystem::path(home) / ".local/share";
        candidates.push_back(base / "Quorvel/Quorvel2008/Settings.mdb");
    }
    candidates.push_back(folder / QV_DATA_FROM_BIN / "Settings.mdb");
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) {
            return candidate;
        }
    }
    // With none there the first candidate is still returned, so a caller must expect a path that
    // does not exist.
    return candidates.front();
}

std::filesystem::path reportsFolder() {
    const std::filesystem::path folder = programFolder();
    std::error_code error;
    return std::filesystem::exists(folder / "Annual.rpt", error) ? folder : folder / QV_DATA_FROM_BIN;
}

std::optional<std::filesystem::path> pdfHelper() {
    const std::filesystem::path folder = programFolder();
    for (const std::filesystem::path& candidate :
         {folder / "quorvel-staff-pdf", installedHelperFolder() / "quorvel-staff-pdf"}) {
        // A file that is there but may not be executed is passed over.
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::filesystem::path installedHelperFolder() {
    return programFolder() / QV_LIBEXEC_FROM_BIN;
}

} // namespace quorvel::cli
