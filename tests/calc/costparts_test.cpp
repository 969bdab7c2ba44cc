/*
 * Checks that a package's cost to company splits into captioned parts that read like the fields on
 * show and add up to the total. A table row goes through calculated, which fills a PackageInput
 * and runs the calculation for its direction. The same input and the result then go together to
 * costToCompanyParts, since some parts come from the input and others from the result. Two smaller
 * tests cover a refused calculation and a share of a zero total.
 */
#include "calc/rounding.h"
#include "calc/costparts.h"
#include "calc/grossnet.h"
#include "calc/netgross.h"

#include "calc/packagefixture.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorvel {
namespace {

struct PartsCase {
    const char* name;
    PackageFamily family;
    PackagePeriod period;
    PackageSetup setup;
    int age;
    // Goes into netRequired or packageAmount depending on family, so the same number means a
    // different thing in the two directions.
    double amount; // the net required or the package
    double carValue, carCost, travel, medicalAidOwn, employerMedical, fringe, medicalDeductions, expense;
};

constexpr auto netToGross = PackageFamily::NetToGross;
constexpr auto grossToNet = PackageFamily::GrossToNet;
constexpr auto annual = PackagePeriod::Annual;
constexpr auto monthly = PackagePeriod::Monthly;
constexpr PackageSetup funded{7.5, 10.0, 1.0, 1.5, 1.0, 3.0, 4.25, 10000.0};

// The two rows with medical deductions use ages 66 and 70 because the calculations clear that
// input below 65, and the part would then be missing.
const PartsCase partsCases[] = {
    {"NetToGrossPlain", netToGross, annual, test::exampleSetup, 40, 120000, 0, 0, 0, 0, 0, 0, 0, 0},
    {"NetToGrossFundedMonthly", netToGross, monthly, funded, 40, 10000, 0, 0, 0, 0, 0, 0, 0, 0},
    {"NetToGrossEverything", netToGross, monthly, funded, 66, 23456.78, 180000, 3200, 2500, 1500, 2200, 300, 412.37,
     250.55},
    {"GrossToNetPlain", grossToNet, annual, test::exampleSetup, 40, 150000, 0, 0, 0, 0, 0, 0, 0, 0},
    {"GrossToNetFundedMonthly", grossToNet, monthly, funded, 40, 12500, 0, 0, 0, 0, 0, 0, 0, 0},
    {"GrossToNetEverything", grossToNet, annual, funded, 70, 480000.01, 250000, 36000, 60000, 12000, 15000, 4000,
     3000.5, 999},
};

class CostPartsTest : public testing::TestWithParam<PartsCase> {};

// Fills the caller's input instead of a local one: the calculation can change it, for example by
// clearing the medical deductions, and the test must compare with the values left afterwards.
PackageResult calculated(const PartsCase& c, PackageInput& input) {
    input.age = static_cast<std::int16_t>(c.age);
    (c.family == netToGross ? input.netRequired : input.packageAmount) = c.amount;
    input.carValue = c.carValue;
    input.carCost = c.carCost;
    input.travelAllowance = c.travel;
    input.medicalAidOwn = c.medicalAidOwn;
    input.employerMedical = c.employerMedical;
    input.principalMembers = 1;
    input.otherFringeBenefits = c.fringe;
    input.medicalDeductions = c.medicalDeductions;
    input.otherExpenses[0].amount = c.expense;
    TaxState tax;
    return c.family == netToGross ? calculateNetToGross(input, c.setup, c.period, tax)
                                  : calculateGrossToNet(input, c.setup, c.period, tax);
}

TEST_P(CostPartsTest, PartsAreTheShownFieldsAndAddUpToTheTotal) {
    const PartsCase& c = GetParam();
    PackageInput input;
    const PackageResult r = calculated(c, input);
    ASSERT_FALSE(r.refused);
    const std::vector<CostPart> parts = costToCompanyParts(c.family, input, r);

    std::map<std::string, std::string> byCaption;
    double sum = 0.0;
    for (const CostPart& part : parts) {
        // emplace reports false when the caption is already there, so this also proves that no
        // caption occurs twice.
        EXPECT_TRUE(byCaption.emplace(part.caption, formatAmount(part.amount)).second) << part.caption;
        // A part that would round to nothing has to be left out: 0.004 would show as 0.00 and fail
        // here.
        EXPECT_NE(formatAmount(part.amount), "0.00") << part.caption;
        sum += part.amount;
    }
    // The unrounded amounts are added and the sum is rounded once, as adding rounded parts could
    // drift by a cent.
    EXPECT_EQ(formatAmount(sum), formatAmount(r.totalCost));

    // Each part reads as its field does; a part left out shows 0.00 in its field.
    const auto expect = [&](const char* caption, double field) {
        const auto found = byCaption.find(caption);
        EXPECT_EQ(found == byCaption.end() ? std::string("0.00") : found->second, formatAmount(field)) << caption;
    };
    // Going from net to gross, the part is the net asked for. The salary found can pay slightly
    // more, such as 120 000.75 for a required 120 000.
    expect("Take-home pay", c.family == netToGross ? input.netRequired : r.takeHome);
    expect("Tax", r.tax);
    expect("Employee UIF", r.uifEmployee);
    expect("Pension", r.pension);
    expect("Provident fund", r.provident);
    expect("Medical aid", input.medicalAidOwn);
    expect("Medical deductions", input.medicalDeductions);
    expect("Employer's medical aid", input.employerMedical);
    expect("Employer's pension", r.employerPension);
    expect("Employer's provident fund", r.employerProvident);
    expect("Employer's UIF", r.uifEmployer);
    expect("Skills levy", r.skillsLevy);
    expect("Company car cost", input.carCost);
    // Other expenses change no amount from gross to net, so they are expected as a part in the
    // other direction only.
    if (c.family == netToGross) {
        expect("Other deductions", input.otherExpensesTotal());
    } else {
        expect("Other fringe benefits", input.otherFringeBenefits);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, CostPartsTest, testing::ValuesIn(partsCases), test::CaseName{});

TEST(CostParts, ARefusedCalculationHasNoParts) {
    PackageInput input;
    input.age = 40;
    input.netRequired = 120000;
    input.travelAllowance = 130000;
    TaxState tax;
    const PackageResult r = calculateNetToGross(input, test::exampleSetup, PackagePeriod::Annual, tax);
    ASSERT_TRUE(r.refused);
    // The refused result still totals 120 000, the required net, so the empty list comes from the
    // refusal and not from a zero total.
    ASSERT_GT(r.totalCost, 0.0);
    EXPECT_TRUE(costToCompanyParts(PackageFamily::NetToGross, input, r).empty());
}

TEST(CostParts, ShareOfANothingTotalIsZero) {
    EXPECT_DOUBLE_EQ(sharePercent(25.0, 200.0), 12.5);
    // Dividing by the zero total would give infinity, so the share is defined as 0.
    EXPECT_DOUBLE_EQ(sharePercent(25.0, 0.0), 0.0);
}

} // namespace
} // namespace quorvel
