#pragma once

#include <filesystem>
#include <optional>

// Where the program finds what it reads and the program that draws its PDFs: beside itself when
// run from its build folder, else where it is installed.
namespace quorvel::cli {

std::filesystem::path programFolder();

// The settings the windows use: beside a program run from its build folder; for an installed
// program, the user's own copy (made at the windows' first start), else the delivered file.
std::filesystem::path settingsFile();

// The report templates.
std::filesystem::path reportsFolder();

// The program that draws the PDF; nothing when it is in neither place.
std::optional<std::filesystem::path> pdfHelper();

// The folder the PDF program is installed in, as a message names it.
std::filesystem::path installedHelperFolder();

} // namespace quorvel::cli
