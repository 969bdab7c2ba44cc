/*
 * Checks a comparison of the tax on a plain income with the tax under two company car benefits and
 * under a travel allowance. A typical test fills a VehicleState, lets runCarComparison write into
 * that state and into a CarComparisonValues, and then reads the result as shown figures, chart
 * options or a print record. The values keep their fractions until one of those readers cuts them
 * to whole rands, so the run has to come before the reading. The last test stands apart: it fills
 * a state with other values and expects reset to bring the defaults back.
 */
#include "calc/carcomparison.h"

#include "support/casename.h"
#include "support/printfields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

namespace quorvel {
namespace {

using test::fieldNames;
using test::valueOf;

// Picks the inputs behind the third tax figure: None leaves them at their defaults, Deemed says no
// records were kept, and the two Actual values claim from the costs, with or without a closing
// reading.
enum class Allowance { None, Deemed, ActualByDistance, ActualNoReadings };

// The expected amounts are whole rands, as comparisonShown gives them, so the tests can compare
// exactly and need no tolerance.
struct ComparisonCase {
    const char* name;
    double income, carValue;
    Allowance allowance;
    // ptComit is the tax on the income alone. taxAmount and taxAmount2 are a year's benefit of the
    // car as first and as second car; taxComit1 and taxComit2 are the tax once that benefit is
    // added to the income, and taxComit3 is the tax with the allowance instead.
    double ptComit, taxAmount, taxAmount2, taxComit1, taxComit2, taxComit3;
};

// The benefits are 150 000 x 0.025 x 12 = 45 000 and 150 000 x 0.04 x 12 = 72 000. The first adds
// 45 000 x 0.30 = 13 500 to 35 385 and gives 48 885. The second crosses a bracket at 250 000 and
// adds 15 000 + 7 700, which gives 58 085. In the last row 3 000 lifts the income to 43 000, still
// without tax, while 4 800 lifts it to 44 800 and costs 1 800 x 0.18 = 324.
constexpr ComparisonCase comparisonCases[] = {
    // With nothing in the allowance set the deemed method claims nothing: the third equals the first.
    {"CompanyCar", 200000, 150000, Allowance::None, 35385, 45000, 72000, 48885, 58085, 35385},
    {"DeemedAllowance", 200000, 150000, Allowance::Deemed, 35385, 45000, 72000, 48885, 58085, 44325},
    {"ActualByDistance", 200000, 150000, Allowance::ActualByDistance, 35385, 45000, 72000, 48885, 58085, 46875},
    {"ActualNoReadingsClaimCapped", 200000, 150000, Allowance::ActualNoReadings, 35385, 45000, 72000, 48885, 58085,
     35385},
    {"IncomeAtRebate", 43000, 0, Allowance::None, 0, 0, 0, 0, 0, 0},
    {"IncomeBelowRebate", 40000, 10000, Allowance::None, 0, 3000, 4800, 0, 324, 0},
};

// The comparison's allowance set: value 150 000, allowance 60 000, readings 0 and 40 000,
// costs of 62 000 in all.
TravelInputs allowanceInputs(Allowance allowance) {
    // Fields not set here keep their defaults; openKm stays 0, so the closing reading is also the
    // distance driven.
    TravelInputs in;
    if (allowance == Allowance::None) {
        return in;
    }
    // recKept chooses the method: 0 claims by the deemed rates, 1 by the actual costs.
    in.recKept = allowance == Allowance::Deemed ? 0 : 1;
    in.origVal = 150000;
    in.allRec = 60000;
    // Without a closing reading there is no distance to split into private and business use. The
    // claim then takes up the whole 60 000 allowance, and the third figure falls back to 35 385,
    // the tax on the income alone.
    in.closeKm = allowance == Allowance::ActualNoReadings ? 0 : 40000;
    in.fuelOil = 20000;
    in.repMain = 5000;
    in.insLic = 6000;
    in.otherExp = 1000;
    in.leasePay = 30000;
    return in;
}

// The instantiation below registers this suite as Examples/CarComparison, so the plain TESTs can
// use the bare name without this fixture and the two do not clash.
class CarComparison : public testing::TestWithParam<ComparisonCase> {};

TEST_P(CarComparison, SetsTheThreeTaxCommitmentsSideBySide) {
    const ComparisonCase& c = GetParam();
    VehicleState vehicle;
    vehicle.cmpTaxInc = c.income;
    vehicle.cmpCarVal = c.carValue;
    vehicle.carCompIn = allowanceInputs(c.allowance);
    TaxState tax;
    CarComparisonValues values;
    // A refused run leaves the values as they were, so the case stops here instead of comparing
    // figures that were not worked out.
    ASSERT_TRUE(runCarComparison(vehicle, tax, values));
    const CarComparisonValues shown = comparisonShown(values);
    EXPECT_EQ(shown.ptComit, c.ptComit);
    EXPECT_EQ(shown.taxAmount, c.taxAmount);
    EXPECT_EQ(shown.taxAmount2, c.taxAmount2);
    EXPECT_EQ(shown.taxComit1, c.taxComit1);
    EXPECT_EQ(shown.taxComit2, c.taxComit2);
    EXPECT_EQ(shown.taxComit3, c.taxComit3);
    // The run also stores its own mode in the state; a refused run leaves the mode alone, as
    // NoIncomeChangesNothing checks.
    EXPECT_EQ(vehicle.travelMode, travelModeCarComparison);
}

// The chart's bars are the figures the fields show. No vehicle benefit is the reference, never
// marked though it is the lowest; the lowest car arrangement is marked, ties all marked.
TEST_P(CarComparison, ChartOptionsAreTheShownFiguresWithTheCheapestArrangementMarked) {
    const ComparisonCase& c = GetParam();
    VehicleState vehicle;
    vehicle.cmpTaxInc = c.income;
    vehicle.cmpCarVal = c.carValue;
    vehicle.carCompIn = allowanceInputs(c.allowance);
    TaxState tax;
    CarComparisonValues values;
    ASSERT_TRUE(runCarComparison(vehicle, tax, values));
    const auto options = carOptionTaxes(values);
    // Same order as the options: no benefit, first car, second car, allowance. The two benefit
    // amounts are left out because they are not tax.
    const double figures[] = {c.ptComit, c.taxComit1, c.taxComit2, c.taxComit3};
    // In the CompanyCar row ptComit ties with taxComit3 at 35 385, yet only index 3 is marked. In
    // IncomeAtRebate all three arrangements come to 0 and all three are marked.
    const double lowest = std::min({c.taxComit1, c.taxComit2, c.taxComit3});
    for (std::size_t index = 0; index < options.size(); ++index) {
        EXPECT_EQ(options[index].tax, figures[index]) << options[index].caption;
        EXPECT_EQ(options[index].reference, index == 0) << options[index].caption;
        EXPECT_EQ(options[index].cheapest, index > 0 && figures[index] == lowest) << options[index].caption;
    }
}

TEST(CarComparison, ChartMarksATypedOverFigureAsCheapest) {
    // The present commitment can be typed over; the chart follows the window's figures, Int of each.
    CarComparisonValues values{50000.9, 0, 0, 48885.2, 58085, 44325.7};
    // No run is needed first, as the options come from whatever the values hold. 44 325.7 is cut
    // to 44 325, below 48 885 and 58 085, so only the last option is marked.
    const auto options = carOptionTaxes(values);
    EXPECT_EQ(options[0].tax, 50000.0);
    EXPECT_FALSE(options[0].cheapest);
    EXPECT_FALSE(options[1].cheapest);
    EXPECT_FALSE(options[2].cheapest);
    EXPECT_TRUE(options[3].cheapest);
    EXPECT_EQ(options[3].tax, 44325.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, CarComparison, testing::ValuesIn(comparisonCases), test::CaseName());

// The third figure is 35 385 + 0.30 x (60 000 - 30 198) = 44 325.6, which would round to 44 326
// but shows as 44 325. cmpCarVal is not set, because the value behind the two car benefits plays
// no part in this figure.
TEST(CarComparison, ShowsIntOfTheTaxNotTheRoundedTax) {
    VehicleState vehicle;
    vehicle.cmpTaxInc = 200000;
    vehicle.carCompIn = allowanceInputs(Allowance::Deemed);
    TaxState tax;
    CarComparisonValues values;
    runCarComparison(vehicle, tax, values);
    EXPECT_NEAR(values.taxComit3, 44325.6, 1e-6);
    EXPECT_EQ(comparisonFigure(values.taxComit3), 44325);
    EXPECT_EQ(vehicle.travelResults.dedClaim, 30198);
}

TEST(CarComparison, RecordKeptClearsTheStoredVehicleValue) {
    VehicleState vehicle;
    vehicle.cmpTaxInc = 200000;
    vehicle.carCompIn = allowanceInputs(Allowance::ActualByDistance);
    // The claim still counts the 20 000 of fuel: 21 700 is 35 % of the full 62 000, the same claim
    // that gives 35 385 + 0.30 x 38 300 = 46 875 in the table.
    vehicle.inclFuel = 0;
    TaxState tax;
    CarComparisonValues values;
    runCarComparison(vehicle, tax, values);
    // With recKept at 1 the run clears origVal in the caller's own inputs, so a record made
    // afterwards prints 0 and not the 150 000 that was entered.
    EXPECT_EQ(vehicle.carCompIn.origVal, 0);
    EXPECT_EQ(vehicle.travelResults.dedClaim, 21700);
    const PrintRecord record = carComparisonPrintRecord(vehicle, values, "");
    EXPECT_EQ(std::get<double>(valueOf(record, "OrigVal")), 0);
    EXPECT_EQ(std::get<std::string>(valueOf(record, "YesNo")), "Yes");
}

// cmpTaxInc is not set, so the run returns false. The starting values are chosen to give a run
// away: recKept at 1 would clear origVal, and the claim and the figures would be overwritten.
TEST(CarComparison, NoIncomeChangesNothing) {
    VehicleState vehicle;
    vehicle.cmpCarVal = 150000;
    vehicle.carCompIn = allowanceInputs(Allowance::ActualByDistance);
    vehicle.travelResults.dedClaim = 123;
    TaxState tax;
    CarComparisonValues values;
    values.ptComit = 35385.5;
    values.taxComit3 = 999;
    EXPECT_FALSE(runCarComparison(vehicle, tax, values));
    EXPECT_EQ(values.ptComit, 35385.5);
    EXPECT_EQ(values.taxAmount, 0);
    EXPECT_EQ(values.taxComit3, 999);
    EXPECT_EQ(vehicle.carCompIn.origVal, 150000);
    EXPECT_EQ(vehicle.travelResults.dedClaim, 123);
    EXPECT_EQ(vehicle.travelMode, 0);
}

TEST(CarComparisonRecord, WritesIntOfTheFiguresInOrder) {
    VehicleState vehicle;
    vehicle.cmpTaxInc = 200000;
    vehicle.cmpCarVal = 150000;
    vehicle.carCompIn = allowanceInputs(Allowance::Deemed);
    TaxState tax;
    CarComparisonValues values;
    runCarComparison(vehicle, tax, values);
    values.taxAmount2 = 70000.9; // typed into "(and for car 2)" before printing
    // The record takes the values as they stand and does not run the comparison again: 70 000.9
    // prints as 70 000, while TaxComit2 keeps the 58 085 worked out from 72 000.
    const PrintRecord record = carComparisonPrintRecord(vehicle, values, "J Smith");
    // Checks the names and their order in one step; TaxComit3 comes last, after the allowance
    // inputs it depends on.
    EXPECT_EQ(fieldNames(record),
              (std::vector<std::string>{"TPName",    "PTInc",     "PTComit",  "CarVal",  "TaxAmount", "TaxAmount2",
                                        "TaxComit1", "TaxComit2", "YesNo",    "OrigVal", "AllRec",    "CloseKM",
                                        "OpenKM",    "BussKM",    "FuelOil",  "RepMain", "InsLic",    "OtherExp",
                                        "WearTear",  "LeasePay",  "TaxComit3"}));
    EXPECT_EQ(std::get<std::string>(valueOf(record, "TPName")), "J Smith");
    EXPECT_EQ(std::get<double>(valueOf(record, "PTInc")), 200000);
    EXPECT_EQ(std::get<double>(valueOf(record, "PTComit")), 35385);
    EXPECT_EQ(std::get<double>(valueOf(record, "CarVal")), 150000);
    EXPECT_EQ(std::get<double>(valueOf(record, "TaxAmount")), 45000);
    EXPECT_EQ(std::get<double>(valueOf(record, "TaxAmount2")), 70000);
    EXPECT_EQ(std::get<double>(valueOf(record, "TaxComit1")), 48885);
    EXPECT_EQ(std::get<double>(valueOf(record, "TaxComit2")), 58085);
    EXPECT_EQ(std::get<std::string>(valueOf(record, "YesNo")), "No");
    // The deemed method keeps the vehicle value, while a run with records kept clears it.
    EXPECT_EQ(std::get<double>(valueOf(record, "OrigVal")), 150000);
    EXPECT_EQ(std::get<double>(valueOf(record, "AllRec")), 60000);
    EXPECT_EQ(std::get<double>(valueOf(record, "CloseKM")), 40000);
    EXPECT_EQ(std::get<double>(valueOf(record, "LeasePay")), 30000);
    EXPECT_EQ(std::get<double>(valueOf(record, "TaxComit3")), 44325);
    // EXPECT_STREQ compares the text; EXPECT_EQ on C strings would compare the pointers.
    EXPECT_STREQ(carComparisonReport().templateFile, "CarComp.rpt");
    EXPECT_STREQ(carComparisonReport().table, "CarComparison");
}

// Each field checked after the reset first gets a value other than its default, so one that reset
// misses makes the test fail. A new field has to be added to both halves.
TEST(VehicleStateReset, InitialiseAllRestoresEveryDefault) {
    VehicleState v;
    for (TravelInputs* in : {&v.carAllIn, &v.carCompIn, &v.working}) {
        *in = allowanceInputs(Allowance::ActualByDistance);
        // allowanceInputs does not set these four, so they are filled here.
        in->openKm = 1;
        in->bussKm = 2;
        in->wearTear = 3;
        in->days = 4;
    }
    v.travelMode = 3;
    v.inclFuel = 0;
    v.inclMaint = 0;
    v.carName = "Sedan";
    // The braces fill the fields in the order they are declared, and no value equals the default
    // it has to return to.
    v.travelResults = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    v.companyCar = {150000, 2, 2, 12, 1, 2};
    v.cmpTaxInc = 200000;
    v.cmpCarVal = 150000;
    v.companyHouse = {200000, 2, 2, 4, 6000, 12, 0.18, 30000};

    v.reset();

    for (const TravelInputs* in : {&v.carAllIn, &v.carCompIn, &v.working}) {
        EXPECT_EQ(in->recKept, 0);
        for (const double field : {in->origVal, in->allRec, in->closeKm, in->openKm, in->bussKm, in->fuelOil,
                                   in->repMain, in->insLic, in->otherExp, in->wearTear, in->leasePay, in->days}) {
            EXPECT_EQ(field, 0);
        }
    }
    // The numeric defaults other than 0 are the two include switches here and the fuel,
    // maintenance, furniture and power choices further down, which go back to 1.
    EXPECT_EQ(v.travelMode, 0);
    EXPECT_EQ(v.inclFuel, 1) << "Include Fuel Costs becomes checked";
    EXPECT_EQ(v.inclMaint, 1) << "Include Maintenance Costs becomes checked";
    EXPECT_EQ(v.carName, "");
    const TravelResults& r = v.travelResults;
    for (const double field : {r.bussDist, r.privDist, r.totDist, r.totCost, r.privUse, r.dedClaim, r.fixedCost,
                               r.fixedRate, r.fuelRate, r.maintRate, r.totRate}) {
        EXPECT_EQ(field, 0);
    }
    const CompanyCarState& car = v.companyCar;
    EXPECT_EQ(car.fbccCarValue, 0);
    EXPECT_EQ(car.fbccFuelBy, 1);
    EXPECT_EQ(car.fbccMaintBy, 1);
    EXPECT_EQ(car.fbccMonths, 0);
    EXPECT_EQ(car.fbccAns1, 0);
    EXPECT_EQ(car.fbccAns2, 0);
    EXPECT_EQ(v.cmpTaxInc, 0);
    EXPECT_EQ(v.cmpCarVal, 0);
    const CompanyHouseState& house = v.companyHouse;
    EXPECT_EQ(house.raccSalary, 0);
    EXPECT_EQ(house.raccFurn, 1);
    EXPECT_EQ(house.raccPower, 1);
    EXPECT_EQ(house.raccRooms, 0);
    EXPECT_EQ(house.raccRent, 0);
    EXPECT_EQ(house.raccPeriod, 0);
    EXPECT_EQ(house.raccRate, 0);
    EXPECT_EQ(house.raccAmount, 0);
}

} // namespace
} // namespace quorvel
