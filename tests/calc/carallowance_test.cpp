/*
 * Tests the claim against a car allowance, from the inputs on a vehicle to the printed record.
 * calculateCarAllowance stores the days and results on the VehicleState and returns a view with a
 * deemed layout, an actual layout or, where records are kept for a car without a value, both.
 * travelDeductionPrintRecord is then handed the same vehicle and dates, not the view, so the tests
 * calculate first. Separate checks cover what may be typed: the start and end dates, and wear and
 * tear or lease payments, of which only one may hold an amount.
 */
#include "calc/carallowance.h"
#include "calc/travelengine.h"

#include "support/casename.h"
#include "support/printfields.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace quorvel {
namespace {

constexpr int aug31 = 39325; // 1 March to 31 August 2007 is 184 days

// The window's example: value 150 000, allowance 60 000, readings 0 and 40 000, costs of 62 000.
VehicleState exampleCar(std::int16_t recKept) {
    VehicleState vehicle;
    TravelInputs& in = vehicle.carAllIn;
    // A reference into the vehicle, so the amounts below land in the object that is returned. The
    // costs add up as 20 000 + 5 000 + 6 000 + 1 000 + 30 000 = 62 000, and the actual layout is
    // checked against that total.
    in.recKept = recKept;
    in.origVal = 150000;
    in.allRec = 60000;
    in.closeKm = 40000;
    in.fuelOil = 20000;
    in.repMain = 5000;
    in.insLic = 6000;
    in.otherExp = 1000;
    in.leasePay = 30000;
    vehicle.carName = "Sedan 2.0";
    return vehicle;
}

struct DeemedViewCase {
    const char* name;
    // 1 counts the cost in the rate per km, 0 leaves it out and shows its rate as 0.
    int inclFuel, inclMaint;
    // The period starts on the first day of the tax year in every case, so this alone sets its
    // length.
    int carAlEnd;
    double days, bussDist, privDist, fixedRate, fuelRate, maintRate, totRate, dedClaim;
};

// In a whole year the business distance is 32 000 − 18 000 = 14 000 km and the rest of the 40 000
// is private. The fixed rate is 47 512 ÷ 40 000 = 1.1878 rand, shown as 118.7 cents. With 57.2 for
// fuel and 39.8 for maintenance that makes 215.7, and 14 000 × 2.157 = 30 198. Without fuel the
// total rate is 158.5 and the claim 22 190.
constexpr DeemedViewCase deemedViewCases[] = {
    {"WholeYear", 1, 1, taxYearLastDay, 366, 14000, 26000, 118.7, 57.2, 39.8, 215.7, 30198},
    {"FuelUnchecked", 0, 1, taxYearLastDay, 366, 14000, 26000, 118.7, 0, 39.8, 158.5, 22190},
    {"MaintenanceUnchecked", 1, 0, taxYearLastDay, 366, 14000, 26000, 118.7, 57.2, 0, 175.9, 24626},
    // 14 000 x 184 / 366 = 7 038.25 km; 47 512 / 40 000 x 184 / 366 = 0.597 rand a km.
    {"PartYear", 1, 1, aug31, 184, 7038, 32962, 59.7, 57.2, 39.8, 156.7, 11029},
};

class CarAllowanceDeemed : public testing::TestWithParam<DeemedViewCase> {};

TEST_P(CarAllowanceDeemed, FillsTheDeemedLayout) {
    const DeemedViewCase& c = GetParam();
    VehicleState vehicle = exampleCar(0);
    vehicle.inclFuel = static_cast<std::int16_t>(c.inclFuel);
    vehicle.inclMaint = static_cast<std::int16_t>(c.inclMaint);
    const CarAllowanceView view = calculateCarAllowance(vehicle, {taxYearFirstDay, c.carAlEnd});
    // The number of days is written back to the inputs as well as into the view; the two must
    // agree.
    EXPECT_EQ(vehicle.carAllIn.days, c.days);
    EXPECT_EQ(view.days, c.days);
    // Stops the test before the empty optional is dereferenced below.
    ASSERT_TRUE(view.deemed);
    EXPECT_FALSE(view.actual);
    const DeemedLayout& shown = *view.deemed;
    EXPECT_EQ(shown.bussDist, c.bussDist);
    EXPECT_EQ(shown.privDist, c.privDist);
    EXPECT_EQ(shown.totDist, 40000);
    // The fixed cost stays that of a full year, also for a part year. Its share for the period is
    // in the rate, by way of fractionDays and yearDays.
    EXPECT_EQ(shown.fixedCost, 47512);
    EXPECT_EQ(shown.fractionKm, 40000);
    EXPECT_EQ(shown.fractionDays, c.days);
    EXPECT_EQ(shown.yearDays, 366);
    EXPECT_EQ(shown.fixedRate, c.fixedRate);
    EXPECT_EQ(shown.fuelRate, c.fuelRate);
    EXPECT_EQ(shown.maintRate, c.maintRate);
    EXPECT_EQ(shown.totRate, c.totRate);
    EXPECT_EQ(shown.dedClaim, c.dedClaim);
}

INSTANTIATE_TEST_SUITE_P(Examples, CarAllowanceDeemed, testing::ValuesIn(deemedViewCases), test::CaseName());

// The claim from records rests on costs and distances alone, so it is the same with a car value
// and without one: 62 000 × 26 000 ÷ 40 000 = 40 300 is private use, and the other 21 700 is the
// claim, shown in two fields.
TEST(CarAllowanceActual, ShowsTheClaimTwiceWhateverTheValue) {
    for (const double origVal : {150000.0, 0.0}) {
        VehicleState vehicle = exampleCar(1);
        vehicle.carAllIn.origVal = origVal;
        const CarAllowanceView view = calculateCarAllowance(vehicle, {});
        ASSERT_TRUE(view.actual);
        EXPECT_EQ(view.deemed.has_value(), origVal == 0.0) << "no value zeroes the deemed layout";
        const ActualLayout& shown = *view.actual;
        EXPECT_EQ(shown.bussDist, 14000);
        EXPECT_EQ(shown.privDist, 26000);
        EXPECT_EQ(shown.totDist, 40000);
        EXPECT_EQ(shown.totCost, 62000);
        EXPECT_EQ(shown.privUse, 40300);
        EXPECT_EQ(shown.travelExpenses, 21700);
        EXPECT_EQ(shown.dedClaim, 21700);
    }
}

// With no distance on the readings there is nothing to divide the costs by. Private use and claim
// still make up the full costs: 37 800 + 24 200 = 62 000.
TEST(CarAllowanceActual, WithoutReadingsClaimsByValue) {
    VehicleState vehicle = exampleCar(1);
    vehicle.carAllIn.closeKm = 0;
    vehicle.carAllIn.allRec = 0;
    const CarAllowanceView view = calculateCarAllowance(vehicle, {});
    ASSERT_TRUE(view.actual);
    EXPECT_EQ(view.actual->privUse, 37800);
    EXPECT_EQ(view.actual->dedClaim, 24200);
}

TEST(CarAllowanceDeemed, NoValueShowsAndKeepsZeros) {
    VehicleState vehicle = exampleCar(0);
    calculateCarAllowance(vehicle, {});
    // Makes sure there is a claim on the vehicle to be wiped. Without it the zeros checked at the
    // end could simply be the starting values.
    ASSERT_EQ(vehicle.travelResults.dedClaim, 30198);
    vehicle.carAllIn.origVal = 0;
    const CarAllowanceView view = calculateCarAllowance(vehicle, {});
    ASSERT_TRUE(view.deemed);
    EXPECT_FALSE(view.actual);
    EXPECT_EQ(view.deemed->yearDays, 0);
    // 0 although the readings are still 40 000 km apart: without a value the whole layout is
    // zeroed, not just the amounts.
    EXPECT_EQ(view.deemed->totDist, 0);
    // The printout carries what the screen shows, not the claim of the last calculation.
    EXPECT_EQ(vehicle.travelResults.dedClaim, 0);
    EXPECT_EQ(vehicle.travelResults.totRate, 0);
    EXPECT_EQ(vehicle.travelResults.bussDist, 0);
}

struct DateCase {
    const char* name;
    // Picks the check under test: true for the start date, false for the end date.
    bool startField;
    int day; // 0: the text is not a date
    // The other end of the period as it stands: the end date when the start is checked, and the
    // reverse.
    int otherDay;
    const char* text; // "" when accepted
};

// Both limits count as inside, and a period of one day is accepted. A refused start names the
// whole tax year even when the fault is that it falls after the end date; a refused end names the
// current start as the lower limit, which is why EndBeforeStart reads 31/08/2007.
constexpr DateCase dateCases[] = {
    {"StartFirstDay", true, taxYearFirstDay, taxYearLastDay, ""},
    {"StartOnEnd", true, aug31, aug31, ""},
    {"StartBeforeYear", true, taxYearFirstDay - 1, taxYearLastDay,
     "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008"},
    {"StartAfterEnd", true, aug31 + 1, aug31,
     "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008"},
    {"StartNotADate", true, 0, taxYearLastDay,
     "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008"},
    {"EndLastDay", false, taxYearLastDay, taxYearFirstDay, ""},
    {"EndOnStart", false, aug31, aug31, ""},
    {"EndBeforeStart", false, aug31 - 1, aug31,
     "The date entered is not correct please enter a date between 31/08/2007 and 29/02/2008"},
    {"EndAfterYear", false, taxYearLastDay + 1, taxYearFirstDay,
     "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008"},
};

class CarAllowanceDateCheck : public testing::TestWithParam<DateCase> {};

TEST_P(CarAllowanceDateCheck, RefusesDatesOutsideTheRange) {
    const DateCase& c = GetParam();
    // An empty optional stands for text that could not be read as a date.
    const std::optional<int> day = c.day == 0 ? std::nullopt : std::optional<int>(c.day);
    const std::optional<CheckMessage> message =
        c.startField ? carAllowanceStartDateCheck(day, c.otherDay) : carAllowanceEndDateCheck(day, c.otherDay);
    if (std::string(c.text).empty()) {
        EXPECT_FALSE(message);
    } else {
        ASSERT_TRUE(message);
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        EXPECT_EQ(*message, (CheckMessage{"Incorrect Date", c.text}));
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, CarAllowanceDateCheck, testing::ValuesIn(dateCases), test::CaseName());

struct SinglePaymentCase {
    const char* name;
    bool wearTearField;
    // The first two are the amounts already stored; typed is the new one for the field under test.
    double wearTear, leasePay, typed;
    bool refused;
};

// An amount is refused only if it is not 0 and the other field already holds one. So 0 is accepted
// next to a lease of 30 000, and 5 000 may replace 4 000 in the same field.
constexpr SinglePaymentCase singlePaymentCases[] = {
    {"WearTearAlone", true, 0, 0, 5000, false},          {"WearTearWithLease", true, 0, 30000, 5000, true},
    {"WearTearZeroWithLease", true, 0, 30000, 0, false}, {"WearTearReplaced", true, 4000, 0, 5000, false},
    {"LeaseAlone", false, 0, 0, 30000, false},           {"LeaseWithWearTear", false, 5000, 0, 30000, true},
    {"LeaseZeroWithWearTear", false, 5000, 0, 0, false},
};

class SinglePayment : public testing::TestWithParam<SinglePaymentCase> {};

TEST_P(SinglePayment, AcceptsOnlyOneOfWearTearAndLease) {
    const SinglePaymentCase& c = GetParam();
    TravelInputs in;
    in.wearTear = c.wearTear;
    in.leasePay = c.leasePay;
    const std::optional<CheckMessage> message =
        c.wearTearField ? storeWearTear(in, c.typed) : storeLeasePay(in, c.typed);
    const double stored = c.wearTearField ? in.wearTear : in.leasePay;
    const double before = c.wearTearField ? c.wearTear : c.leasePay;
    if (c.refused) {
        ASSERT_TRUE(message);
        EXPECT_EQ(*message,
                  (CheckMessage{"Single Payment",
                                "Only one amount for either Wear & Tear or Lease payments will be accepted"}));
        // A refusal must leave the stored amount as it was, not clear it.
        EXPECT_EQ(stored, before);
    } else {
        EXPECT_FALSE(message);
        EXPECT_EQ(stored, c.typed);
    }
}

INSTANTIATE_TEST_SUITE_P(Amounts, SinglePayment, testing::ValuesIn(singlePaymentCases), test::CaseName());

using test::fieldNames;
using test::valueOf;

// The fields that open both kinds of record, in their order. The tests compare whole lists of
// names, so a field that is moved fails just like one that is missing.
const std::vector<std::string> commonFields{"TPName", "CARNO",       "mta01", "mta04", "mta05", "mta06",
                                            "mta07",  "tadeduction", "MTD",   "MBD",   "mpd"};

TEST(TravelDeductionRecord, RecordKeptWritesTheCosts) {
    VehicleState vehicle = exampleCar(1);
    // One set of dates for both calls, so that the record describes the period that was
    // calculated.
    const CarAllowanceDates dates;
    calculateCarAllowance(vehicle, dates);
    const PrintRecord record = travelDeductionPrintRecord(vehicle, dates, "J Smith");
    std::vector<std::string> expected = commonFields;
    expected.insert(expected.end(), {"mta08", "mta09", "mta10", "mta11", "mta12", "mta13", "totcost", "pu"});
    EXPECT_EQ(fieldNames(record), expected);
    EXPECT_EQ(std::get<std::string>(valueOf(record, "TPName")), "J Smith");
    EXPECT_EQ(std::get<std::int16_t>(valueOf(record, "CARNO")), 1);
    EXPECT_EQ(std::get<std::string>(valueOf(record, "mta01")), "Sedan 2.0");
    EXPECT_EQ(std::get<double>(valueOf(record, "mta04")), 60000);
    EXPECT_EQ(std::get<double>(valueOf(record, "mta05")), 40000);
    EXPECT_EQ(std::get<double>(valueOf(record, "tadeduction")), 21700);
    EXPECT_EQ(std::get<double>(valueOf(record, "MBD")), 14000);
    EXPECT_EQ(std::get<double>(valueOf(record, "mpd")), 26000);
    EXPECT_EQ(std::get<double>(valueOf(record, "mta13")), 30000);
    EXPECT_EQ(std::get<double>(valueOf(record, "totcost")), 62000);
    EXPECT_EQ(std::get<double>(valueOf(record, "pu")), 40300);
    // Compares the characters; a plain EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(carAllowanceReport(1).templateFile, "caeprk.rpt");
}

TEST(TravelDeductionRecord, NoRecordWritesTheRatesAndDates) {
    VehicleState vehicle = exampleCar(0);
    vehicle.inclMaint = 0;
    const CarAllowanceDates dates{taxYearFirstDay, aug31};
    calculateCarAllowance(vehicle, dates);
    const PrintRecord record = travelDeductionPrintRecord(vehicle, dates, "");
    std::vector<std::string> expected = commonFields;
    // Without records the rates, the two cost labels and the period take the place of the separate
    // costs.
    expected.insert(expected.end(),
                    {"mta03", "mta14", "cv", "fce", "fc", "mc", "tatc", "FCDet", "MCDet", "DateStart", "DateEnd"});
    EXPECT_EQ(fieldNames(record), expected);
    EXPECT_EQ(std::get<double>(valueOf(record, "mta03")), 150000);
    EXPECT_EQ(std::get<double>(valueOf(record, "mta14")), 184);
    EXPECT_EQ(std::get<double>(valueOf(record, "cv")), 47512);
    EXPECT_EQ(std::get<double>(valueOf(record, "mc")), 0);
    // 59.7 for 184 days plus 57.2 for fuel, with maintenance left out. The sum need not be the
    // exact double 116.9, hence the comparison with a small tolerance.
    EXPECT_DOUBLE_EQ(std::get<double>(valueOf(record, "tatc")), 116.9);
    EXPECT_EQ(std::get<std::string>(valueOf(record, "FCDet")), "Fuel costs");
    EXPECT_EQ(std::get<std::string>(valueOf(record, "MCDet")), "Maintenance costs not included");
    EXPECT_EQ(std::get<std::string>(valueOf(record, "DateStart")), "01/03/2007");
    EXPECT_EQ(std::get<std::string>(valueOf(record, "DateEnd")), "31/08/2007");
    EXPECT_STREQ(carAllowanceReport(0).templateFile, "caepnrk.rpt");
    EXPECT_STREQ(carAllowanceReport(0).table, "traveldeduction");
}

// The mirror of the case above: with fuel left out its label says so and its rate is 0, while the
// maintenance label stays plain.
TEST(TravelDeductionRecord, FuelUncheckedIsNamed) {
    VehicleState vehicle = exampleCar(0);
    vehicle.inclFuel = 0;
    calculateCarAllowance(vehicle, {});
    const PrintRecord record = travelDeductionPrintRecord(vehicle, {}, "");
    EXPECT_EQ(std::get<std::string>(valueOf(record, "FCDet")), "Fuel costs not included");
    EXPECT_EQ(std::get<std::string>(valueOf(record, "MCDet")), "Maintenance costs");
    EXPECT_EQ(std::get<double>(valueOf(record, "fc")), 0);
}

} // namespace
} // namespace quorvel
