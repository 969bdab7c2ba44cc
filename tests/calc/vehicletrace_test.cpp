/*
 * Runs the car allowance, car comparison, company car and company house calculations with a Trace
 * attached and checks that the trace accounts for their answers. A parameterised test copies a
 * table row into a fresh state, calculates, and then compares in two ways: the trace against the
 * raw results, and the working against the figures as the window writes them. The calculations
 * write results into the state they are given, so a copy for an untraced run has to be taken
 * first. Further tests pin the wording of single examples or sweep periods and distances.
 */
#include "calc/carallowance.h"
#include "calc/carcomparison.h"
#include "calc/companycar.h"
#include "calc/companyhouse.h"
#include "calc/rounding.h"

#include "support/casename.h"
#include "support/tracecheck.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// Dates are day numbers. The working further down counts 184 days from 01/03/2007 to this day with
// both ends included, so the tax year's first day is 39325 − 183 = 39142.
constexpr int aug31 = 39325; // 31/08/2007

// One row of travel inputs, filled by position: the order of the members is the order of the
// table's columns. A member put in the middle shifts the numbers after it into other inputs, and
// the compiler need not object.
struct TravelTraceCase {
    const char* name;
    // recKept picks the method whose figures the tests expect: 1 for actual costs, 0 for deemed
    // ones. The two incl flags belong to the vehicle and not to TravelInputs, so store writes them
    // separately.
    std::int16_t recKept, inclFuel, inclMaint;
    // The distance travelled is closeKm less openKm: the first row gives 45 000 − 10 000 = 35 000
    // km. Rows named for a log book carry their business distance in bussKm.
    double origVal, allRec, closeKm, openKm, bussKm;
    double fuelOil, repMain, insLic, otherExp, wearTear, leasePay;
    // Not copied by store: the car allowance test hands it over in CarAllowanceDates, and the
    // comparison takes no dates.
    int endDate;
};

// comparisonTraceCases picks rows from here by index, so a new row belongs at the end: one put in
// earlier would change the comparison's inputs without a compile error. Rows work in pairs around
// a rule: DeemedPartYearOver and DeemedPartYearWithin differ in nothing but the distance, 20 000
// against 12 000 km.
constexpr TravelTraceCase travelTraceCases[] = {
    {"DeemedOverThreshold", 0, 1, 1, 150000, 60000, 45000, 10000, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedWithinDeemedPrivate", 0, 1, 0, 90000, 0, 15000, 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedDeemedPrivateShare", 0, 0, 1, 250000, 30000, 28000, 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedLogBook", 0, 1, 1, 400000, 100000, 50000, 0, 22000, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedPartYearOver", 0, 1, 1, 120000, 40000, 20000, 0, 0, 0, 0, 0, 0, 0, 0, aug31},
    {"DeemedPartYearWithin", 0, 1, 1, 120000, 40000, 12000, 0, 0, 0, 0, 0, 0, 0, 0, aug31},
    {"DeemedNoDistance", 0, 1, 1, 120000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedNoValue", 0, 1, 1, 0, 0, 30000, 0, 0, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"DeemedPartYearAboveThreshold", 0, 1, 1, 150000, 0, 45000, 0, 0, 0, 0, 0, 0, 0, 0, aug31},
    {"DeemedAtTheLargestClaim", 0, 1, 1, 400000, 0, 9999999, 0, 9999999, 0, 0, 0, 0, 0, 0, taxYearLastDay},
    {"ActualByDistance", 1, 1, 1, 0, 50000, 40000, 5000, 0, 12000, 4000, 6000, 1000, 20000, 0, taxYearLastDay},
    {"ActualLogBookCapped", 1, 1, 1, 0, 10000, 30000, 0, 25000, 12000, 4000, 6000, 1000, 0, 9000, taxYearLastDay},
    {"ActualByValue", 1, 1, 1, 200000, 0, 0, 0, 0, 30000, 8000, 9000, 0, 40000, 0, aug31},
    {"ActualByValueCapped", 1, 0, 1, 100000, 5000, 0, 0, 0, 30000, 8000, 9000, 0, 40000, 0, taxYearLastDay},
    {"ActualByValueAboveTheCosts", 1, 1, 1, 900000, 0, 0, 0, 0, 3000, 0, 0, 0, 4000, 0, taxYearLastDay},
    {"ActualLogBookWithoutReadings", 1, 1, 1, 0, 0, 0, 0, 5000, 12000, 0, 0, 0, 0, 0, taxYearLastDay},
};

// `in` is the part of the same vehicle that the calculation under test reads, carAllIn or
// carCompIn. The caller chooses it, so one table serves both calculations.
void store(const TravelTraceCase& c, VehicleState& vehicle, TravelInputs& in) {
    vehicle.inclFuel = c.inclFuel;
    vehicle.inclMaint = c.inclMaint;
    in = TravelInputs{c.recKept, c.origVal, c.allRec,   c.closeKm,  c.openKm,   c.bussKm, c.fuelOil,
                      c.repMain, c.insLic,  c.otherExp, c.wearTear, c.leasePay, 0.0};
}

// The raw results the full trace has to explain, under the names the trace uses. Total cost and
// private use belong to the actual method, the fixed cost and the rates to the deemed one, and
// asking for the other method's figures would look for steps that were not worked.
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

// Each figure of the layout the calculation filled, as the window writes it.
std::vector<std::pair<std::string, std::string>> windowFigures(const CarAllowanceView& view) {
    // Distances and amounts are written without decimals, so 7 038.25 km is looked for as 7 038.
    const auto whole = [](double value) { return formatAmount(value, 0); };
    // Rates are cents a km with one decimal, as in 59.7. Written whole, a rate cut to a tenth of a
    // cent could not be told from its neighbours.
    const auto rate = [](double value) { return formatAmount(value, 1); };
    // The days stand outside both layouts. When neither layout is filled, they are the one figure
    // returned.
    std::vector<std::pair<std::string, std::string>> shown{{"days", whole(view.days)}};
    if (view.actual) {
        const ActualLayout& a = *view.actual;
        shown.insert(shown.end(), {{"bussDist", whole(a.bussDist)},
                                   {"privDist", whole(a.privDist)},
                                   {"totDist", whole(a.totDist)},
                                   {"totCost", whole(a.totCost)},
                                   {"privUse", whole(a.privUse)},
                                   {"travelExpenses", whole(a.travelExpenses)},
                                   {"dedClaim", whole(a.dedClaim)}});
    } else if (view.deemed) {
        // fractionKm, fractionDays and yearDays come from the layout alone; travelFields has no
        // counterpart for them. They are checked in the working but not against the raw results.
        const DeemedLayout& d = *view.deemed;
        shown.insert(shown.end(), {{"bussDist", whole(d.bussDist)},
                                   {"privDist", whole(d.privDist)},
                                   {"totDist", whole(d.totDist)},
                                   {"fixedCost", whole(d.fixedCost)},
                                   {"fractionKm", whole(d.fractionKm)},
                                   {"fractionDays", whole(d.fractionDays)},
                                   {"yearDays", whole(d.yearDays)},
                                   {"fixedRate", rate(d.fixedRate)},
                                   {"fuelRate", rate(d.fuelRate)},
                                   {"maintRate", rate(d.maintRate)},
                                   {"totRate", rate(d.totRate)},
                                   {"dedClaim", whole(d.dedClaim)}});
    }
    return shown;
}

// The working ends only at fields the window shows: no figure of another layout or window.
void expectOnlyFields(const Trace& trace, const std::vector<std::pair<std::string, std::string>>& shown) {
    // The names are enough here: the texts are compared by expectWorkingExplains, which the
    // callers run first.
    std::set<std::string> fields;
    for (const auto& [field, text] : shown) {
        fields.insert(field);
    }
    for (const TraceStep& line : trace.workingLines()) {
        // A line with an empty field is a step on the way and passes. One that names a field must
        // name a shown one, and the message gives its label and the stray field.
        EXPECT_TRUE(line.field.empty() || fields.count(line.field) == 1) << line.label << " ends at " << line.field;
    }
}

class CarAllowanceTrace : public testing::TestWithParam<TravelTraceCase> {};

// Calculates the row twice from equal inputs, with and without a trace, so that tracing is shown
// to leave the results alone. The trace is then held against the raw results, and the working
// against the window's texts.
TEST_P(CarAllowanceTrace, ExplainsEveryFigure) {
    const TravelTraceCase& c = GetParam();
    VehicleState vehicle;
    store(c, vehicle, vehicle.carAllIn);
    // Copied after the inputs are stored and before the first calculation, which writes
    // travelResults into its vehicle. A later copy would start with the traced run's results in
    // it, and the comparison below would prove little.
    VehicleState untraced = vehicle;
    const CarAllowanceDates dates{taxYearFirstDay, c.endDate};
    Trace trace;
    const CarAllowanceView view = calculateCarAllowance(vehicle, dates, &trace);
    calculateCarAllowance(untraced, dates);
    const TravelResults& r = vehicle.travelResults;
    // Compared exactly, not within a tolerance: both runs do the same arithmetic, so even a
    // difference in the last bit means that tracing changed it.
    EXPECT_EQ(r.dedClaim, untraced.travelResults.dedClaim);
    EXPECT_EQ(r.totRate, untraced.travelResults.totRate);
    EXPECT_EQ(r.privUse, untraced.travelResults.privUse);
    // One row comes here, DeemedNoValue. The rows with recKept 1 and no value go on, because
    // actual costs can be claimed by distance.
    if (c.origVal == 0.0 && c.recKept == 0) {
        // No value: the deemed layout is cleared, with nothing to work out; the working says so once
        // and ends at the claim.
        EXPECT_EQ(trace.forField("dedClaim"), nullptr);
        EXPECT_NE(trace.text().find("the deemed-cost figures are 0"), std::string::npos);
        EXPECT_NE(trace.text(TraceView::Working).find("No vehicle value: every deemed-cost figure is 0"),
                  std::string::npos);
        // The days are still explained, 366 for the whole year, although no deemed figure is
        // worked out.
        test::expectWorkingExplains(trace, {{"days", "366"}, {"dedClaim", "0"}});
        return;
    }
    std::vector<std::pair<std::string, double>> fields = travelFields(r, c.recKept == 1);
    // The days are in the view and not in TravelResults, so travelFields cannot supply them.
    fields.emplace_back("days", view.days);
    test::expectTraceExplains(trace, fields);
    const auto shown = windowFigures(view);
    // The two checks complete each other: this one asks the working for the figures shown, and the
    // next refuses a line that ends at anything else.
    test::expectWorkingExplains(trace, shown);
    expectOnlyFields(trace, shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarAllowanceTrace, testing::ValuesIn(travelTraceCases), test::CaseName{});

// The help page's example over a part year, as a clerk reads it: every figure on screen where a line
// ends, the distances the claim uses to the cent.
TEST(CarAllowanceWorking, ReadsAsAClerkWorksAPartYear) {
    // recKept is left at its default, which gives the deemed method. The year's 14 000 business km
    // shrink to 14 000 × 184 ÷ 366 = 7 038.25, and the private km are what is left of 40 000.
    VehicleState vehicle;
    vehicle.carAllIn.origVal = 150000;
    vehicle.carAllIn.allRec = 60000;
    vehicle.carAllIn.closeKm = 40000;
    Trace trace;
    calculateCarAllowance(vehicle, CarAllowanceDates{taxYearFirstDay, aug31}, &trace);
    // The whole text is compared, so wording, order of lines and line ends all count. Two cuts
    // show in it: the private km 32 961.748 are cut to 32 961.74 but shown as 32 962, and the
    // fixed cost of 59.71 cents is cut to 59.7 before the rates are added.
    EXPECT_EQ(trace.text(TraceView::Working),
              "Days from 01/03/2007 to 31/08/2007: 184\n"
              "Total km: closing less opening reading: 40 000\n"
              "Business km, more than 32 000 km travelled, for 184 of 366 days: 14 000 × 184 ÷ 366 = 7 038.25\n"
              "Business km, shown in whole km: 7 038\n"
              "Private km: the rest, cut to two decimals (figures used in full): 40 000 − 7 038.251366 = 32 961.74\n"
              "Private km, shown in whole km: 32 962\n"
              "Fixed cost a year for a vehicle value of R 150 000, above R 140 000 up to R 160 000 (fuel 57.2 and "
              "maintenance 39.8 cents a km): 47 512\n"
              "Total km, over which the fixed cost is shared: 40 000\n"
              "Days of the period, for which the fixed cost counts: 184\n"
              "Days of the tax year: 366\n"
              "Fixed cost a km in cents: 47 512 ÷ 40 000 × 184 ÷ 366 × 100 = 59.71\n"
              "Cut to a tenth of a cent: 59.7\n"
              "Fuel cost a km in cents, the band's: 57.2\n"
              "Maintenance cost a km in cents, the band's: 39.8\n"
              "Total cost a km in cents: fixed + fuel + maintenance: 59.7 + 57.2 + 39.8 = 156.7\n"
              "Deduction claim: business km at the total rate: 7 038.25 × 156.7 ÷ 100 = 11 028.94\n"
              "Deduction claim, in whole rand: 11 029\n"
              "The claim is within the allowance received of R 60 000\n"
              "Figures are shown to the cent; the calculation keeps every decimal, so a line worked again may "
              "differ by a cent.\n");
}

// A claim the allowance caps says which claim and which allowance, so that the clerk sees the check.
TEST(CarAllowanceWorking, NamesTheClaimAndTheAllowanceThatCapsIt) {
    VehicleState vehicle;
    // By position: a record kept, no value, 6 000 received, readings 40 000 and 5 000. The costs
    // add up to 43 000, and 14 000 of the 35 000 km are business: 43 000 × 14 000 ÷ 35 000 = 17
    // 200, which is above the allowance.
    vehicle.carAllIn = TravelInputs{1, 0, 6000, 40000, 5000, 0, 12000, 4000, 6000, 1000, 20000, 0, 0.0};
    Trace trace;
    calculateCarAllowance(vehicle, CarAllowanceDates{taxYearFirstDay, taxYearLastDay}, &trace);
    EXPECT_NE(trace.text(TraceView::Working)
                  .find("The claim of 17 200 is more than the allowance received of 6 000: the claim is the allowance: "
                        "6 000\n"),
              std::string::npos)
        << trace.text(TraceView::Working);
}

// Part years cut distances and rates at every turn: across periods, distances around the split's
// bounds, bands and both methods, each figure the window shows is where the working ends, worked
// again from the figures as written.
TEST(CarAllowanceWorking, EndsAtEveryFigureAsShownAcrossPeriodsAndDistances) {
    // Counted from day 39142, these end days give periods of 10, 59, 184, 309 and 366 days.
    for (const int endDay : {39151, 39200, aug31, 39450, taxYearLastDay}) {
        for (const double km : {0.0, 5000.0, 17999.0, 20001.0, 31999.0, 32000.0, 32001.0, 45123.0}) {
            // No value is 0, so the deemed layout is not cleared in this sweep and its figures
            // have to be explained.
            for (const double value : {35000.0, 150000.0, 361000.0}) {
                for (const std::int16_t recKept : {0, 1}) {
                    // The helper's failures do not know the loop variables. This adds the value,
                    // distance, end day and record to any failure in this round.
                    SCOPED_TRACE(testing::Message()
                                 << value << ", " << km << " km to day " << endDay << ", record " << recKept);
                    VehicleState vehicle;
                    // Fuel is left out at one distance, so the sweep also meets a total rate
                    // without the fuel cost. The comparison is exact because km holds the very
                    // literal from the list.
                    vehicle.inclFuel = static_cast<std::int16_t>(km == 17999.0 ? 0 : 1);
                    vehicle.carAllIn =
                        TravelInputs{recKept, value, 20000, km, 0, 0, 9000, 3000, 4500, 700, 15000, 0, 0};
                    Trace trace;
                    const CarAllowanceView view =
                        calculateCarAllowance(vehicle, CarAllowanceDates{taxYearFirstDay, endDay}, &trace);
                    test::expectWorkingExplains(trace, windowFigures(view));
                }
            }
        }
    }
}

// The income and car value of the comparison, with a row of travel inputs nested whole. The nested
// row's name and end day go unused.
struct ComparisonTraceCase {
    const char* name;
    double taxableIncome, carValue;
    TravelTraceCase travel;
};

// The last row's odd amounts, 123 457 for both, make taxes with cents likely, where dropping and
// rounding part ways.
const ComparisonTraceCase comparisonTraceCases[] = {
    {"Deemed", 250000, 180000, travelTraceCases[0]},
    {"DeemedLowIncome", 30000, 100000, travelTraceCases[2]},
    {"Actual", 480000, 300000, travelTraceCases[8]},
    {"ActualValueCleared", 200000, 150000, travelTraceCases[10]},
    {"CarValueWithCents", 123457, 123457, travelTraceCases[4]},
};

class CarComparisonTrace : public testing::TestWithParam<ComparisonTraceCase> {};

// As for the car allowance, a traced and an untraced run must agree. The trace explains the claim
// as well, but the working may end at the six figures of the comparison window and nowhere else.
TEST_P(CarComparisonTrace, ExplainsEveryOption) {
    const ComparisonTraceCase& c = GetParam();
    VehicleState vehicle;
    vehicle.cmpTaxInc = c.taxableIncome;
    vehicle.cmpCarVal = c.carValue;
    store(c.travel, vehicle, vehicle.carCompIn);
    VehicleState untraced = vehicle;
    // Each run has its own tax state, so nothing the first leaves there can reach the second.
    TaxState tax;
    TaxState untracedTax;
    CarComparisonValues values;
    CarComparisonValues plain;
    Trace trace;
    // ASSERT and not EXPECT: after a refused run there are no values worth comparing, so the test
    // ends here.
    ASSERT_TRUE(runCarComparison(vehicle, tax, values, &trace));
    ASSERT_TRUE(runCarComparison(untraced, untracedTax, plain));
    EXPECT_EQ(values.taxComit3, plain.taxComit3);
    // Raw values with their cents. dedClaim is read from the vehicle because the comparison writes
    // the claim into its travelResults.
    test::expectTraceExplains(trace, {{"ptComit", values.ptComit},
                                      {"taxAmount", values.taxAmount},
                                      {"taxAmount2", values.taxAmount2},
                                      {"taxComit1", values.taxComit1},
                                      {"taxComit2", values.taxComit2},
                                      {"taxComit3", values.taxComit3},
                                      {"dedClaim", vehicle.travelResults.dedClaim}});
    // The window shows each tax and taxable amount with its cents dropped, and none of the claim's figures.
    const CarComparisonValues shown = comparisonShown(values);
    const auto whole = [](double value) { return formatAmount(value, 0); };
    const std::vector<std::pair<std::string, std::string>> figures{
        {"ptComit", whole(shown.ptComit)},       {"taxAmount", whole(shown.taxAmount)},
        {"taxAmount2", whole(shown.taxAmount2)}, {"taxComit1", whole(shown.taxComit1)},
        {"taxComit2", whole(shown.taxComit2)},   {"taxComit3", whole(shown.taxComit3)}};
    test::expectWorkingExplains(trace, figures);
    expectOnlyFields(trace, figures);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarComparisonTrace, testing::ValuesIn(comparisonTraceCases), test::CaseName{});

// The comparison's own example: the tax with the travel allowance shows its rand, cents dropped.
TEST(CarComparisonWorking, ShowsTheTaxInWholeRandAsTheWindowDoes) {
    // A whole year, so nothing is cut by days: the fixed cost is 47 512 ÷ 40 000 = 118.7 cents a
    // km, and with 57.2 and 39.8 the total rate is 215.7.
    VehicleState vehicle;
    vehicle.cmpTaxInc = 200000;
    vehicle.cmpCarVal = 150000;
    vehicle.carCompIn.origVal = 150000;
    vehicle.carCompIn.allRec = 60000;
    vehicle.carCompIn.closeKm = 40000;
    TaxState tax;
    CarComparisonValues values;
    Trace trace;
    ASSERT_TRUE(runCarComparison(vehicle, tax, values, &trace));
    const std::string working = trace.text(TraceView::Working);
    // The tax of 44 325.60 tells dropping from rounding: dropping the cents gives 44 325, rounding
    // would give 44 326.
    EXPECT_NE(working.find("Deduction claim: business km at the total rate: 14 000 × 215.7 ÷ 100 = 30 198.00\n"
                           "Taxable income with the travel allowance, less the claim: 200 000 + 60 000 − 30 198 = "
                           "229 802.00\n"
                           "Tax from the table on 229 802, above R 180 000 up to R 250 000: "
                           "37 125 + (229 802 − 180 000) × 30 % = 52 065.60\n"
                           "Tax with the travel allowance, less the primary rebate: 52 065.60 − 7 740 = 44 325.60\n"
                           "Tax commitment with the travel allowance, in whole rand, cents dropped: 44 325\n"),
              std::string::npos)
        << working;
    // The comparison's window shows no km or rates: the claim's working needs no private km and no
    // fraction of the fixed cost.
    EXPECT_EQ(working.find("Private km"), std::string::npos) << working;
    EXPECT_EQ(working.find("days of the tax year"), std::string::npos) << working;
}

// fuelBy and maintBy are choices held as numbers: going by the rows' names, 1 means that the
// employer pays and 2 the employee.
struct CompanyCarTraceCase {
    const char* name;
    double value, fuelBy, maintBy, months;
};

// The months run from none to twelve. NoMonths checks that a benefit for no time at all is still
// explained.
constexpr CompanyCarTraceCase companyCarTraceCases[] = {
    {"EmployerPaysAll", 200000, 1, 1, 12}, {"EmployeePaysFuel", 200000, 2, 1, 7}, {"EmployeePaysBoth", 123456, 2, 2, 5},
    {"NoMonths", 90000, 1, 2, 0},          {"OneMonth", 77777, 1, 1, 1},
};

class CompanyCarTrace : public testing::TestWithParam<CompanyCarTraceCase> {};

TEST_P(CompanyCarTrace, ExplainsBothAnswers) {
    const CompanyCarTraceCase& c = GetParam();
    // The last two members are the answers. They start at 0 and FBCCCALC fills them in the same
    // object, which is why the untraced copy is taken before the call.
    CompanyCarState car{c.value, c.fuelBy, c.maintBy, c.months, 0.0, 0.0};
    CompanyCarState untraced = car;
    Trace trace;
    FBCCCALC(car, &trace);
    FBCCCALC(untraced);
    EXPECT_EQ(car.fbccAns1, untraced.fbccAns1);
    test::expectTraceExplains(trace, {{"fbccAns1", car.fbccAns1}, {"fbccAns2", car.fbccAns2}});
    // The trace is checked against the raw answers above, the working against these, the answers
    // as the window shows them.
    const CompanyCarShown shown = companyCarShown(car);
    test::expectWorkingExplains(
        trace, {{"fbccAns1", formatAmount(shown.fbccAns1, 0)}, {"fbccAns2", formatAmount(shown.fbccAns2, 0)}});
}

INSTANTIATE_TEST_SUITE_P(Cases, CompanyCarTrace, testing::ValuesIn(companyCarTraceCases), test::CaseName{});

struct CompanyHouseTraceCase {
    const char* name;
    double salary, furnished, power, rooms, rent, months;
    // Words that the reason for the rate must contain. They are searched for within a label, so
    // the rest of its sentence may change.
    const char* why;
};

// For furnished and power, 2 stands for yes. Either more than 3 rooms or furnishing with power is
// named as the reason, and the other rows stay at the base rate; two of those have a rent or a
// salary that tests the lower end of the amount.
constexpr CompanyHouseTraceCase companyHouseTraceCases[] = {
    {"BaseRate", 150000, 1, 1, 5, 0, 12, "the base rate"},
    {"LargeFurnished", 150000, 2, 1, 4, 1000, 12, "more than 3 rooms"},
    {"FurnishedWithPower", 300000, 2, 2, 2, 5000, 6, "furnished and with power"},
    {"RentAboveTheBenefit", 30000, 1, 1, 2, 9000, 12, "the base rate"},
    {"SalaryBelowTheExemption", 15000, 1, 1, 3, 0, 12, "the base rate"},
    {"OneMonthWithCents", 123457, 2, 1, 4, 0, 1, "more than 3 rooms"},
};

class CompanyHouseTrace : public testing::TestWithParam<CompanyHouseTraceCase> {};

// Checks the reason for the rate as well as the numbers, since a right amount could still be
// explained by the wrong rule.
TEST_P(CompanyHouseTrace, ExplainsTheRateAndTheAmount) {
    const CompanyHouseTraceCase& c = GetParam();
    CompanyHouseState house{c.salary, c.furnished, c.power, c.rooms, c.rent, c.months, 0.0, 0.0};
    Trace trace;
    RACCCALC(house, &trace);
    test::expectTraceExplains(trace, {{"raccRate", house.raccRate}, {"raccAmount", house.raccAmount}});
    EXPECT_NE(trace.forField("raccRate")->label.find(c.why), std::string::npos) << trace.forField("raccRate")->label;
    // The rate is missing from this list on purpose: it is a step in the working and not a figure
    // of the window.
    test::expectWorkingExplains(trace, {{"raccAmount", formatAmount(companyHouseShown(house.raccAmount), 0)}});
    // The window shows no rate: the working names it where it applies it.
    EXPECT_NE(trace.workingLines().front().label.find(c.why), std::string::npos) << trace.workingLines().front().label;
}

INSTANTIATE_TEST_SUITE_P(Cases, CompanyHouseTrace, testing::ValuesIn(companyHouseTraceCases), test::CaseName{});

} // namespace
} // namespace quorvel
