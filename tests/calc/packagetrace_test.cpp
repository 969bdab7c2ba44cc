#include "calc/grossnet.h"
#include "calc/netgross.h"

#include "support/casename.h"
#include "support/tracecheck.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct PackageTraceCase {
    const char* name;
    PackagePeriod period;
    int age;
    double amount; // the net required or the total package
    double carValue, carCost, travel, medicalOwn;
    int principals, beneficiaries;
    double employerMedical, fringe, raRequested;
    RaDirective directive;
    double medicalDeductions, otherExpense;
    double pensionCont, employerPenCont, provCont, employerProvCont;
};

constexpr RaDirective no = RaDirective::No;
constexpr RaDirective yes = RaDirective::Yes;
constexpr PackagePeriod monthly = PackagePeriod::Monthly;
constexpr PackagePeriod annual = PackagePeriod::Annual;

constexpr PackageTraceCase packageTraceCases[] = {
    {"MonthlyPlain", monthly, 40, 15000, 0, 0, 0, 0, 0, 0, 0, 0, 0, no, 0, 0, 0, 0, 0, 0},
    {"MonthlyWithFunds", monthly, 40, 15000, 0, 0, 0, 0, 2, 1, 2500, 0, 500, no, 0, 0, 7.5, 10, 2, 3},
    {"MonthlyCarAndTravel", monthly, 35, 22000, 180000, 0, 3000, 400, 1, 0, 600, 250, 0, no, 0, 0, 0, 0, 0, 0},
    {"MonthlyCarWithCost", monthly, 35, 22000, 180000, 4000, 0, 0, 0, 0, 0, 0, 0, no, 0, 0, 0, 0, 0, 0},
    {"AnnualDirectiveCoversRa", annual, 45, 400000, 0, 0, 0, 0, 1, 2, 30000, 0, 60000, yes, 0, 0, 5, 5, 0, 0},
    {"AnnualFrom65WithMedicalDeductions",
     annual,
     68,
     250000,
     0,
     0,
     0,
     6000,
     1,
     0,
     12000,
     0,
     0,
     no,
     8000,
     1500,
     0,
     0,
     0,
     0},
    {"AnnualAboveUifCeiling", annual, 40, 900000, 0, 0, 0, 0, 0, 0, 0, 0, 20000, no, 0, 0, 0, 0, 0, 0},
    {"MonthlySmall", monthly, 25, 1500, 0, 0, 0, 0, 0, 0, 0, 0, 0, no, 0, 0, 0, 0, 0, 0},
};

PackageInput packageInput(const PackageTraceCase& c, PackageFamily family) {
    PackageInput in;
    in.age = static_cast<std::int16_t>(c.age);
    (family == PackageFamily::NetToGross ? in.netRequired : in.packageAmount) = c.amount;
    in.carValue = c.carValue;
    in.carCost = c.carCost;
    in.travelAllowance = c.travel;
    in.medicalAidOwn = c.medicalOwn;
    in.principalMembers = static_cast<std::int16_t>(c.principals);
    in.additionalBeneficiaries = static_cast<std::int16_t>(c.beneficiaries);
    in.employerMedical = c.employerMedical;
    in.otherFringeBenefits = c.fringe;
    in.raRequested = c.raRequested;
    in.raDirective = c.directive;
    in.medicalDeductions = c.medicalDeductions;
    in.otherExpenses[0].amount = c.otherExpense;
    return in;
}

PackageSetup packageSetup(const PackageTraceCase& c) {
    PackageSetup setup = deliveredPackageSetup;
    setup.pensionCont = c.pensionCont;
    setup.employerPenCont = c.employerPenCont;
    setup.provCont = c.provCont;
    setup.employerProvCont = c.employerProvCont;
    return setup;
}

PackageResult calculate(PackageFamily family, PackageInput& in, const PackageSetup& setup, PackagePeriod period,
                        TaxState& tax, Trace* trace) {
    return family == PackageFamily::NetToGross ? calculateNetToGross(in, setup, period, tax, trace)
                                               : calculateGrossToNet(in, setup, period, tax, trace);
}

std::vector<std::pair<std::string, double>> fieldsOf(PackageFamily family, const PackageResult& r) {
    std::vector<std::pair<std::string, double>> fields{
        {"pension", r.pension},
        {"employerPension", r.employerPension},
        {"provident", r.provident},
        {"employerProvident", r.employerProvident},
        {"raAllowed", r.raAllowed},
        {"uifEmployee", r.uifEmployee},
        {"uifEmployer", r.uifEmployer},
        {"skillsLevy", r.skillsLevy},
        {"tax", r.tax},
        {"totalCost", r.totalCost},
        {"medicalBenefit", r.medicalBenefit},
        {"taxFreeMedical", r.taxFreeMedical},
        {"raLimitA", r.raLimitA},
        {"raBaseC", r.raBaseC},
        {"raLimitC", r.raLimitC},
    };
    if (family == PackageFamily::NetToGross) {
        fields.emplace_back("grossSalary", r.grossSalary);
        fields.emplace_back("cashSalary", r.cashSalary);
    } else {
        fields.emplace_back("takeHome", r.takeHome);
    }
    if (r.onceOffShown) {
        fields.emplace_back("onceOffCost", r.onceOffCost);
    }
    return fields;
}

class PackageTrace : public testing::TestWithParam<PackageTraceCase> {};

TEST_P(PackageTrace, ExplainsEveryFigureOfBothFamilies) {
    const PackageTraceCase& c = GetParam();
    for (const PackageFamily family : {PackageFamily::NetToGross, PackageFamily::GrossToNet}) {
        SCOPED_TRACE(family == PackageFamily::NetToGross ? "net to gross" : "gross to net");
        PackageInput input = packageInput(c, family);
        PackageInput untraced = input;
        TaxState tax;
        TaxState untracedTax;
        Trace trace;
        const PackageResult r = calculate(family, input, packageSetup(c), c.period, tax, &trace);
        const PackageResult plain = calculate(family, untraced, packageSetup(c), c.period, untracedTax, nullptr);
        ASSERT_FALSE(r.refused);
        EXPECT_EQ(r.tax, plain.tax);
        EXPECT_EQ(r.totalCost, plain.totalCost);
        EXPECT_EQ(r.cashSalary, plain.cashSalary);
        // The tax state keeps the figures of the result, not of the rand below it.
        EXPECT_EQ(tax.annualTaxable, untracedTax.annualTaxable);
        test::expectTraceExplains(trace, fieldsOf(family, r));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageTrace, testing::ValuesIn(packageTraceCases), test::CaseName{});

TEST(PackageTrace, NetToGrossStatesTheNetOneRandLower) {
    PackageInput input = packageInput(packageTraceCases[1], PackageFamily::NetToGross);
    TaxState tax;
    Trace trace;
    const PackageResult r =
        calculateNetToGross(input, packageSetup(packageTraceCases[1]), PackagePeriod::Monthly, tax, &trace);
    const auto lower = std::find_if(trace.steps().begin(), trace.steps().end(), [](const TraceStep& step) {
        return step.label.starts_with("Net pay one rand lower");
    });
    ASSERT_NE(lower, trace.steps().end());
    EXPECT_LE(lower->value, input.netRequired);
    EXPECT_NE(lower->label.find("R " + fig(r.cashSalary - 1)), std::string::npos) << lower->label;
    const auto net = std::find_if(trace.steps().rbegin(), trace.steps().rend(),
                                  [](const TraceStep& step) { return step.label.starts_with("Net pay: "); });
    ASSERT_NE(net, trace.steps().rend());
    EXPECT_GT(net->value, input.netRequired);
}

TEST(PackageTrace, ARefusalIsTheWholeWorking) {
    PackageInput input;
    input.netRequired = 1000;
    input.travelAllowance = 5000;
    TaxState tax;
    Trace trace;
    const PackageResult r = calculateNetToGross(input, deliveredPackageSetup, PackagePeriod::Monthly, tax, &trace);
    ASSERT_TRUE(r.refused);
    ASSERT_EQ(trace.steps().size(), 1u);
    EXPECT_NE(trace.steps().front().label.find(fringeBenefitsMessage), std::string::npos);
}

} // namespace
} // namespace quorvel
