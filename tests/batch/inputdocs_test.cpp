#include "batch/batch.h"
#include "calc/setupvalues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel::batch {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual page's entry for a calculator: from its ".B name" line to the next paragraph.
std::string manEntry(const std::string& page, const std::string& calculator) {
    const std::string name = std::regex_replace(calculator, std::regex("-"), "\\-");
    const std::size_t begin = page.find("\n.B " + name + "\n");
    if (begin == std::string::npos) {
        return {};
    }
    const std::size_t end = page.find("\n.", begin + name.size() + 5);
    return page.substr(begin, end - begin);
}

// The command line help page's table row for a calculator.
std::string helpRow(const std::string& page, const std::string& calculator) {
    const std::size_t begin = page.find("<tr><td>" + calculator + "</td>");
    if (begin == std::string::npos) {
        return {};
    }
    return page.substr(begin, page.find("</tr>", begin) - begin);
}

std::vector<std::string> missingInputs(const std::string& entry, const CalcSpec& calculator) {
    std::vector<std::string> missing;
    for (const InputSpec& input : calculator.inputs) {
        if (!std::regex_search(entry, std::regex("(^|[^A-Za-z0-9])" + input.name + "([^A-Za-z0-9]|$)"))) {
            missing.push_back(input.name);
        }
    }
    return missing;
}

// The manual page and the help page list each calculator's inputs by hand: every input the
// catalogue takes must be named there, so an added or renamed input cannot go undocumented.
TEST(InputDocs, ManualAndHelpPageNameEveryInputOfEveryCalculator) {
    const std::string manual = readFile(std::filesystem::path(QV_DATA_SOURCE) / "man" / "quorvel-calc.1.in");
    const std::string help = readFile(std::filesystem::path(QV_DATA_SOURCE) / "help" / "cli.html");
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(help.empty());
    for (const CalcSpec& calculator : allCalculators(deliveredPackageSetup)) {
        SCOPED_TRACE(calculator.name);
        const std::string entry = manEntry(manual, calculator.name);
        ASSERT_FALSE(entry.empty()) << "no manual entry";
        EXPECT_EQ(missingInputs(entry, calculator), std::vector<std::string>{}) << "manual page";
        const std::string row = helpRow(help, calculator.name);
        ASSERT_FALSE(row.empty()) << "no help row";
        EXPECT_EQ(missingInputs(row, calculator), std::vector<std::string>{}) << "cli.html";
    }
}

} // namespace
} // namespace quorvel::batch
