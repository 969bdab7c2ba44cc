/*
 * Checks that initialiseAll resets the calculated tax and the travel mode but leaves the taxable
 * income and both database paths alone.
 */
#include "calc/sharedstate.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(SharedState, InitialiseAllClearsTheResultsButNotTheInputOrPaths) {
    SharedState state;
    state.printDbPath = "/x/Crysprin.mdb";
    state.settingsDbPath = "/x/Settings.mdb";
    state.tax.annualTaxable = 100000.0;
    // Fills annualTax and annualTaxCopy first, so that the zeros expected below come from the
    // reset.
    CalcAnnualTax(state.tax);
    state.vehicle.travelMode = 3;
    state.initialiseAll();
    EXPECT_EQ(state.tax.annualTax, 0.0);
    EXPECT_EQ(state.tax.annualTaxCopy, 0.0);
    EXPECT_EQ(state.tax.annualTaxable, 100000.0);
    EXPECT_EQ(state.vehicle.travelMode, 0);
    EXPECT_EQ(state.printDbPath, "/x/Crysprin.mdb");
    EXPECT_EQ(state.settingsDbPath, "/x/Settings.mdb");
}

} // namespace
} // namespace quorvel
