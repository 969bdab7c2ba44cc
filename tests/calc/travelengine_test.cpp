/*
 * Checks the travel calculations from the bottom up: rounding, the split of distance into business
 * and private, the table of deemed costs, and then the two methods that build on them.
 * TravelDeemedCalc and TravelActualCalc both work on a VehicleState, where travelMode selects the
 * set of inputs and the outcome lands in travelResults. The final tests cover TaxAfterRebate,
 * which takes only the primary rebate off the table tax.
 */
#include "calc/travelengine.h"
#include "calc/vehiclerounding.h"

#include "support/casename.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct RoundingCase {
    const char* name;
    double value;
    double truncated;
    double halfEven;
};

// Truncation goes towards minus infinity, so -1.001 becomes -1.01. The stored value decides a tie:
// 2.25 is exact and goes to the even 2.2, while 2.35 is stored slightly above the half and goes to
// 2.4.
constexpr RoundingCase roundingCases[] = {
    {"ExactHalfDownToEven", 2.25, 2.25, 2.2},
    {"ExactHalfUpToEven", 2.75, 2.75, 2.8},
    {"StoredAboveHalf", 2.35, 2.35, 2.4},
    {"JustBelowHalf", 215.74999, 215.74, 215.7},
    {"NoiseBelowWhole", 118.69999999999999, 118.69, 118.7},
    {"NegativeTruncatesDown", -1.001, -1.01, -1.0},
};

class VehicleRounding : public testing::TestWithParam<RoundingCase> {};

TEST_P(VehicleRounding, TruncatesAndRoundsTiesToEven) {
    const RoundingCase& c = GetParam();
    EXPECT_DOUBLE_EQ(truncateTo2(c.value), c.truncated);
    EXPECT_DOUBLE_EQ(roundHalfEven1(c.value), c.halfEven);
}

INSTANTIATE_TEST_SUITE_P(Values, VehicleRounding, testing::ValuesIn(roundingCases), test::CaseName());

struct SplitCase {
    const char* name;
    double totDist;
    double days;
    double logBookKm;
    double bussDist;
    double privDist;
};

// Without a log book the first 18 000 km of a full year are private and business stops at 32 000 -
// 18 000 = 14 000. Both limits scale with days / 366, so 12 000 km in 183 days gives 9 000 private
// and 3 000 business. A log book figure is used as it stands, without scaling, and reversed
// readings leave the negative distance on the private side.
constexpr SplitCase splitCases[] = {
    {"FullYearAboveThreshold", 40000, 366, 0, 14000, 26000},
    {"FullYearAtThreshold", 32000, 366, 0, 14000, 18000},
    {"FullYearBetween", 25000, 366, 0, 7000, 18000},
    {"FullYearBelowDeemedPrivate", 15000, 366, 0, 0, 15000},
    {"HalfYearAboveProratedThreshold", 20000, 183, 0, 7000, 13000},
    {"HalfYearBetween", 12000, 183, 0, 3000, 9000},
    {"HalfYearBelowProratedPrivate", 8000, 183, 0, 0, 8000},
    {"HalfYearAboveFullThreshold", 40000, 183, 0, 7000, 33000},
    {"LogBookFullYear", 40000, 366, 30000, 30000, 10000},
    {"LogBookHalfYear", 40000, 183, 30000, 30000, 10000},
    {"LogBookShortDistance", 17000, 366, 5000, 5000, 12000},
    {"LogBookShortPeriod", 17000, 100, 5000, 5000, 12000},
    {"ReadingsReversed", -500, 366, 0, 0, -500},
    // 18 000 x 100 / 366 = 4 918.03278...: the private share is truncated, not rounded.
    {"PartYearTruncatesPrivate", 6000, 100, 0, 1081.97, 4918.03},
    // 32 000 x 100 / 366 - 18 000 x 100 / 366 = 3 825.1366...: the business share is truncated.
    {"PartYearTruncatesBusiness", 10000, 100, 0, 3825.13, 6174.87},
};

class DistanceSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(DistanceSplitting, SplitsBusinessAndPrivate) {
    const SplitCase& c = GetParam();
    const DistanceSplit split = splitDistance(c.totDist, c.days, c.logBookKm);
    // The tolerance covers subtraction: only one share is truncated and the other is the
    // remainder, as in 6 000 - 4 918.03 = 1 081.97, so the two still add up to the total.
    EXPECT_NEAR(split.bussDist, c.bussDist, 1e-9);
    EXPECT_NEAR(split.privDist, c.privDist, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Examples, DistanceSplitting, testing::ValuesIn(splitCases), test::CaseName());

struct BandCase {
    const char* name;
    double value;
    double fixedCost;
    double fuel;
    double maint;
};

// An upper bound belongs to its band: 40000 is in the first and 40000.01 in the second. Values
// below zero use the first band and values beyond the table use the last, so a lookup finds a row
// for both.
constexpr BandCase bandCases[] = {
    {"Negative", -1, 15364, 0.473, 0.225},           {"Zero", 0, 15364, 0.473, 0.225},
    {"FirstUpper", 40000, 15364, 0.473, 0.225},      {"SecondLower", 40000.01, 20910, 0.494, 0.262},
    {"SecondUpper", 60000, 20910, 0.494, 0.262},     {"Third", 60001, 25979, 0.494, 0.262},
    {"FourthUpper", 100000, 31513, 0.548, 0.305},    {"Fifth", 100001, 36978, 0.548, 0.305},
    {"Sixth", 140000, 41771, 0.548, 0.305},          {"Seventh", 150000, 47512, 0.572, 0.398},
    {"Eighth", 180000, 52629, 0.572, 0.398},         {"Ninth", 180001, 58334, 0.659, 0.438},
    {"Tenth", 220000, 64591, 0.659, 0.438},          {"Eleventh", 240000, 69072, 0.659, 0.438},
    {"Twelfth", 260000, 74777, 0.659, 0.438},        {"Thirteenth", 260001, 79918, 0.693, 0.525},
    {"Fourteenth", 300000, 85440, 0.693, 0.525},     {"Fifteenth", 320000, 88793, 0.693, 0.525},
    {"Sixteenth", 340000, 95218, 0.693, 0.525},      {"LastBandLower", 340001, 100011, 0.771, 0.680},
    {"LastBandUpper", 360000, 100011, 0.771, 0.680}, {"AboveTable", 1000000, 100011, 0.771, 0.680},
};

class DeemedCostTable : public testing::TestWithParam<BandCase> {};

TEST_P(DeemedCostTable, FindsTheBandByValue) {
    const BandCase& c = GetParam();
    const DeemedCost cost = DeemedCostLookup(c.value);
    EXPECT_EQ(cost.fixedCost, c.fixedCost);
    EXPECT_EQ(cost.fuelCost, c.fuel);
    EXPECT_EQ(cost.maintCost, c.maint);
}

INSTANTIATE_TEST_SUITE_P(Bands, DeemedCostTable, testing::ValuesIn(bandCases), test::CaseName());

struct DeemedCase {
    const char* name;
    double origVal, allRec, closeKm, bussKm, days;
    int inclFuel, inclMaint;
    double fixedRate, fuelRate, maintRate, totRate, dedClaim;
};

// For 150 000 over 40 000 km the fixed rate is 47 512 / 40 000 = 118.78 cents, which is cut to
// 118.7 and not rounded up. With fuel 57.2 and maintenance 39.8 that makes 215.7 cents, and 14 000
// business km give 30 198. An allRec of 0 means that no cap applies. With no distance there is no
// fixed rate, which avoids a division by zero.
constexpr DeemedCase deemedCases[] = {
    {"FullYearBothIncluded", 150000, 60000, 40000, 0, 366, 1, 1, 118.7, 57.2, 39.8, 215.7, 30198},
    {"NoAllowanceUncapped", 150000, 0, 40000, 0, 366, 1, 1, 118.7, 57.2, 39.8, 215.7, 30198},
    {"CappedAtAllowance", 150000, 20000, 40000, 0, 366, 1, 1, 118.7, 57.2, 39.8, 215.7, 20000},
    {"NeitherIncluded", 150000, 0, 25000, 0, 366, 0, 0, 190.0, 0, 0, 190.0, 13300},
    {"FuelOnly", 150000, 0, 40000, 0, 366, 1, 0, 118.7, 57.2, 0, 175.9, 24626},
    // 47 512 / 20 000 x 183 / 366 = 1.1878 rand: the fixed rate is prorated before the cents.
    {"HalfYearProratesFixedRate", 150000, 0, 20000, 0, 183, 1, 1, 118.7, 57.2, 39.8, 215.7, 15099},
    {"NoDistanceNoFixedRate", 150000, 0, 0, 0, 366, 1, 1, 0, 57.2, 39.8, 97.0, 0},
    // 100 011 / 3 km: the business distance comes from the log book and the claim has no allowance.
    {"UncappedClaimStopsAtCeiling", 400000, 0, 3, 9999999, 366, 1, 1, 3333700, 77.1, 68.0, 3333845.1, claimCeiling},
};

class DeemedCostMethod : public testing::TestWithParam<DeemedCase> {};

TEST_P(DeemedCostMethod, ComputesRatesAndClaim) {
    const DeemedCase& c = GetParam();
    VehicleState vehicle;
    vehicle.carAllIn.origVal = c.origVal;
    vehicle.carAllIn.allRec = c.allRec;
    // openKm keeps its default, so closeKm alone sets the distance travelled.
    vehicle.carAllIn.closeKm = c.closeKm;
    vehicle.carAllIn.bussKm = c.bussKm;
    vehicle.carAllIn.days = c.days;
    vehicle.inclFuel = static_cast<std::int16_t>(c.inclFuel);
    vehicle.inclMaint = static_cast<std::int16_t>(c.inclMaint);
    vehicle.travelMode = travelModeCarAllowance;
    TravelDeemedCalc(vehicle);
    const TravelResults& r = vehicle.travelResults;
    // The separate rates are compared through shownRate, but totRate is compared as stored, so the
    // total itself has to be built from the shown figures.
    EXPECT_EQ(shownRate(r.fixedRate), c.fixedRate);
    EXPECT_EQ(shownRate(r.fuelRate), c.fuelRate);
    EXPECT_EQ(shownRate(r.maintRate), c.maintRate);
    EXPECT_DOUBLE_EQ(r.totRate, c.totRate);
    EXPECT_NEAR(r.dedClaim, c.dedClaim, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Examples, DeemedCostMethod, testing::ValuesIn(deemedCases), test::CaseName());

TEST(DeemedCostMethod, LeavesActualCostResultsAndCopiesTheWorkingSet) {
    VehicleState vehicle;
    // Marker values for results that belong to the actual cost method; the deemed calculation must
    // not clear or overwrite them.
    vehicle.travelResults.totCost = 111;
    vehicle.travelResults.privUse = 222;
    vehicle.carAllIn.origVal = 150000;
    vehicle.carAllIn.closeKm = 40000;
    vehicle.carAllIn.days = 366;
    vehicle.travelMode = travelModeCarAllowance;
    TravelDeemedCalc(vehicle);
    EXPECT_EQ(vehicle.travelResults.totCost, 111);
    EXPECT_EQ(vehicle.travelResults.privUse, 222);
    EXPECT_EQ(vehicle.travelResults.fixedCost, 47512);
    EXPECT_EQ(vehicle.working.closeKm, 40000);
}

TEST(DeemedCostMethod, ComparisonSetAlwaysCoversTheYear) {
    VehicleState vehicle;
    vehicle.carCompIn.origVal = 150000;
    vehicle.carCompIn.closeKm = 20000;
    vehicle.carCompIn.days = 183; // never used
    vehicle.travelMode = travelModeCarComparison;
    TravelDeemedCalc(vehicle);
    EXPECT_EQ(vehicle.working.days, 366);
    // 20 000 - 18 000 = 2 000 shows that the full year was used. With the 183 days from the input
    // the split would give 7 000. The override is made in the working copy, so the input keeps its
    // 183.
    EXPECT_EQ(vehicle.travelResults.bussDist, 2000);
    EXPECT_EQ(vehicle.carCompIn.days, 183);
}

// Inputs and expected split for one run of the actual cost method; the costs are the same for
// every case and are set in the test body.
struct ActualCase {
    const char* name;
    double origVal, allRec, closeKm, openKm, bussKm;
    int travelMode, inclFuel, inclMaint;
    double privUse, dedClaim;
};

// Costs 20 000, 5 000, 6 000, 1 000, 0 and 30 000: 62 000 in all.
constexpr ActualCase actualCases[] = {
    {"ByDistance", 0, 60000, 40000, 0, 0, 1, 1, 1, 40300, 21700},
    {"ByDistanceCappedPrivateUseKept", 0, 20000, 40000, 0, 0, 1, 1, 1, 40300, 20000},
    {"ByDistanceLogBook", 0, 0, 40000, 0, 30000, 1, 1, 1, 15500, 46500},
    {"LogBookWithoutReadingsClaimsNothing", 0, 0, 0, 0, 5000, 1, 1, 1, 62000, 0},
    {"ByValueBothIncluded", 150000, 0, 0, 0, 0, 1, 1, 1, 37800, 24200},
    {"ByValueNeitherIncluded", 150000, 0, 0, 0, 0, 1, 0, 0, 45000, 17000},
    {"ByValueComparisonIgnoresFlags", 150000, 0, 0, 0, 0, 3, 1, 1, 45000, 17000},
    {"ByValueNoValue", 0, 0, 0, 0, 0, 3, 1, 1, 0, 62000},
    {"ByValueNoValueCapped", 0, 60000, 0, 0, 0, 3, 1, 1, 0, 60000},
    {"ByValueAboveCosts", 300000, 0, 0, 0, 0, 1, 0, 0, 0, 0},
};

class ActualCostMethod : public testing::TestWithParam<ActualCase> {};

// With a distance, costs are shared by kilometres: 14 000 of 40 000 km claim 35 % of 62 000 = 21
// 700. With only a value, private use is a share of origVal: 25.2 % with both flags set, giving 37
// 800, and 30 % with neither, giving 45 000. Mode 3 uses the 30 % whatever the flags say. The cap
// reduces the claim but not private use, so the two need not add up to the costs.
TEST_P(ActualCostMethod, SplitsCostsIntoPrivateUseAndClaim) {
    const ActualCase& c = GetParam();
    VehicleState vehicle;
    TravelInputs in;
    in.origVal = c.origVal;
    in.allRec = c.allRec;
    in.closeKm = c.closeKm;
    in.openKm = c.openKm;
    in.bussKm = c.bussKm;
    in.fuelOil = 20000;
    in.repMain = 5000;
    in.insLic = 6000;
    in.otherExp = 1000;
    in.leasePay = 30000;
    in.days = 366;
    // Both input sets are filled alike, so a case can switch between them through travelMode
    // alone.
    vehicle.carAllIn = in;
    vehicle.carCompIn = in;
    vehicle.carCompIn.days = 0; // the comparison's period is always the year
    vehicle.travelMode = static_cast<std::int16_t>(c.travelMode);
    vehicle.inclFuel = static_cast<std::int16_t>(c.inclFuel);
    vehicle.inclMaint = static_cast<std::int16_t>(c.inclMaint);
    TravelActualCalc(vehicle);
    EXPECT_EQ(vehicle.travelResults.totCost, 62000);
    EXPECT_NEAR(vehicle.travelResults.privUse, c.privUse, 1e-6);
    EXPECT_NEAR(vehicle.travelResults.dedClaim, c.dedClaim, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Examples, ActualCostMethod, testing::ValuesIn(actualCases), test::CaseName());

struct RebateCase {
    const char* name;
    double income;
    double tax;
};

// 200 000 is taxed 37 125 + 20 000 × 30 % = 43 125, less 7 740 is 35 385. At 69 000 the remaining
// 4 680 shows that the rebate for age is not applied here.
constexpr RebateCase rebateCases[] = {
    {"Bracket1", 100000, 10260}, {"BelowRebate", 40000, 0},          {"AtRebate", 43000, 0},
    {"Bracket2", 200000, 35385}, {"NoSecondaryRebate", 69000, 4680}, {"Negative", -1000, 0},
};

class TaxLessPrimaryRebate : public testing::TestWithParam<RebateCase> {};

TEST_P(TaxLessPrimaryRebate, FloorsAtZero) {
    const RebateCase& c = GetParam();
    TaxState tax;
    EXPECT_DOUBLE_EQ(TaxAfterRebate(tax, c.income), c.tax);
    // The income is also left in the TaxState, so a caller that passes its shared state loses the
    // annualTaxable it held before.
    EXPECT_EQ(tax.annualTaxable, c.income);
}

INSTANTIATE_TEST_SUITE_P(Examples, TaxLessPrimaryRebate, testing::ValuesIn(rebateCases), test::CaseName());

} // namespace
} // namespace quorvel
