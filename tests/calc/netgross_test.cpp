/*
 * Checks the search for the cash salary that leaves a required net pay, and the gross and total
 * cost built from it. The calculation counts in whole rands and takes the first salary whose net
 * is above the requirement, so the expected figures depend on where that count stops. Further
 * tables cover the three refusals, whose totals are still built from the inputs, and setups in
 * which no salary can reach the net. The remaining tests look at the medical cap, the once-off car
 * line, other expenses and the limit on principal members.
 */
#include "calc/rounding.h"
#include "calc/netgross.h"

#include "calc/packagefixture.h"
#include "support/casename.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::exampleSetup;

// One worked example: the setup percentages and inputs that vary, then the expected figures. The
// order matters, as rows are filled by position and a bare comment mark in a row shows where the
// expected part begins.
struct NetToGrossCase {
    const char* name;
    PackagePeriod period;
    int age;
    double netRequired;
    double pensionCont, employerPenCont;
    double raRequested;
    // With Yes the R/A request is allowed in full; with No it is held to the limits, which is why
    // two otherwise equal rows allow 5 000 and 1 750.
    RaDirective directive;
    int principalMembers, additionalBeneficiaries;
    double employerMedical, medicalAidOwn, medicalDeductions;
    // expected
    double cashSalary, pension, employerPension, raAllowed, tax, uif, levy, gross, total, benefit, taxFree;
};

constexpr auto annual = PackagePeriod::Annual;
constexpr auto monthly = PackagePeriod::Monthly;
constexpr auto no = RaDirective::No;
constexpr auto yes = RaDirective::Yes;

// Gross is the required net plus the deductions, not the cash salary found: 120 000 + 19 580.25 +
// 1 200 = 140 780.25 beside a salary of 140 781. With pension, 7.5% of 151 564 is 11 367.30, and
// the levy is 1% of 151 564 - 11 367.30 - 1 750. Without funding the R/A may reach 15% of the
// salary: 134 077 gives 20 111.55 of the 30 000 asked. Two members and one beneficiary cap the
// tax-free medical at (2 x 530 + 320) x 12 = 16 560.
constexpr NetToGrossCase netToGrossCases[] = {
    // At 140 780 the net pay is exactly 120 000.00, which does not stop the count.
    {"AnnualTieGoesOnToNextRand",
     annual,
     40,
     120000,
     0,
     0,
     0,
     no,
     0,
     0,
     0,
     0,
     0, //
     140781,
     0,
     0,
     0,
     19580.25,
     1200,
     1407.81,
     140780.25,
     143388.06,
     0,
     0},
    {"Monthly", monthly, 40, 10000, 0,       0,   0,      no,       0,        0, 0, 0, 0, //
     11732,     0,       0,  0,     1631.75, 100, 117.32, 11731.75, 11949.07, 0, 0},
    {"PensionLimitsRaToB",
     annual,
     40,
     120000,
     7.5,
     10,
     5000,
     no,
     0,
     0,
     0,
     0,
     0, //
     151564,
     11367.30,
     15156.40,
     1750,
     18996.68,
     1200,
     1384.47,
     151563.98,
     169304.85,
     0,
     0},
    {"DirectiveTakesRaInFull",
     annual,
     40,
     120000,
     7.5,
     10,
     5000,
     yes,
     0,
     0,
     0,
     0,
     0, //
     150393,
     11279.48,
     15039.30,
     5000,
     17913.38,
     1200,
     1341.14,
     150392.86,
     167973.30,
     0,
     0},
    {"EmployerMedicalWithinCap",
     annual,
     40,
     120000,
     0,
     0,
     0,
     no,
     2,
     1,
     12000,
     6000,
     0, //
     142781,
     0,
     0,
     0,
     21580.25,
     1200,
     1487.81,
     148780.25,
     163468.06,
     0,
     12000},
    {"EmployerMedicalAboveCap",
     annual,
     40,
     120000,
     0,
     0,
     0,
     no,
     2,
     1,
     20000,
     6000,
     0, //
     143927,
     0,
     0,
     0,
     22726.75,
     1200,
     1533.67,
     149926.75,
     172660.42,
     3440,
     16560},
    {"RaGrowsWithSalaryWithoutFunding",
     annual,
     40,
     120000,
     0,
     0,
     30000,
     no,
     0,
     0,
     0,
     0,
     0, //
     134077,
     0,
     0,
     20111.55,
     12876.36,
     1200,
     1139.65,
     134076.36,
     136416.01,
     0,
     0},
    {"RaRequestBelowC",
     annual,
     40,
     120000,
     0,
     0,
     15000,
     no,
     0,
     0,
     0,
     0,
     0, //
     135781,
     0,
     0,
     15000,
     14580.25,
     1200,
     1207.81,
     135780.25,
     138188.06,
     0,
     0},
    {"MedicalDeductionsCountFrom65",
     annual,
     65,
     120000,
     0,
     0,
     0,
     no,
     0,
     0,
     0,
     0,
     10000, //
     144541,
     0,
     0,
     0,
     13340.25,
     1200,
     1445.41,
     144540.25,
     147185.66,
     0,
     0},
    {"MedicalDeductionsClearedAt64",
     annual,
     64,
     120000,
     0,
     0,
     0,
     no,
     0,
     0,
     0,
     0,
     10000, //
     140781,
     0,
     0,
     0,
     19580.25,
     1200,
     1407.81,
     140780.25,
     143388.06,
     0,
     0},
};

class NetToGross : public testing::TestWithParam<NetToGrossCase> {};

// The setup is a copy of exampleSetup with two percentages replaced, so a change to the shared
// fixture would move the figures in all rows.
TEST_P(NetToGross, FindsTheExampleFigures) {
    const NetToGrossCase& c = GetParam();
    PackageSetup setup = exampleSetup;
    setup.pensionCont = c.pensionCont;
    setup.employerPenCont = c.employerPenCont;
    PackageInput input;
    input.age = static_cast<std::int16_t>(c.age);
    input.netRequired = c.netRequired;
    input.raRequested = c.raRequested;
    input.raDirective = c.directive;
    input.principalMembers = static_cast<std::int16_t>(c.principalMembers);
    input.additionalBeneficiaries = static_cast<std::int16_t>(c.additionalBeneficiaries);
    input.employerMedical = c.employerMedical;
    input.medicalAidOwn = c.medicalAidOwn;
    input.medicalDeductions = c.medicalDeductions;
    TaxState tax;

    const PackageResult r = calculateNetToGross(input, setup, c.period, tax);

    ASSERT_FALSE(r.refused) << r.message;
    // Compared exactly, since the count goes in whole rands and such numbers have no rounding
    // error in a double.
    EXPECT_EQ(r.cashSalary, c.cashSalary);
    EXPECT_EQ(formatAmount(r.pension), formatAmount(c.pension));
    EXPECT_EQ(formatAmount(r.employerPension), formatAmount(c.employerPension));
    EXPECT_EQ(formatAmount(r.raAllowed), formatAmount(c.raAllowed));
    EXPECT_EQ(formatAmount(r.tax), formatAmount(c.tax));
    EXPECT_EQ(formatAmount(r.uifEmployee), formatAmount(c.uif));
    EXPECT_EQ(formatAmount(r.uifEmployer), formatAmount(c.uif));
    EXPECT_EQ(formatAmount(r.skillsLevy), formatAmount(c.levy));
    EXPECT_EQ(formatAmount(r.grossSalary), formatAmount(c.gross));
    // The total adds the employer's side to gross. In the pension row that is 151 563.98 + 15
    // 156.40 + 1 200 + 1 384.47 = 169 304.85.
    EXPECT_EQ(formatAmount(r.totalCost), formatAmount(c.total));
    EXPECT_EQ(formatAmount(r.medicalBenefit), formatAmount(c.benefit));
    EXPECT_EQ(formatAmount(r.taxFreeMedical), formatAmount(c.taxFree));
    EXPECT_EQ(tax.annualTaxable,
              netToGrossStep(netToGrossModel(input, setup, c.period), c.cashSalary, tax).taxableIncome *
                  periodsPerYear(c.period))
        << "the tax state is left at the cash salary found";
}

INSTANTIATE_TEST_SUITE_P(Examples, NetToGross, testing::ValuesIn(netToGrossCases), test::CaseName());

// Sets nothing but the age and the net. The period is an argument of the calculation, so the same
// input can also be run as monthly; age 40 lies below the 65 from which medical deductions count.
PackageInput annualNet(double net) {
    PackageInput input;
    input.age = 40;
    input.netRequired = net;
    return input;
}

TEST(NetToGrossRefusal, NothingRequiredIsRefusedSilentlyAndKeepsTheRaRequest) {
    PackageInput input = annualNet(0);
    input.raRequested = 3000;
    input.medicalDeductions = 500;
    TaxState tax;
    const PackageResult r = calculateNetToGross(input, exampleSetup, PackagePeriod::Annual, tax);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.refusal, PackageRefusal::NothingToCalculate);
    EXPECT_EQ(r.message, "");
    // No R/A limit is applied on refusal, so the request comes back as entered.
    EXPECT_EQ(r.raAllowed, 3000.0);
    EXPECT_EQ(r.grossSalary, 500.0) << "the medical deductions as entered, all else 0";
    EXPECT_EQ(input.medicalDeductions, 500.0) << "refused before the age rule runs";
}

TEST(NetToGrossRefusal, AllowancesAboveTheNetGiveTheMessage) {
    PackageInput input = annualNet(120000);
    // 130 000 of travel allowance is more than the required 120 000, which alone is enough for the
    // refusal.
    input.travelAllowance = 130000;
    input.carValue = 250000;
    TaxState tax;
    const PackageResult r = calculateNetToGross(input, exampleSetup, PackagePeriod::Annual, tax);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.message, "Fringe benefits more than salary required!");
    EXPECT_FALSE(r.onceOffShown) << "a refused calculation shows no once-off line";
    EXPECT_EQ(r.taxFreeMedical, 0.0);

    // 130 000 - 10 000 leaves exactly 120 000. This is accepted, so the allowances have to be
    // above the net, not equal to it, to be refused.
    input.raRequested = 10000; // the R/A request is taken off the allowances before comparing
    EXPECT_FALSE(calculateNetToGross(input, exampleSetup, PackagePeriod::Annual, tax).refused);
}

// A refused calculation with the totals it still has to show. The reason for the refusal is part
// of the row, because different checks lead to the same kind of totals.
struct RefusedTotalsCase {
    const char* name;
    PackageRefusal refusal;
    double netRequired, pensionCont, provCont;
    double travel, carValue, carCost, medicalAidOwn, employerMedical, medicalDeductions, otherExpense;
    // expected: built from the inputs alone, every deduction being shown as 0
    double gross, total;
};

// Gross is the required net plus the employee's own items, and the total adds what the employer
// pays. In the second row gross is 120 000 + 6 000.25 + 500 + 1 000 = 127 500.25, and the total
// adds 12 000 medical and 2 000 car cost for 141 500.25. The travel allowance and the car value
// are in neither. In the last row the two funds take 100% of the salary, so no net can be reached.
constexpr RefusedTotalsCase refusedTotalsCases[] = {
    {"FringeBenefitsShowTheNetAsGross", PackageRefusal::FringeBenefitsExceedNet, 120000, 0, 0, //
     130000, 250000, 0, 0, 0, 0, 0, 120000, 120000},
    // Refused before the age rule, so the medical deductions still count as entered.
    {"FringeBenefitsAddTheShownInputs", PackageRefusal::FringeBenefitsExceedNet, 120000, 0, 0, //
     130000, 0, 2000, 6000.25, 12000, 500, 1000, 127500.25, 141500.25},
    {"NothingRequiredStillAddsTheInputs", PackageRefusal::NothingToCalculate, 0, 0, 0, //
     0, 0, 750, 300, 100, 0, 200, 500, 1350},
    {"UnreachableNetShowsTheNetAsGross", PackageRefusal::NetUnreachable, 1000, 60, 40, //
     0, 0, 0, 50, 80, 0, 0, 1050, 1130},
};

class NetToGrossRefusedTotals : public testing::TestWithParam<RefusedTotalsCase> {};

TEST_P(NetToGrossRefusedTotals, AreBuiltFromTheShownAmounts) {
    const RefusedTotalsCase& c = GetParam();
    PackageSetup setup = exampleSetup;
    setup.pensionCont = c.pensionCont;
    setup.provCont = c.provCont;
    PackageInput input = annualNet(c.netRequired);
    input.travelAllowance = c.travel;
    input.carValue = c.carValue;
    input.carCost = c.carCost;
    input.medicalAidOwn = c.medicalAidOwn;
    input.employerMedical = c.employerMedical;
    input.medicalDeductions = c.medicalDeductions;
    // Uses the second slot, so the expense has to be found by adding up the slots and not by
    // reading the first.
    input.otherExpenses[1].amount = c.otherExpense;
    TaxState tax;
    const PackageResult r = calculateNetToGross(input, setup, PackagePeriod::Annual, tax);
    ASSERT_TRUE(r.refused);
    EXPECT_EQ(r.refusal, c.refusal);
    // Deductions found during a search that failed must not remain in the result, or the totals
    // would no longer match the amounts shown.
    EXPECT_EQ(r.tax, 0.0);
    EXPECT_EQ(r.uifEmployer, 0.0);
    EXPECT_EQ(formatAmount(r.grossSalary), formatAmount(c.gross));
    EXPECT_EQ(formatAmount(r.totalCost), formatAmount(c.total));
    EXPECT_FALSE(r.onceOffShown);
}

INSTANTIATE_TEST_SUITE_P(Inputs, NetToGrossRefusedTotals, testing::ValuesIn(refusedTotalsCases), test::CaseName());

// The percentages taken from the salary and a net that cannot be reached with them. With 60 and 40
// the funds alone use up every extra rand. With 50 and 30 a fifth is left before UIF and tax, so
// the net can rise at first and stop rising once the tax rate is high enough.
struct UnreachableCase {
    const char* name;
    double pensionCont, provCont, employeeUif;
    double netRequired;
};

// Either nothing is gained per rand, or the gain runs out before the net is reached.
constexpr UnreachableCase unreachableCases[] = {
    {"FundsTakeEveryRand", 60, 40, 1, 1000},
    {"GainEndsInTopBracket", 50, 30, 1, 80000},
    {"GainTooSmallForTheLargestNet", 0, 59.99, 1, 99999999.99},
};

class NetToGrossUnreachable : public testing::TestWithParam<UnreachableCase> {};

// Guards the end of the search: a count that waits for the net to be exceeded would not stop by
// itself when another rand adds nothing.
TEST_P(NetToGrossUnreachable, ReportsInsteadOfCountingForever) {
    const UnreachableCase& c = GetParam();
    PackageSetup setup = exampleSetup;
    setup.pensionCont = c.pensionCont;
    setup.provCont = c.provCont;
    setup.employeeUIF = c.employeeUif;
    PackageInput input = annualNet(c.netRequired);
    TaxState tax;
    const PackageResult r = calculateNetToGross(input, setup, PackagePeriod::Annual, tax);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.refusal, PackageRefusal::NetUnreachable);
    // Unlike the silent refusal for a net of 0, this one carries a message for the user.
    EXPECT_EQ(r.message, netUnreachableMessage);
}

INSTANTIATE_TEST_SUITE_P(Inputs, NetToGrossUnreachable, testing::ValuesIn(unreachableCases), test::CaseName());

TEST(NetToGrossMedicalCap, HoldsForEveryBeneficiaryCountTheFieldTakes) {
    // 2 x 530 + 99 x 320 = 32 740 a month: times 12 it no longer fits 16 bits.
    PackageInput input = annualNet(500000);
    input.principalMembers = 2;
    input.additionalBeneficiaries = 99;
    // Chosen to lie above the yearly cap, so that the cap and not the contribution decides the
    // tax-free amount.
    input.employerMedical = 400000;
    TaxState tax;
    const PackageResult annualResult = calculateNetToGross(input, exampleSetup, PackagePeriod::Annual, tax);
    // 32 740 x 12 = 392 880, and the 7 120 left of 400 000 is the taxed benefit. A signed 16-bit
    // value ends at 32 767, so the multiplication needs a wider type.
    EXPECT_EQ(annualResult.taxFreeMedical, 392880.0);
    EXPECT_EQ(annualResult.medicalBenefit, 7120.0);

    // Just above the monthly cap: 33 000 - 32 740 leaves 260 taxable. The same input is run again
    // with the other period, which shows that the cap follows the period and is not always yearly.
    input.employerMedical = 33000;
    const PackageResult monthlyResult = calculateNetToGross(input, exampleSetup, PackagePeriod::Monthly, tax);
    EXPECT_EQ(monthlyResult.taxFreeMedical, 32740.0);
    EXPECT_EQ(monthlyResult.medicalBenefit, 260.0);
}

// A car with a value but no cost gives a once-off line beside the total. As soon as a cost is
// entered, the line disappears and the cost is counted in the total instead.
TEST(NetToGrossOnceOff, CarWithoutCostIsShownOutsideTheTotal) {
    PackageInput input = annualNet(120000);
    input.carValue = 250000;
    TaxState tax;
    const PackageResult withoutCost = calculateNetToGross(input, exampleSetup, PackagePeriod::Annual, tax);
    EXPECT_TRUE(withoutCost.onceOffShown);
    EXPECT_EQ(withoutCost.onceOffCost, 250000.0);

    input.carCost = 1000;
    const PackageResult withCost = calculateNetToGross(input, exampleSetup, PackagePeriod::Annual, tax);
    EXPECT_FALSE(withCost.onceOffShown);
    EXPECT_EQ(withCost.onceOffCost, 0.0);
    // The total rises by exactly the cost entered, so the car cost leaves the tax and the salary
    // found unchanged. The expected text has a space between the thousands.
    EXPECT_EQ(formatAmount(withCost.totalCost - withoutCost.totalCost), "1 000.00");
}

TEST(NetToGrossGross, OtherExpensesAreTaxedAndInTheGross) {
    PackageInput input = annualNet(120000);
    // The two slots add up to 1 000, which is the amount that appears in the tax and in the gross
    // below.
    input.otherExpenses[0].amount = 600;
    input.otherExpenses[2].amount = 400;
    TaxState tax;
    const PackageResult r = calculateNetToGross(input, exampleSetup, PackagePeriod::Annual, tax);
    // Taxed but not paid out: 0.75 c + 14 165 must exceed 120 000.
    EXPECT_EQ(r.cashSalary, 141114.0);
    // The expenses are taxed with the salary at 25%, giving 0.25 x (141 114 + 1 000) - 15 615 = 19
    // 913.50. With 1 200 UIF this leaves 120 000.50, while one rand less would leave 119 999.75.
    EXPECT_EQ(formatAmount(r.tax), "19 913.50");
    // 120 000 net + 19 913.50 tax + 1 200 UIF + 1 000 expenses.
    EXPECT_EQ(formatAmount(r.grossSalary), "142 113.50");
}

TEST(PrincipalMembers, MoreThanTwoAreCutToTwo) {
    PackageInput input;
    input.principalMembers = 5;
    // The return value tells whether the input was changed. The second call finds 2, which is
    // allowed, and so returns false.
    EXPECT_TRUE(capPrincipalMembers(input));
    EXPECT_EQ(input.principalMembers, 2);
    EXPECT_FALSE(capPrincipalMembers(input));
}

} // namespace
} // namespace quorvel
