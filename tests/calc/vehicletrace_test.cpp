#include "calc/carallowance.h"
#include "calc/carcomparison.h"
#include "calc/companycar.h"
#include "calc/companyhouse.h"

#include "support/casename.h"
#include "support/tracecheck.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr int aug31 = 39325; // 31/08/2007

struct TravelTraceCase {
    const char* name;
    std::int16_t recKept, inclFuel, inclMaint;
    double origVal, allRec, closeKm, openKm, bussKm;
    double fuelOil, repMain, insLic, otherExp, wearTear, leasePay;
    int endDate;
};

constexpr TravelTraceCase travelTraceCases[] = {
    {"DeemedOverThreshold", 0, 1, 1, 150000, 60000, 45000, 10000, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedWithinDeemedPrivate", 0, 1, 0, 90000, 0, 15000, 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedDeemedPrivateShare", 0, 0, 1, 250000, 30000, 28000, 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedLogBook", 0, 1, 1, 400000, 100000, 50000, 0, 22000, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedPartYearOver", 0, 1, 1, 120000, 40000, 20000, 0, 0, 0, 0, 0, 0, 0, 0, aug31},
    {"DeemedPartYearWithin", 0, 1, 1, 120000, 40000, 12000, 0, 0, 0, 0, 0, 0, 0, 0, aug31},
    {"DeemedNoDistance", 0, 1, 1, 120000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedNoValue", 0, 1, 1, 0, 0, 30000, 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"ActualByDistance", 1, 1, 1, 0, 50000, 40000, 5000, 0, 12000, 4000, 6000, 1000, 20000, 0, taxYearLastDay},
    {"ActualLogBookCapped", 1, 1, 1, 0, 10000, 30000, 0, 25000, 12000, 4000, 6000, 1000, 0, 9000, taxYearLastDay},
    {"ActualByValue", 1, 1, 1, 200000, 0, 0, 0, 0, 30000, 8000, 9000, 0, 40000, 0, aug31},
    {"ActualByValueCapped", 1, 0, 1, 100000, 5000, 0, 0, 0, 30000, 8000, 9000, 0, 40000, 0, taxYearLastDay},
};

void store(const TravelTraceCase& c, VehicleState& vehicle, TravelInputs& in) {
    vehicle.inclFuel = c.inclFuel;
    vehicle.inclMaint = c.inclMaint;
    in = TravelInputs{c.recKept, c.origVal, c.allRec,   c.closeKm,  c.openKm,   c.bussKm, c.fuelOil,
                      c.repMain, c.insLic,  c.otherExp, c.wearTear, c.leasePay, 0.0};
}

std::vector<std::pair<std::string, double>> travelFields(const TravelResults& r, bool actual) {
    std::vector<std::pair<std::string, double>> fields{
        {"bussDist", r.bussDist}, {"privDist", r.privDist}, {"totDist", r.totDist}, {"dedClaim", r.dedClaim}};
    if (actual) {
        fields.insert(fields.end(), {{"totCost", r.totCost}, {"privUse", r.privUse}});
    } else {
        fields.insert(fields.end(), {{"fixedCost", r.fixedCost},
                                     {"fixedRate", r.fixedRate},
                                     {"fuelRate", r.fuelRate},
                                     {"maintRate", r.maintRate},
                                     {"totRate", r.totRate}});
    }
    return fields;
}

class CarAllowanceTrace : public testing::TestWithParam<TravelTraceCase> {};

TEST_P(CarAllowanceTrace, ExplainsEveryFigure) {
    const TravelTraceCase& c = GetParam();
    VehicleState vehicle;
    store(c, vehicle, vehicle.carAllIn);
    VehicleState untraced = vehicle;
    const CarAllowanceDates dates{taxYearFirstDay, c.endDate};
    Trace trace;
    const CarAllowanceView view = calculateCarAllowance(vehicle, dates, &trace);
    calculateCarAllowance(untraced, dates);
    const TravelResults& r = vehicle.travelResults;
    EXPECT_EQ(r.dedClaim, untraced.travelResults.dedClaim);
    EXPECT_EQ(r.totRate, untraced.travelResults.totRate);
    EXPECT_EQ(r.privUse, untraced.travelResults.privUse);
    if (c.origVal == 0.0 && c.recKept == 0) {
        // No value: the deemed layout is cleared, with nothing to work out.
        EXPECT_EQ(trace.forField("dedClaim"), nullptr);
        EXPECT_NE(trace.text().find("the deemed-cost figures are 0"), std::string::npos);
        return;
    }
    std::vector<std::pair<std::string, double>> fields = travelFields(r, c.recKept == 1);
    fields.emplace_back("days", view.days);
    test::expectTraceExplains(trace, fields);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarAllowanceTrace, testing::ValuesIn(travelTraceCases), test::CaseName{});

struct ComparisonTraceCase {
    const char* name;
    double taxableIncome, carValue;
    TravelTraceCase travel;
};

const ComparisonTraceCase comparisonTraceCases[] = {
    {"Deemed", 250000, 180000, travelTraceCases[0]},
    {"DeemedLowIncome", 30000, 100000, travelTraceCases[2]},
    {"Actual", 480000, 300000, travelTraceCases[8]},
    {"ActualValueCleared", 200000, 150000, travelTraceCases[10]},
};

class CarComparisonTrace : public testing::TestWithParam<ComparisonTraceCase> {};

TEST_P(CarComparisonTrace, ExplainsEveryOption) {
    const ComparisonTraceCase& c = GetParam();
    VehicleState vehicle;
    vehicle.cmpTaxInc = c.taxableIncome;
    vehicle.cmpCarVal = c.carValue;
    store(c.travel, vehicle, vehicle.carCompIn);
    VehicleState untraced = vehicle;
    TaxState tax;
    TaxState untracedTax;
    CarComparisonValues values;
    CarComparisonValues plain;
    Trace trace;
    ASSERT_TRUE(runCarComparison(vehicle, tax, values, &trace));
    ASSERT_TRUE(runCarComparison(untraced, untracedTax, plain));
    EXPECT_EQ(values.taxComit3, plain.taxComit3);
    test::expectTraceExplains(trace, {{"ptComit", values.ptComit},
                                      {"taxAmount", values.taxAmount},
                                      {"taxAmount2", values.taxAmount2},
                                      {"taxComit1", values.taxComit1},
                                      {"taxComit2", values.taxComit2},
                                      {"taxComit3", values.taxComit3},
                                      {"dedClaim", vehicle.travelResults.dedClaim}});
}

INSTANTIATE_TEST_SUITE_P(Cases, CarComparisonTrace, testing::ValuesIn(comparisonTraceCases), test::CaseName{});

struct CompanyCarTraceCase {
    const char* name;
    double value, fuelBy, maintBy, months;
};

constexpr CompanyCarTraceCase companyCarTraceCases[] = {
    {"EmployerPaysAll", 200000, 1, 1, 12},
    {"EmployeePaysFuel", 200000, 2, 1, 7},
    {"EmployeePaysBoth", 123456, 2, 2, 5},
    {"NoMonths", 90000, 1, 2, 0},
};

class CompanyCarTrace : public testing::TestWithParam<CompanyCarTraceCase> {};

TEST_P(CompanyCarTrace, ExplainsBothAnswers) {
    const CompanyCarTraceCase& c = GetParam();
    CompanyCarState car{c.value, c.fuelBy, c.maintBy, c.months, 0.0, 0.0};
    CompanyCarState untraced = car;
    Trace trace;
    FBCCCALC(car, &trace);
    FBCCCALC(untraced);
    EXPECT_EQ(car.fbccAns1, untraced.fbccAns1);
    test::expectTraceExplains(trace, {{"fbccAns1", car.fbccAns1}, {"fbccAns2", car.fbccAns2}});
}

INSTANTIATE_TEST_SUITE_P(Cases, CompanyCarTrace, testing::ValuesIn(companyCarTraceCases), test::CaseName{});

struct CompanyHouseTraceCase {
    const char* name;
    double salary, furnished, power, rooms, rent, months;
    const char* why;
};

constexpr CompanyHouseTraceCase companyHouseTraceCases[] = {
    {"BaseRate", 150000, 1, 1, 5, 0, 12, "the base rate"},
    {"LargeFurnished", 150000, 2, 1, 4, 1000, 12, "more than 3 rooms"},
    {"FurnishedWithPower", 300000, 2, 2, 2, 5000, 6, "furnished and with power"},
    {"RentAboveTheBenefit", 30000, 1, 1, 2, 9000, 12, "the base rate"},
};

class CompanyHouseTrace : public testing::TestWithParam<CompanyHouseTraceCase> {};

TEST_P(CompanyHouseTrace, ExplainsTheRateAndTheAmount) {
    const CompanyHouseTraceCase& c = GetParam();
    CompanyHouseState house{c.salary, c.furnished, c.power, c.rooms, c.rent, c.months, 0.0, 0.0};
    Trace trace;
    RACCCALC(house, &trace);
    test::expectTraceExplains(trace, {{"raccRate", house.raccRate}, {"raccAmount", house.raccAmount}});
    EXPECT_NE(trace.forField("raccRate")->label.find(c.why), std::string::npos) << trace.forField("raccRate")->label;
}

INSTANTIATE_TEST_SUITE_P(Cases, CompanyHouseTrace, testing::ValuesIn(companyHouseTraceCases), test::CaseName{});

} // namespace
} // namespace quorvel
