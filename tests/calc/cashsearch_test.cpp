#include "calc/rounding.h"
#include "calc/netgross.h"
#include "calc/packagerules.h"

#include "calc/packagefixture.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace quorvel {
namespace {

std::string describe(const NetToGrossModel& m) {
    std::ostringstream out;
    out.precision(17);
    out << "p=" << m.p << " net=" << m.netRequired << " pension=" << m.setup.pensionCont
        << " provident=" << m.setup.provCont << " employerPension=" << m.setup.employerPenCont
        << " uif=" << m.setup.employeeUIF << " uifCeiling=" << m.uifCeiling << " ra=" << m.raRequest
        << " directive=" << (m.raDirective == RaDirective::Yes ? "Yes" : "No") << " rebate=" << m.rebate
        << " car=" << m.carBenefit << " travel=" << m.travelAllowance << " fringe=" << m.otherFringeBenefits
        << " other=" << m.otherExpensesTotal << " medBenefit=" << m.medicalBenefit << " medOwn=" << m.medicalAidOwn
        << " medDeduct=" << m.medicalDeductions;
    return out.str();
}

// Also with no budget for walking, so that the count which jumps over proved stretches covers the
// whole range on its own.
void expectSameAsCount(const NetToGrossModel& model, double limit) {
    TaxState countTax;
    const CashSearch counted = countCashSalary(model, countTax, limit);
    for (const long budget : {defaultScanBudget, 0L}) {
        TaxState searchTax;
        const CashSearch searched = searchCashSalary(model, searchTax, limit, budget);
        ASSERT_EQ(searched.outcome, counted.outcome) << describe(model) << " budget=" << budget;
        ASSERT_EQ(searched.cashSalary, counted.cashSalary) << describe(model) << " budget=" << budget;
    }
}

struct SearchCase {
    const char* name;
    PackagePeriod period;
    double netRequired;
    double pensionCont, provCont, employeeUif, uifLimit;
    double raRequested;
    RaDirective directive;
    double carValue;
    double expectedCash; // 0 when no cash salary up to the limit reaches the net
};

constexpr double searchLimit = 2'000'000;

// Shapes of the net pay that a plain bisection would get wrong.
constexpr SearchCase searchCases[] = {
    {"TieAtTheRequirement", PackagePeriod::Annual, 120000, 0, 0, 1, 10000, 0, RaDirective::No, 0, 140781},
    {"TieJustAboveTheUifCeiling", PackagePeriod::Monthly, 8702, 0, 0, 1, 10000, 0, RaDirective::No, 0, 10002},
    // Provident 62 %: the net rises, levels off at 38 % and falls in the top bracket.
    {"RequirementAboveThePeak", PackagePeriod::Annual, 47000, 0, 62, 1, 10000, 0, RaDirective::No, 0, 0},
    // From 350 000 to 450 000 the net is 46 415 in exact arithmetic: only rounding can tip it over.
    {"LevelStretchAtTheRequirement", PackagePeriod::Annual, 46415, 0, 62, 1, 10000, 0, RaDirective::No, 0, 350008},
    {"RequirementUnderThePeak", PackagePeriod::Annual, 46000, 0, 62, 1, 10000, 0, RaDirective::No, 0, 336167},
    // UIF 100 %: the net falls until the ceiling and only then rises.
    {"NetFallsUntilTheUifCeiling", PackagePeriod::Monthly, 10, 0, 0, 100, 10000, 0, RaDirective::No, 0, 11612},
    {"RaLimitCCrossesTheRequest", PackagePeriod::Annual, 120000, 0, 0, 1, 10000, 20000, RaDirective::No, 0, 134114},
    {"PensionBendsLimitA", PackagePeriod::Monthly, 9000, 7.5, 0, 1, 10000, 400, RaDirective::No, 100000, 12008},
    {"NothingGainedPerRand", PackagePeriod::Annual, 1000, 60, 40, 1, 10000, 0, RaDirective::No, 0, 0},
};

class CashSalarySearch : public testing::TestWithParam<SearchCase> {};

TEST_P(CashSalarySearch, LandsOnTheRandTheCountFinds) {
    const SearchCase& c = GetParam();
    PackageSetup setup = test::exampleSetup;
    setup.pensionCont = c.pensionCont;
    setup.provCont = c.provCont;
    setup.employeeUIF = c.employeeUif;
    setup.uifLimit = c.uifLimit;
    PackageInput input;
    input.age = 40;
    input.netRequired = c.netRequired;
    input.raRequested = c.raRequested;
    input.raDirective = c.directive;
    input.carValue = c.carValue;
    const NetToGrossModel model = netToGrossModel(input, setup, c.period);
    expectSameAsCount(model, searchLimit);
    TaxState tax;
    const CashSearch searched = searchCashSalary(model, tax, searchLimit);
    EXPECT_EQ(searched.cashSalary, c.expectedCash);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CashSalarySearch, testing::ValuesIn(searchCases), test::CaseName());

struct GiveUpCase {
    const char* name;
    PackagePeriod period;
    double netRequired, provCont;
    long scanBudget;
    double expectedCash; // 0 when no cash salary up to the limit reaches the net
};

// Budgets far too small to walk the stretches, so the count has to finish every one of them.
constexpr GiveUpCase giveUpCases[] = {
    {"LevelStretchWithNoBudget", PackagePeriod::Annual, 46415, 62, 0, 350008},
    {"LevelStretchWithAFewSteps", PackagePeriod::Annual, 46415, 62, 3, 350008},
    {"LevelStretchWithSomeSteps", PackagePeriod::Annual, 46415, 62, 12, 350008},
    {"TieWithOneStep", PackagePeriod::Annual, 120000, 0, 1, 140781},
    {"TieAtTheUifCeilingWithNoBudget", PackagePeriod::Monthly, 8702, 0, 0, 10002},
    {"RequirementAboveThePeakWithAFewSteps", PackagePeriod::Annual, 47000, 62, 5, 0},
};

class CashSalarySearchGiveUp : public testing::TestWithParam<GiveUpCase> {};

TEST_P(CashSalarySearchGiveUp, FinishesWithTheCount) {
    const GiveUpCase& c = GetParam();
    PackageSetup setup = test::exampleSetup;
    setup.provCont = c.provCont;
    PackageInput input;
    input.age = 40;
    input.netRequired = c.netRequired;
    const NetToGrossModel model = netToGrossModel(input, setup, c.period);
    TaxState countTax;
    TaxState searchTax;
    const CashSearch counted = countCashSalary(model, countTax, searchLimit);
    const CashSearch searched = searchCashSalary(model, searchTax, searchLimit, c.scanBudget);
    EXPECT_EQ(searched.outcome, counted.outcome) << describe(model);
    EXPECT_EQ(searched.cashSalary, counted.cashSalary) << describe(model);
    EXPECT_EQ(searched.cashSalary, c.expectedCash);
}

INSTANTIATE_TEST_SUITE_P(Budgets, CashSalarySearchGiveUp, testing::ValuesIn(giveUpCases), test::CaseName());

struct FlatCase {
    const char* name;
    PackagePeriod period;
    double pensionCont, provCont, employeeUif;
    double travelAllowance, carValue;
};

// The pension (or pension and provident together) takes back every rand of cash, so the net pay is the
// travel allowance less the tax on a taxable income that does not move: a required net equal to the
// allowance is met only where the rounding of cash plus allowance tips it over, if anywhere.
constexpr FlatCase flatCases[] = {
    {"WholeAllowance", PackagePeriod::Annual, 100, 0, 0, 5000, 0},
    {"AllowanceInCents", PackagePeriod::Annual, 100, 0, 0, 1234.56, 0},
    {"AllowanceInCentsMonthly", PackagePeriod::Monthly, 100, 0, 0, 0.1, 0},
    {"TaxedAllowance", PackagePeriod::Annual, 100, 0, 0, 987654.32, 0},
    {"UifAboveTheCeiling", PackagePeriod::Monthly, 100, 0, 1, 3333.33, 0},
    {"HalfPensionHalfProvident", PackagePeriod::Annual, 50, 50, 0, 7777.77, -10000000},
    {"CarBenefitBelowZero", PackagePeriod::Monthly, 75, 25, 0, 42.42, -5000000},
    // UIF of the smallest subnormal takes next to nothing, unevenly, so the net is only bounded at or below 0.
    // A pension far under the spacing of the doubles around cash plus allowance vanishes in the sum.
    {"PensionTooSmallToCount", PackagePeriod::Annual, 1e-290, 100, 0, -1e13, 0},
    {"SubnormalUif", PackagePeriod::Annual, 100, 0, std::numeric_limits<double>::denorm_min(), 0, 0},
};

class FlatNetStretch : public testing::TestWithParam<FlatCase> {};

TEST_P(FlatNetStretch, EndsAsTheCountDoes) {
    const FlatCase& c = GetParam();
    PackageSetup setup = test::exampleSetup;
    setup.pensionCont = c.pensionCont;
    setup.provCont = c.provCont;
    setup.employeeUIF = c.employeeUif;
    PackageInput input;
    input.age = 40;
    input.travelAllowance = c.travelAllowance;
    input.carValue = c.carValue;
    NetToGrossModel model = netToGrossModel(input, setup, c.period);
    TaxState tax;
    model.netRequired = netToGrossStep(model, 1, tax).netPay;
    expectSameAsCount(model, 3'000'000);

    // Over the whole range the proved stretches leave at most the walking budget to count.
    const CashSearch searched = searchCashSalary(model, tax);
    if (searched.outcome == CashSearchOutcome::Found) {
        EXPECT_GT(netToGrossStep(model, searched.cashSalary, tax).netPay, model.netRequired);
        EXPECT_LE(netToGrossStep(model, searched.cashSalary - 1, tax).netPay, model.netRequired);
    }
}

INSTANTIATE_TEST_SUITE_P(Pensions, FlatNetStretch, testing::ValuesIn(flatCases), test::CaseName());

// Draws packages over every rule the search has to follow. Amounts are kept so that the count stays
// within `randomLimit` rands; the car benefit and the members' benefit lift the taxable income into
// every bracket without a large cash salary.
class PackageDrawer {
public:
    explicit PackageDrawer(std::uint64_t seed)
        : m_rng(seed) {}

    NetToGrossModel draw(double limit) {
        PackageSetup setup;
        setup.pensionCont = percent();
        setup.employerPenCont = percent();
        setup.provCont = percent();
        setup.employerProvCont = percent();
        setup.employeeUIF = chance(0.7) ? 1.0 : percent();
        setup.employerUIF = 1.0;
        setup.skillLevy = 1.0;
        setup.uifLimit = whole(0, chance(0.5) ? 5000 : 60000);
        const PackagePeriod period = chance(0.5) ? PackagePeriod::Annual : PackagePeriod::Monthly;

        PackageInput input;
        input.age = static_cast<std::int16_t>(chance(0.5) ? 64 : 65);
        input.carValue = chance(0.5) ? 0.0 : cents(0, 2'000'000);
        input.travelAllowance = chance(0.7) ? 0.0 : cents(0, 20000);
        input.otherFringeBenefits = chance(0.7) ? 0.0 : cents(0, 10000);
        input.otherExpenses[1].amount = chance(0.8) ? 0.0 : cents(0, 5000);
        input.principalMembers = static_cast<std::int16_t>(whole(0, 2));
        input.additionalBeneficiaries = static_cast<std::int16_t>(chance(0.8) ? whole(0, 5) : whole(0, 99));
        input.employerMedical = chance(0.5) ? 0.0 : cents(0, 300000);
        input.medicalAidOwn = chance(0.5) ? 0.0 : cents(0, 20000);
        input.medicalDeductions = chance(0.5) ? 0.0 : cents(0, 20000);
        input.raRequested = chance(0.4) ? 0.0 : cents(0, 40000);
        input.raDirective = chance(0.5) ? RaDirective::No : RaDirective::Yes;
        clearMedicalDeductionsBelow65(input);

        NetToGrossModel model = netToGrossModel(input, setup, period);
        TaxState tax;
        const double reached = netToGrossStep(model, whole(1, limit), tax).netPay;
        // A third of the draws land exactly on a net pay the count meets, the tie it must step past.
        model.netRequired = chance(0.33) ? reached : chance(0.5) ? shownAmount(reached) : cents(1, reached + 1000);
        return model;
    }

private:
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    double whole(double lo, double hi) {
        return static_cast<double>(
            std::uniform_int_distribution<long long>(static_cast<long long>(lo), static_cast<long long>(hi))(m_rng));
    }
    double cents(double lo, double hi) { return whole(lo * 100, hi * 100) / 100; }
    // Setup fields hold percentages with three decimals up to 100.
    double percent() { return chance(0.55) ? 0.0 : chance(0.5) ? whole(0, 15) / 2.0 : whole(0, 100000) / 1000.0; }

    std::mt19937_64 m_rng;
};

TEST(CashSalarySearchDifferential, AgreesWithTheCountOnRandomPackages) {
    constexpr double randomLimit = 25000;
    PackageDrawer drawer(20080229);
    int found = 0;
    for (int i = 0; i < 2000; ++i) {
        const NetToGrossModel model = drawer.draw(randomLimit);
        expectSameAsCount(model, randomLimit);
        if (HasFatalFailure()) {
            return;
        }
        TaxState tax;
        found += countCashSalary(model, tax, randomLimit).outcome == CashSearchOutcome::Found ? 1 : 0;
    }
    EXPECT_GT(found, 800) << "too few draws reach their net for the comparison to mean much";
}

} // namespace
} // namespace quorvel
