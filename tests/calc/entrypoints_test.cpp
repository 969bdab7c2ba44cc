// Wild inputs through the public calculations: each gives the answer its header promises, the same
// figures as the clamped input would, and never NaN or an infinity.
#include "calc/inputlimits.h"
#include "calc/rounding.h"
#include "calc/taxtable.h"
#include "calc/taxyear.h"
#include "calc/grossnet.h"
#include "calc/netgross.h"
#include "calc/annualtax.h"
#include "calc/periodtax.h"
#include "support/casename.h"
#include "calc/carallowance.h"
#include "calc/companycar.h"
#include "calc/companyhouse.h"
#include "calc/vehiclechecks.h"
#include "calc/vehiclerounding.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace quorvel {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// NaN compares unequal even to itself, so an EXPECT_EQ on a result fails if NaN gets through, even
// when both sides are NaN.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One wild value and the ordinary value that must give the same answer.
struct WildCase {
    const char* name;
    double value;
    double clampedTo;
};

// NaN becomes 0 while the infinities go to the bound of their own sign. nextafter gives the
// smallest double above the bound, and the last row shows that the bound itself is left as it is.
const WildCase wildCases[] = {
    {"NaN", nan, 0.0},
    {"PlusInfinity", inf, largestInput},
    {"MinusInfinity", -inf, -largestInput},
    {"Huge", 1e300, largestInput},
    {"HugeNegative", -DBL_MAX, -largestInput},
    {"JustAboveTheBound", std::nextafter(largestInput, inf), largestInput},
    {"AtTheBound", largestInput, largestInput},
};

// The tests run a calculation once with the wild value and once with its clamped partner. Both
// runs should do the same arithmetic, so the results are compared exactly and without a tolerance.
class WildAmount : public testing::TestWithParam<WildCase> {};

TEST_P(WildAmount, TaxTableTakesTheClampedIncome) {
    const WildCase& c = GetParam();
    EXPECT_EQ(annualTaxFromTable(c.value), annualTaxFromTable(c.clampedTo));
    EXPECT_TRUE(std::isfinite(annualTaxFromTable(c.value)));
}

TEST_P(WildAmount, AnnualTaxClampsTheAmountInPlace) {
    const WildCase& c = GetParam();
    AnnualInput wild;
    wild.age = 40;
    wild.salary = c.value;
    wild.bonus = 10000.0;
    // The copy has to be made before the calculation runs, because the call writes the clamped
    // salary back into wild.
    AnnualInput clamped = wild;
    clamped.salary = c.clampedTo;
    TaxState tax;
    const AnnualResult got = calculateAnnualTax(wild, tax);
    const AnnualResult expected = calculateAnnualTax(clamped, tax);
    // The caller sees the clamped amount in its own input, not merely a result worked out from it.
    EXPECT_EQ(wild.salary, c.clampedTo);
    EXPECT_EQ(got.total, expected.total);
    EXPECT_EQ(got.site, expected.site);
    EXPECT_EQ(got.paye, expected.paye);
    EXPECT_TRUE(std::isfinite(got.total));
}

TEST_P(WildAmount, PeriodTaxAndLeviesTakeTheClampedValues) {
    const WildCase& c = GetParam();
    for (const PeriodKind kind : {PeriodKind::Month, PeriodKind::Week, PeriodKind::Day}) {
        PeriodTaxInput wild;
        wild.age = 30;
        wild.salary = 20000.0;
        wild.travelAllowance = c.value;
        PeriodTaxInput clamped = wild;
        clamped.travelAllowance = c.clampedTo;
        // The wild value goes into the last two setup values as well as the travel allowance. Both
        // setups are const, so any clamping of them has to happen inside the calculation without
        // being written back.
        const PeriodSetup wildSetup{1.0, 1.0, c.value, c.value};
        const PeriodSetup clampedSetup{1.0, 1.0, c.clampedTo, c.clampedTo};
        const PeriodParameters params;
        TaxState tax;
        const UifAndSdl levies = calculateUifAndSdl(kind, wild, wildSetup);
        const UifAndSdl expectedLevies = calculateUifAndSdl(kind, clamped, clampedSetup);
        EXPECT_EQ(levies.uifEmployee, expectedLevies.uifEmployee);
        EXPECT_EQ(levies.sdl, expectedLevies.sdl);
        EXPECT_TRUE(std::isfinite(levies.sdl));
        const PeriodTaxResult got = calculatePeriodTax(kind, wild, params, tax);
        const PeriodTaxResult expected = calculatePeriodTax(kind, clamped, params, tax);
        EXPECT_EQ(got.periodTax, expected.periodTax);
        EXPECT_TRUE(std::isfinite(got.periodTax));
    }
}

// Two different ranges apply here. The car value is an amount and is held between minus and plus
// largestInput, while the pension percentage is held between 0 and 100. For minus infinity the
// expected car value is therefore -largestInput but the expected percentage is 0.
TEST_P(WildAmount, PackagesTakeTheClampedAmountAndASetupInTheStoresRange) {
    const WildCase& c = GetParam();
    PackageInput wild;
    wild.age = 40;
    // A package amount is needed, since without one the calculation is refused and the comparison
    // would cover only the refusal figures.
    wild.packageAmount = 300000.0;
    wild.carValue = c.value;
    PackageInput clamped = wild;
    clamped.carValue = c.clampedTo;
    PackageSetup wildSetup = deliveredPackageSetup;
    wildSetup.pensionCont = c.value;
    PackageSetup clampedSetup = deliveredPackageSetup;
    // NaN has no place in the ordering that std::clamp relies on, so it is turned into 0 before
    // the call.
    clampedSetup.pensionCont = std::isnan(c.value) ? 0.0 : std::clamp(c.value, 0.0, 100.0);
    TaxState tax;
    const PackageResult got = calculateGrossToNet(wild, wildSetup, PackagePeriod::Annual, tax);
    const PackageResult expected = calculateGrossToNet(clamped, clampedSetup, PackagePeriod::Annual, tax);
    EXPECT_EQ(got.takeHome, expected.takeHome);
    EXPECT_EQ(got.pension, expected.pension);
    EXPECT_EQ(got.totalCost, expected.totalCost);
    EXPECT_TRUE(std::isfinite(got.takeHome) && std::isfinite(got.totalCost));
}

TEST_P(WildAmount, VehicleAndHouseTakeTheClampedValues) {
    const WildCase& c = GetParam();
    CompanyCarState car{150000.0, choiceFirst, choiceSecond, c.value, 0.0, 0.0};
    // The answers are written into the state passed in, so the wild and the clamped run each need
    // a state of their own.
    FBCCCALC(car);
    CompanyCarState clampedCar{150000.0, choiceFirst, choiceSecond, c.clampedTo, 0.0, 0.0};
    FBCCCALC(clampedCar);
    EXPECT_EQ(car.fbccAns1, clampedCar.fbccAns1);
    EXPECT_TRUE(std::isfinite(car.fbccAns2));

    CompanyHouseState house{c.value, choiceSecond, choiceSecond, 5.0, 1000.0, 12.0, 0.0, 0.0};
    RACCCALC(house);
    CompanyHouseState clampedHouse{c.clampedTo, choiceSecond, choiceSecond, 5.0, 1000.0, 12.0, 0.0, 0.0};
    RACCCALC(clampedHouse);
    EXPECT_EQ(house.raccAmount, clampedHouse.raccAmount);
    EXPECT_EQ(companyHouseShown(c.value), companyHouseShown(c.clampedTo));

    TravelInputs inputs;
    // A wild value is not reported back: the returned optional is empty and the clamped value is
    // stored, which for NaN means 0.
    EXPECT_EQ(storeWearTear(inputs, c.value), std::nullopt);
    EXPECT_EQ(inputs.wearTear, c.clampedTo);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, WildAmount, testing::ValuesIn(wildCases), test::CaseName());

TEST(WildInputs, NetToGrossWithoutARealRequirementIsRefused) {
    // NaN is clamped to 0, so it must end in the same refusal as a requirement of plain 0.
    for (const double required : {nan, 0.0}) {
        PackageInput in;
        in.netRequired = required;
        TaxState tax;
        const PackageResult result = calculateNetToGross(in, deliveredPackageSetup, PackagePeriod::Monthly, tax);
        EXPECT_TRUE(result.refused);
        EXPECT_EQ(result.refusal, PackageRefusal::NothingToCalculate);
        EXPECT_TRUE(std::isfinite(result.grossSalary));
    }
}

TEST(WildInputs, NetToGrossBeyondEveryCashSalaryIsUnreachable) {
    PackageInput in;
    in.netRequired = inf;
    TaxState tax;
    const PackageResult result = calculateNetToGross(in, deliveredPackageSetup, PackagePeriod::Monthly, tax);
    EXPECT_EQ(result.refusal, PackageRefusal::NetUnreachable);
    // Infinity is first cut to largestInput in the caller's input, and the search for a salary
    // then fails on that finite net.
    EXPECT_EQ(in.netRequired, largestInput);
    EXPECT_TRUE(std::isfinite(result.totalCost));
}

// One period given by its first and last day, with the raw day count and what remains after
// clamping into the tax year. The calculations treat a backwards period differently, so the car
// allowance days have a column of their own.
struct DayCase {
    const char* name;
    int start;
    int end;
    int periodDays; // daysInPeriod
    int annualStart;
    int annualEnd;
    double carAllowanceDays;
};

// Both end days count, so -1000 to 0 is 1001 days and +40 to +10 is 10 - 40 + 1 = -29. Counts that
// do not fit an int stop at INT_MAX or INT_MIN. After clamping, an end before the start is moved
// up to the start: in the fourth row both become day +40. A period wholly before the year shrinks
// to its first day.
const DayCase dayCases[] = {
    {"WholeTaxYear", taxYearFirstDay, taxYearLastDay, 366, taxYearFirstDay, taxYearLastDay, 366},
    {"FarApart", INT_MIN, INT_MAX, INT_MAX, taxYearFirstDay, taxYearLastDay, 366},
    {"FarApartBackwards", INT_MAX, INT_MIN, INT_MIN, taxYearLastDay, taxYearLastDay, 0},
    {"EndBeforeStartInsideTheYear", taxYearFirstDay + 40, taxYearFirstDay + 10, -29, taxYearFirstDay + 40,
     taxYearFirstDay + 40, 0},
    {"BothBeforeTheYear", -1000, 0, 1001, taxYearFirstDay, taxYearFirstDay, 1},
};

class WildDays : public testing::TestWithParam<DayCase> {};

TEST_P(WildDays, PeriodsAreCountedWithoutOverflowAndClampedIntoTheYear) {
    const DayCase& c = GetParam();
    EXPECT_EQ(daysInPeriod(c.start, c.end), c.periodDays);

    AnnualInput annual;
    annual.salary = 100000.0;
    annual.startDate = c.start;
    annual.endDate = c.end;
    TaxState tax;
    const AnnualResult result = calculateAnnualTax(annual, tax);
    EXPECT_EQ(annual.startDate, c.annualStart);
    EXPECT_EQ(annual.endDate, c.annualEnd);
    EXPECT_TRUE(std::isfinite(result.total));

    const PeriodParameters params = monthParameters(c.start, c.end);
    // A backwards period comes out as one day here, because its clamped start and end are the same
    // day.
    EXPECT_EQ(params.daysWorked, daysInPeriod(c.annualStart, c.annualEnd));

    VehicleState vehicle;
    vehicle.carAllIn.origVal = 100000.0;
    vehicle.carAllIn.closeKm = 30000.0;
    const CarAllowanceView view = calculateCarAllowance(vehicle, {c.start, c.end});
    // The car allowance sees the raw dates and gives 0 days for a backwards period, where the
    // month parameters above give 1.
    EXPECT_EQ(view.days, c.carAllowanceDays);
    EXPECT_TRUE(std::isfinite(vehicle.travelResults.dedClaim));
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, WildDays, testing::ValuesIn(dayCases), test::CaseName());

TEST(WildInputs, DayCountsThatCannotDivideCountAsOne) {
    PeriodTaxInput in;
    in.salary = 10000.0;
    // Zeros and a negative count stand where the conversions divide or multiply by days. They must
    // act like the ones below, so that no division by zero occurs.
    const PeriodParameters none{0, 0, 0, INT_MIN};
    const PeriodParameters ones{1, 1, 1, 1};
    for (const PeriodKind kind : {PeriodKind::Month, PeriodKind::Week}) {
        EXPECT_EQ(annualisePeriodIncome(kind, 10000.0, none), annualisePeriodIncome(kind, 10000.0, ones));
        EXPECT_EQ(bringBackToPeriod(kind, 5000.0, none), bringBackToPeriod(kind, 5000.0, ones));
    }
}

TEST(WildInputs, DatesOutsideTheCalendarStayDefined) {
    // A month outside 1 to 12 is taken as having 31 days.
    EXPECT_EQ(daysInMonth(2007, 13), 31);
    EXPECT_EQ(daysInMonth(2008, INT_MIN), 31);
    // Years too far away for an int day number stop at the end of the int range instead of
    // wrapping round.
    EXPECT_EQ(dayNumberFromCivil({INT_MIN, 1, 1}), INT_MIN);
    EXPECT_EQ(dayNumberFromCivil({INT_MAX, 12, 31}), INT_MAX);
    // Month 0 is read as January.
    EXPECT_EQ(dayNumberFromCivil({2007, 0, 1}), dayNumberFromCivil({2007, 1, 1}));
    // Converting a day number to a date and back must lose nothing, even at both ends of the int
    // range.
    for (const int day : {INT_MIN, -1, 0, taxYearFirstDay, INT_MAX}) {
        EXPECT_EQ(dayNumberFromCivil(civilFromDayNumber(day)), day);
    }
}

TEST(WildInputs, RoundingsSayWhatTheyDoWithTheRest) {
    // Rounding passes NaN and infinity through unchanged, while formatAmount turns both into a
    // zero with the requested decimals.
    EXPECT_TRUE(std::isnan(roundHalfAwayFromZero(nan, 2)));
    EXPECT_EQ(roundHalfAwayFromZero(-inf, 2), -inf);
    EXPECT_EQ(formatAmount(nan), "0.00");
    EXPECT_EQ(formatAmount(inf, 0), "0");
    EXPECT_EQ(roundHalfAwayFromZero(2.5, -7), 3.0); // as 0 places
    EXPECT_EQ(roundHalfAwayFromZero(0.1, INT_MAX), roundHalfAwayFromZero(0.1, maxRoundingDecimals));
    // Multiplying DBL_MAX by 100 to cut off decimals would overflow to infinity, so the value has
    // to come back as it went in.
    EXPECT_EQ(truncateTo2(DBL_MAX), DBL_MAX);
    EXPECT_TRUE(periodOfUseCheck(nan).has_value());
}

} // namespace
} // namespace quorvel
