/*
 * Checks the help texts built from the list of calculators: the description of one calculator with
 * its inputs, defaults and outputs, and the general help that names them all. The tests look for
 * pieces of text, with the padding between columns included where the layout matters. The list is
 * built from the delivered setup, and a second one with a setting marked unusable shows what
 * replaces a default.
 */
#include "cli/help.h"

#include "batch/batch.h"

#include "calc/setupvalues.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace quorvel::cli {
namespace {

using batch::CalcSpec;

const std::vector<CalcSpec>& calculators() {
    // Built once and kept to the end of the program, because calculator() returns references into
    // it.
    static const std::vector<CalcSpec> all = batch::allCalculators(deliveredPackageSetup);
    return all;
}

const CalcSpec& calculator(const std::string& name) {
    const CalcSpec* found = batch::findCalculator(calculators(), name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

TEST(Describe, ListsEveryInputWithItsDefaultAndEveryOutput) {
    const std::string text = describeText(calculator("monthly"));
    for (const char* expected :
         {"endDate", "31/03/2007", "uifLimit", "11662", "whole number, 0 to 99999999", "taxableTravelShown", "sdl"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    // Each output with the places it is written to, as its window shows it.
    for (const char* expected : {"  periodTax               2 decimals\n", "  taxableTravelShown      whole\n"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << text;
    }
    EXPECT_NE(describeText(calculator("car-allowance")).find("  fixedRate               1 decimals\n"),
              std::string::npos);
    const std::string help = helpText(calculators());
    for (const CalcSpec& each : calculators()) {
        // The spaces around the name keep it from being found inside a longer word or a hyphenated
        // name.
        EXPECT_NE(help.find("  " + each.name + " "), std::string::npos) << each.name;
    }
}

// An input whose stored default cannot be used has none: the row must give it, and --describe says why.
TEST(Describe, NamesAnUnusableSettingInPlaceOfItsDefault) {
    std::array<bool, setupFieldCount> unusable{};
    // Flags are indexed by SetupField. The others stay false, so a single default is lost.
    unusable[static_cast<std::size_t>(SetupField::PensionCont)] = true;
    const std::vector<CalcSpec> withUnusable = batch::allCalculators(deliveredPackageSetup, unusable);
    const std::string text = describeText(*batch::findCalculator(withUnusable, "net-to-gross"));
    EXPECT_NE(text.find("  pensionCont             (unusable)    "), std::string::npos) << text;
    // The same calculator with the usable setup must not show the mark.
    EXPECT_EQ(describeText(calculator("net-to-gross")).find("(unusable)"), std::string::npos);
}

} // namespace
} // namespace quorvel::cli
