/*
 * Checks the taxable benefit worked out for an employer's car and for an employer's housing. Both
 * follow the same path: a test fills a state struct, FBCCCALC or RACCCALC writes the unrounded
 * answers back into it, and the shown figures and the print record are then made from that struct.
 * The calculation therefore has to run before either is read. Smaller tests cover the check on the
 * months of use and the paired boxes that store a choice as 1 or 2.
 */
#include "calc/companycar.h"
#include "calc/companyhouse.h"

#include "support/casename.h"
#include "support/printfields.h"

#include <gtest/gtest.h>

#include <variant>

namespace quorvel {
namespace {

using test::fieldNames;
using test::valueOf;

// ans1 and ans2 are the unrounded benefits over the whole period for the same car, taken as the
// first and as the second car.
struct CompanyCarCase {
    const char* name;
    double value, fuelBy, maintBy, months;
    double ans1, ans2;
};

constexpr CompanyCarCase companyCarCases[] = {
    {"EmployerPaysBoth", 150000, 1, 1, 12, 45000, 72000},
    {"EmployeePaysFuel", 150000, 2, 1, 12, 41040, 68040},
    {"EmployeePaysMaintenance", 150000, 1, 2, 12, 41760, 68760},
    {"EmployeePaysBoth", 150000, 2, 2, 12, 37800, 64800},
    {"SixMonths", 200000, 1, 1, 6, 30000, 48000},
    {"NoPeriod", 200000, 2, 2, 0, 0, 0},
    {"OtherPayerCountsAsEmployer", 150000, 3, 0, 12, 45000, 72000},
    // 0.025 x 1 001 x 12 = 300.3: no rounding is applied to the answers.
    {"Unrounded", 1001, 1, 1, 12, 300.3, 480.48},
};

class CompanyCar : public testing::TestWithParam<CompanyCarCase> {};

TEST_P(CompanyCar, ValuesTheFirstAndSecondCar) {
    const CompanyCarCase& c = GetParam();
    CompanyCarState car;
    car.fbccCarValue = c.value;
    car.fbccFuelBy = c.fuelBy;
    car.fbccMaintBy = c.maintBy;
    car.fbccMonths = c.months;
    FBCCCALC(car);
    // The rates have no exact binary form, so the products are compared within a small tolerance.
    EXPECT_NEAR(car.fbccAns1, c.ans1, 1e-9);
    EXPECT_NEAR(car.fbccAns2, c.ans2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Examples, CompanyCar, testing::ValuesIn(companyCarCases), test::CaseName());

// The payers are left at their defaults, which give the full rates. Cutting the fractions off
// would show 250 and 400 here instead of 251 and 401. The table's suite is registered as
// Examples/CompanyCar, so this plain TEST can share the bare name.
TEST(CompanyCar, ShowsWholeRandsHalfAwayFromZero) {
    CompanyCarState car;
    car.fbccCarValue = 1002;
    car.fbccMonths = 10; // 250.5 and 400.8
    FBCCCALC(car);
    const CompanyCarShown shown = companyCarShown(car);
    EXPECT_EQ(shown.fbccAns1, 251);
    EXPECT_EQ(shown.fbccAns2, 401);
}

// fbccMaintBy is not set and prints as Employer, while the 2 in fbccFuelBy prints as Employee.
TEST(CompanyCarRecord, WritesThePayersAsText) {
    CompanyCarState car;
    car.fbccCarValue = 150000;
    car.fbccFuelBy = 2;
    car.fbccMonths = 12;
    FBCCCALC(car);
    const PrintRecord record = compCarPrintRecord(car, "J Smith");
    // The months go out as FBCC5, ahead of FBCC2 and FBCC3, so the numbers in the names do not
    // give the order.
    EXPECT_EQ(fieldNames(record),
              (std::vector<std::string>{"TPName", "FBCC1", "FBCC5", "FBCC2", "FBCC3", "FBANS1", "FBANS2"}));
    EXPECT_EQ(std::get<std::string>(valueOf(record, "TPName")), "J Smith");
    EXPECT_EQ(std::get<double>(valueOf(record, "FBCC1")), 150000);
    EXPECT_EQ(std::get<double>(valueOf(record, "FBCC5")), 12);
    EXPECT_EQ(std::get<std::string>(valueOf(record, "FBCC2")), "Employee");
    EXPECT_EQ(std::get<std::string>(valueOf(record, "FBCC3")), "Employer");
    EXPECT_EQ(std::get<double>(valueOf(record, "FBANS1")), 41040);
    EXPECT_EQ(std::get<double>(valueOf(record, "FBANS2")), 68040);
    EXPECT_STREQ(companyCarReport().table, "compcar");
    EXPECT_STREQ(companyCarReport().templateFile, "compcar.rpt");
}

struct PeriodCase {
    const char* name;
    double months;
    bool refused;
};

// Both 0 and 12 pass; 13 and -1 bring up the message.
constexpr PeriodCase periodCases[] = {
    {"None", 0, false}, {"One", 1, false}, {"Twelve", 12, false}, {"Thirteen", 13, true}, {"Negative", -1, true},
};

class PeriodOfUse : public testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodOfUse, RefusesMoreThanTwelveMonths) {
    const PeriodCase& c = GetParam();
    const std::optional<CheckMessage> message = periodOfUseCheck(c.months);
    // Ends the case on a mismatch, so the optional is not dereferenced below when it is empty.
    ASSERT_EQ(message.has_value(), c.refused);
    if (c.refused) {
        EXPECT_EQ(*message,
                  (CheckMessage{"Incorrect period of use!", "The period of use may only be between 1 and 12 months"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Months, PeriodOfUse, testing::ValuesIn(periodCases), test::CaseName());

// A pair of boxes stores one number, 1 for the first side and 2 for the second. Clearing a box
// selects the other side, which is why false from the second box gives 1.
TEST(PairedChoice, EachBoxStoresItsSide) {
    EXPECT_EQ(choiceFromFirstBox(true), 1);
    EXPECT_EQ(choiceFromFirstBox(false), 2);
    EXPECT_EQ(choiceFromSecondBox(true), 2);
    EXPECT_EQ(choiceFromSecondBox(false), 1);
}

// amount is the raw result and may be negative; shown is the whole figure for display, which does
// not go below 0.
struct HouseCase {
    const char* name;
    double salary, furn, power, rooms, rent, period;
    double rate, amount, shown;
};

// The amount is (salary - 20 000) x rate x months / 12, less the rent: 180 000 x 0.15 - 6 000 = 21
// 000. The rate is 15 %, rising to 17 % for four rooms with either furniture or power and to 18 %
// with both, which the two-room row gets as well. Only a choice of 2 counts as furnished or as
// power supplied.
constexpr HouseCase houseCases[] = {
    {"Unfurnished", 200000, 1, 1, 3, 0, 12, 0.15, 27000, 27000},
    {"FurnishedFourRooms", 200000, 2, 1, 4, 0, 12, 0.17, 30600, 30600},
    {"FurnishedThreeRooms", 200000, 2, 1, 3, 0, 12, 0.15, 27000, 27000},
    {"FurnishedWithPowerTwoRooms", 200000, 2, 2, 2, 0, 12, 0.18, 32400, 32400},
    {"PowerFourRooms", 200000, 1, 2, 4, 0, 12, 0.17, 30600, 30600},
    {"PowerThreeRooms", 200000, 1, 2, 3, 0, 12, 0.15, 27000, 27000},
    {"OtherChoiceCountsAsFirst", 200000, 3, 3, 4, 0, 12, 0.15, 27000, 27000},
    {"Rent", 200000, 1, 1, 3, 6000, 12, 0.15, 21000, 21000},
    {"SixMonths", 200000, 1, 1, 3, 0, 6, 0.15, 13500, 13500},
    {"SalaryBelowExemption", 15000, 1, 1, 3, 0, 12, 0.15, -750, 0},
    {"RentAboveBenefit", 200000, 1, 1, 3, 30000, 12, 0.15, -3000, 0},
    // 1 000 x 0.15 x 7 / 12 = 87.5: shown half away from zero.
    {"ShownRoundsHalfUp", 21000, 1, 1, 3, 0, 7, 0.15, 87.5, 88},
};

class CompanyHouse : public testing::TestWithParam<HouseCase> {};

TEST_P(CompanyHouse, AppliesTheRateToTheSalaryAboveTheExemption) {
    const HouseCase& c = GetParam();
    CompanyHouseState house;
    house.raccSalary = c.salary;
    house.raccFurn = c.furn;
    house.raccPower = c.power;
    house.raccRooms = c.rooms;
    house.raccRent = c.rent;
    house.raccPeriod = c.period;
    RACCCALC(house);
    // The rate has to match exactly, while the amount has gone through a multiplication and a
    // division and gets a tolerance.
    EXPECT_EQ(house.raccRate, c.rate);
    EXPECT_NEAR(house.raccAmount, c.amount, 1e-9);
    // Works from the amount alone: -750 shows as 0 and 87.5 as 88.
    EXPECT_EQ(companyHouseShown(house.raccAmount), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Examples, CompanyHouse, testing::ValuesIn(houseCases), test::CaseName());

TEST(CompHouseRecord, PrintsTheAmountAsTheWindowShowsIt) {
    // raccFurn and raccPower keep their defaults, which print as the unfurnished and no-power
    // texts below.
    CompanyHouseState house;
    house.raccSalary = 15000;
    house.raccRooms = 3;
    house.raccPeriod = 12;
    RACCCALC(house);
    const PrintRecord record = compHousePrintRecord(house, "J Smith");
    EXPECT_EQ(fieldNames(record), (std::vector<std::string>{"TPName", "Salary", "Rooms", "Rent", "Period", "Amount",
                                                            "Furniture", "Power"}));
    EXPECT_EQ(std::get<double>(valueOf(record, "Salary")), 15000);
    EXPECT_EQ(std::get<double>(valueOf(record, "Rooms")), 3);
    EXPECT_EQ(std::get<double>(valueOf(record, "Period")), 12);
    // Worked out as -750, shown and printed as 0.
    EXPECT_EQ(house.raccAmount, -750);
    EXPECT_EQ(std::get<double>(valueOf(record, "Amount")), 0);
    EXPECT_EQ(std::get<std::string>(valueOf(record, "Furniture")), "Unfurnished accommodation");
    EXPECT_EQ(std::get<std::string>(valueOf(record, "Power")), "Power not supplied");

    // Changed after the calculation without running it again: the two texts follow the stored
    // choices alone.
    house.raccFurn = 2;
    house.raccPower = 2;
    const PrintRecord furnished = compHousePrintRecord(house, "");
    EXPECT_EQ(std::get<std::string>(valueOf(furnished, "Furniture")), "Furnished accommodation");
    EXPECT_EQ(std::get<std::string>(valueOf(furnished, "Power")), "Power supplied");
    EXPECT_STREQ(companyHouseReport().templateFile, "comphosE.rpt");
    EXPECT_STREQ(companyHouseReport().table, "CompHouse");
}

} // namespace
} // namespace quorvel
