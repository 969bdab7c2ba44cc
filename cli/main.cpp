#include "cli/batch.h"
#include "cli/setupfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quorvel::cli;

constexpr int unreadable = 2;

std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

// The settings the windows use: beside a program run from its build folder; for an installed
// program, the user's own copy (made at the windows' first start), else the delivered file.
std::filesystem::path settingsFile() {
    const std::filesystem::path folder = programFolder();
    std::vector<std::filesystem::path> candidates{folder / "Settings.mdb"};
    if (const char* home = std::getenv("HOME")) {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        const std::filesystem::path base =
            dataHome && *dataHome ? std::filesystem::path(dataHome) : std::filesystem::path(home) / ".local/share";
        candidates.push_back(base / "Quorvel/Quorvel2008/Settings.mdb");
    }
    candidates.push_back(folder / "../share/quorvel/Settings.mdb");
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) {
            return candidate;
        }
    }
    return candidates.front();
}

bool readAll(std::istream& in, std::string& text) {
    std::vector<char> chunk(1 << 16);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    return !in.bad();
}

// True when the calculator has an input without a default standing for `field` (any Setup field
// when none is named); Setup inputs are named as the stored fields are, but in camel case.
bool reliesOn(const CalcSpec& calculator, std::optional<quorvel::SetupField> field) {
    return std::any_of(calculator.inputs.begin(), calculator.inputs.end(), [field](const InputSpec& input) {
        const auto sameName = [](const std::string& a, std::string_view b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
        };
        return std::isnan(input.defaultValue) && (!field || sameName(input.name, quorvel::storedName(*field)));
    });
}

int usage(const std::vector<CalcSpec>& calculators, const std::string& problem) {
    std::cerr << "quorvel-calc: " << problem << "\n\n" << helpText(calculators);
    return unreadable;
}

} // namespace

int main(int argc, char** argv) {
    const SetupSource setup = readSetupFile(settingsFile());
    const std::vector<CalcSpec> calculators = allCalculators(setup.setup, setup.unusable);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage(calculators, "no calculator named");
    }
    if (args.front() == "--help" || args.front() == "-h") {
        std::cout << helpText(calculators);
        return 0;
    }
    const CalcSpec* calculator = findCalculator(calculators, args.front());
    if (calculator == nullptr) {
        return usage(calculators, "unknown calculator \"" + args.front() + "\"");
    }
    Format format = Format::Json;
    std::string file;
    for (auto arg = args.begin() + 1; arg != args.end(); ++arg) {
        if (*arg == "--describe") {
            std::cout << describeText(*calculator);
            return 0;
        }
        if (*arg == "--csv") {
            format = Format::Csv;
        } else if (*arg == "--json") {
            format = Format::Json;
        } else if (arg->starts_with("--") || !file.empty()) {
            return usage(calculators, "unexpected argument \"" + *arg + "\"");
        } else {
            file = *arg;
        }
    }
    if (!setup.problem.empty()) {
        std::cerr << "quorvel-calc: using the delivered Setup values: " << setup.problem << '\n';
    }
    // A calculator that takes a default from an unusable setting refuses the rows that rely on it,
    // and the run fails even if every row gave its own value.
    bool reliesOnUnusable = false;
    for (const SetupError& error : setup.errors) {
        if (reliesOn(*calculator, error.field)) {
            std::cerr << "quorvel-calc: " << error.message << '\n';
            reliesOnUnusable = true;
        }
    }

    std::string input;
    if (file.empty() || file == "-") {
        readAll(std::cin, input);
    } else {
        std::ifstream stream(file, std::ios::binary);
        if (!stream || !readAll(stream, input)) {
            std::cerr << "quorvel-calc: cannot read " << file << '\n';
            return unreadable;
        }
    }
    const BatchResult result = runBatch(*calculator, format, input);
    std::cout << result.output;
    for (const std::string& message : result.messages) {
        std::cerr << message << '\n';
    }
    std::cout.flush();
    return reliesOnUnusable ? std::max(result.exitStatus, 1) : result.exitStatus;
}
