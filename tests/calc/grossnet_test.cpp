/*
 * Checks how a package amount is split into deductions, take-home pay and total cost, against
 * worked figures. The main table starts from test::exampleSetup, varies the pension percentage and
 * the inputs, and compares the amounts as text with two decimals. Refused calculations have tests
 * of their own, since they still fill in totals from the inputs. A last test shows that other
 * expenses have no effect in this direction.
 */
#include "calc/rounding.h"
#include "calc/grossnet.h"

#include "calc/packagefixture.h"
#include "support/casename.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Inputs come first and expected figures after them; in the table a bare comment mark at the end
// of a line separates the two. Rows are filled by position, so a new field needs a value at the
// same place in all rows.
struct GrossToNetCase {
    const char* name;
    PackagePeriod period;
    int age;
    double packageAmount, pensionCont, raRequested;
    double travel, carValue, employerMedical, medicalAidOwn, medicalDeductions;
    int principalMembers;
    // expected
    double pension, raAllowed, tax, uif, levy, takeHome, total, benefit, taxFree;
};

constexpr auto annual = PackagePeriod::Annual;
constexpr auto monthly = PackagePeriod::Monthly;

// In the first row take-home is 150 000 - 21 885 - 1 200 = 126 915, and the total adds the
// employer's UIF and the levy: 150 000 + 1 200 + 1 500 = 152 700. In the pension row the allowed
// R/A of 145.83 lowers the levy, 1% of 12 500 - 937.50 - 145.83, but is not taken off take-home.
// Both medical aid amounts are taken off: 300 000 - 76 033 - 1 200 - 6 000 - 15 000 = 201 767.
constexpr GrossToNetCase grossToNetCases[] = {
    {"Annual", annual, 40,       150000, 0,       0,         0,         0, 0, 0, 0, 0, //
     0,        0,      21885.00, 1200,   1500.00, 126915.00, 152700.00, 0, 0},
    {"MonthlyAboveUifCeiling",
     monthly,
     40,
     12500,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     0, //
     0,
     0,
     1823.75,
     100,
     125.00,
     10576.25,
     12725.00,
     0,
     0},
    // Limit A is negative and C is 0 with a pension fund, so B (1 750 / 12) is allowed.
    {"MonthlyPensionLimitsRaToB",
     monthly,
     40,
     12500,
     7.5,
     500,
     0,
     0,
     0,
     0,
     0,
     0, //
     937.50,
     145.83,
     1552.92,
     100,
     114.17,
     9909.58,
     12714.17,
     0,
     0},
    {"AllowancesCarAndMedical",
     annual,
     40,
     300000,
     0,
     0,
     60000,
     200000,
     15000,
     6000,
     0,
     2, //
     0,
     0,
     76033.00,
     1200,
     3232.80,
     201767.00,
     304432.80,
     2280,
     12720},
    {"MedicalDeductionsCountFrom65",
     annual,
     65,
     150000,
     0,
     0,
     0,
     0,
     0,
     0,
     10000,
     0, //
     0,
     0,
     14705.00,
     1200,
     1500.00,
     124095.00,
     152700.00,
     0,
     0},
    {"MedicalDeductionsClearedAt64",
     annual,
     64,
     150000,
     0,
     0,
     0,
     0,
     0,
     0,
     10000,
     0, //
     0,
     0,
     21885.00,
     1200,
     1500.00,
     126915.00,
     152700.00,
     0,
     0},
};

class GrossToNet : public testing::TestWithParam<GrossToNetCase> {};

TEST_P(GrossToNet, SplitsThePackageAsInTheExamples) {
    const GrossToNetCase& c = GetParam();
    PackageSetup setup = test::exampleSetup;
    setup.pensionCont = c.pensionCont;
    PackageInput input;
    input.age = static_cast<std::int16_t>(c.age);
    input.packageAmount = c.packageAmount;
    input.raRequested = c.raRequested;
    input.travelAllowance = c.travel;
    input.carValue = c.carValue;
    input.employerMedical = c.employerMedical;
    input.medicalAidOwn = c.medicalAidOwn;
    input.medicalDeductions = c.medicalDeductions;
    input.principalMembers = static_cast<std::int16_t>(c.principalMembers);
    TaxState tax;

    const PackageResult r = calculateGrossToNet(input, setup, c.period, tax);

    ASSERT_FALSE(r.refused);
    // Comparing formatted text lets the table hold two decimals, so an unrounded R/A of 1 750 / 12
    // matches 145.83.
    EXPECT_EQ(formatAmount(r.pension), formatAmount(c.pension));
    EXPECT_EQ(formatAmount(r.raAllowed), formatAmount(c.raAllowed));
    EXPECT_EQ(formatAmount(r.tax), formatAmount(c.tax));
    EXPECT_EQ(formatAmount(r.uifEmployee), formatAmount(c.uif));
    // The employer's UIF is expected to equal the employee's, so the table has one column for
    // both.
    EXPECT_EQ(formatAmount(r.uifEmployer), formatAmount(c.uif));
    EXPECT_EQ(formatAmount(r.skillsLevy), formatAmount(c.levy));
    EXPECT_EQ(formatAmount(r.takeHome), formatAmount(c.takeHome));
    EXPECT_EQ(formatAmount(r.totalCost), formatAmount(c.total));
    // Two principal members give a tax-free cap of 2 x 530 x 12 = 12 720 a year; of an employer
    // contribution of 15 000 the remaining 2 280 is the taxed benefit.
    EXPECT_EQ(formatAmount(r.medicalBenefit), formatAmount(c.benefit));
    EXPECT_EQ(formatAmount(r.taxFreeMedical), formatAmount(c.taxFree));
    EXPECT_EQ(r.onceOffShown, c.carValue > 0) << "no car cost was entered";
    EXPECT_EQ(r.onceOffCost, c.carValue);
    // The age rule writes into the caller's input: at 64 the 10 000 is set to 0, at 65 it stays
    // and lowers take-home.
    EXPECT_EQ(input.medicalDeductions, c.age >= 65 ? c.medicalDeductions : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, GrossToNet, testing::ValuesIn(grossToNetCases), test::CaseName());

TEST(GrossToNetRefusal, NoPackageIsRefusedSilently) {
    PackageInput input;
    input.age = 40;
    input.raRequested = 2000;
    TaxState tax;
    const PackageResult r = calculateGrossToNet(input, test::exampleSetup, PackagePeriod::Annual, tax);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.message, "");
    // On refusal the R/A request is passed on as entered, with no limit applied.
    EXPECT_EQ(r.raAllowed, 2000.0);
}

struct RefusedPackageCase {
    const char* name;
    double carCost, medicalAidOwn, employerMedical, otherFringeBenefits, medicalDeductions;
    // expected: no package, so whatever the inputs take off it and the car's cost on top
    double takeHome, total;
};

// In the second row take-home is 0 - 600 - 900 - 250.50 - 100 = -1 850.50. It may go below zero,
// and the total stays at the 1 500 car cost because those amounts come out of the package and are
// not added to it.
constexpr RefusedPackageCase refusedPackageCases[] = {
    {"CarCostOnly", 1500, 0, 0, 0, 0, 0, 1500},
    // Refused before the age rule, so the medical deductions still count as entered.
    {"InputsStillCount", 1500, 600, 900, 250.5, 100, -1850.5, 1500},
};

class GrossToNetRefusedTotals : public testing::TestWithParam<RefusedPackageCase> {};

TEST_P(GrossToNetRefusedTotals, AreBuiltFromTheShownAmounts) {
    const RefusedPackageCase& c = GetParam();
    PackageInput input;
    // The package amount is left unset to cause the refusal. The car value set next must stay out
    // of both totals.
    input.age = 40;
    input.carValue = 100000;
    input.carCost = c.carCost;
    input.medicalAidOwn = c.medicalAidOwn;
    input.employerMedical = c.employerMedical;
    input.otherFringeBenefits = c.otherFringeBenefits;
    input.medicalDeductions = c.medicalDeductions;
    TaxState tax;
    const PackageResult r = calculateGrossToNet(input, test::exampleSetup, PackagePeriod::Monthly, tax);
    ASSERT_TRUE(r.refused);
    EXPECT_EQ(formatAmount(r.takeHome), formatAmount(c.takeHome));
    EXPECT_EQ(formatAmount(r.totalCost), formatAmount(c.total));
    EXPECT_FALSE(r.onceOffShown);
}

INSTANTIATE_TEST_SUITE_P(Inputs, GrossToNetRefusedTotals, testing::ValuesIn(refusedPackageCases), test::CaseName());

TEST(GrossToNetOtherExpenses, ChangeNoAmount) {
    PackageInput input;
    input.age = 40;
    input.packageAmount = 150000;
    TaxState tax;
    const PackageResult without = calculateGrossToNet(input, test::exampleSetup, PackagePeriod::Annual, tax);
    // Slots 0 and 3 are used with a gap between them, so an expense in either place would be
    // noticed if it counted.
    input.otherExpenses[0] = {"Loan", 5000, 5000};
    input.otherExpenses[3] = {"Union", 1200, 0};
    const PackageResult with = calculateGrossToNet(input, test::exampleSetup, PackagePeriod::Annual, tax);
    // Exact comparison is right here, as the two runs should do identical arithmetic.
    EXPECT_EQ(with.takeHome, without.takeHome);
    EXPECT_EQ(with.totalCost, without.totalCost);
    EXPECT_EQ(with.tax, without.tax);
}

} // namespace
} // namespace quorvel
