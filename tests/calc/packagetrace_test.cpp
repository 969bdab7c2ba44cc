/*
 * Holds the trace of the package calculations against their results: the figures the window shows
 * must be explained by recorded steps, and recording must not alter them. A row of the case table
 * becomes an input and a setup, a calculation runs on them with a trace, and the result is turned
 * into two lists, raw numbers for the trace as a whole and formatted text for the shorter working.
 * Further tests pin down the check one rand below the answer, sweep many amounts and compare texts
 * word for word.
 */
#include "calc/grossnet.h"
#include "calc/netgross.h"

#include "support/casename.h"
#include "support/tracecheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel {
namespace {

// Rows are filled by position, so a field added in the middle shifts the meaning of the values
// after it. The last four are fund rates in percent and go to the setup; the figures before them
// go to the input.
struct PackageTraceCase {
    const char* name;
    PackagePeriod period;
    int age;
    double amount; // the net required or the total package
    double carValue, carCost, travel, medicalOwn;
    int principals, beneficiaries;
    double employerMedical, fringe, raRequested;
    RaDirective directive;
    double medicalDeductions, otherExpense, secondExpense;
    double pensionCont, employerPenCont, provCont, employerProvCont;
};

constexpr RaDirective no = RaDirective::No;
constexpr RaDirective yes = RaDirective::Yes;
constexpr PackagePeriod monthly = PackagePeriod::Monthly;
constexpr PackagePeriod annual = PackagePeriod::Annual;

// The medical cap is 530 a month for a principal member and 320 for a further beneficiary.
// MonthlyWithFunds therefore has a cap of 530 × 2 + 320 = 1 380 against 2 500 from the employer,
// and MonthlyBelow65WithinTheCap one of 1 060 against 800. A later test picks the second row by
// its index, so new rows belong after it.
constexpr PackageTraceCase packageTraceCases[] = {
    {"MonthlyPlain", monthly, 40, 15000, 0, 0, 0, 0, 0, 0, 0, 0, 0, no, 0, 0, 0, 0, 0, 0, 0},
    // The request is above every limit, so all three are worked.
    {"MonthlyWithFunds", monthly, 40, 15000, 0, 0, 0, 0, 2, 1, 2500, 0, 500, no, 0, 0, 0, 7.5, 10, 2, 3},
    {"MonthlyCarAndTravel", monthly, 35, 22000, 180000, 0, 3000, 400, 1, 0, 600, 250, 0, no, 0, 0, 0, 0, 0, 0, 0},
    {"MonthlyCarWithCost", monthly, 35, 22000, 180000, 4000, 0, 0, 0, 0, 0, 0, 0, no, 0, 0, 0, 0, 0, 0, 0},
    {"AnnualDirectiveCoversRa", annual, 45, 400000, 0, 0, 0, 0, 1, 2, 30000, 0, 60000, yes, 0, 0, 0, 5, 5, 0, 0},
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
     0,
     0},
    {"AnnualAboveUifCeiling", annual, 40, 900000, 0, 0, 0, 0, 0, 0, 0, 0, 20000, no, 0, 0, 0, 0, 0, 0, 0},
    {"MonthlySmall", monthly, 25, 1500, 0, 0, 0, 0, 0, 0, 0, 0, 0, no, 0, 0, 0, 0, 0, 0, 0},
    // Below 65 the medical deductions are cleared; the employer's medical aid stays within the cap; two
    // rows of other expenses.
    {"MonthlyBelow65WithinTheCap", monthly, 50, 9000, 0, 0, 0, 0, 2, 0, 800, 0, 0, no, 700, 1200, 600, 0, 0, 0, 0},
    // A directive above the pay leaves a taxable income below 0.
    {"MonthlyDirectiveAboveThePay", monthly, 40, 10000, 0, 0, 0, 0, 0, 0, 0, 0, 50000, yes, 0, 0, 0, 0, 0, 0, 0},
};

// Puts the amount into the required net or the package, depending on the family, and leaves the
// other at its default. One row can thus drive both calculations, though 15 000 is take-home pay
// in one and the whole package in the other.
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
    // Row 1 stays empty, so a case with two expenses also has a gap between them.
    in.otherExpenses[2].amount = c.secondExpense;
    return in;
}

// Replaces only the four fund rates; the UIF and levy settings stay as delivered.
PackageSetup packageSetup(const PackageTraceCase& c) {
    PackageSetup setup = deliveredPackageSetup;
    setup.pensionCont = c.pensionCont;
    setup.employerPenCont = c.employerPenCont;
    setup.provCont = c.provCont;
    setup.employerProvCont = c.employerProvCont;
    return setup;
}

// Picks the calculation by family. The input comes in by reference, so a caller that wants two
// runs from the same start copies it first. A null trace means a run without recording.
PackageResult calculate(PackageFamily family, PackageInput& in, const PackageSetup& setup, PackagePeriod period,
                        TaxState& tax, Trace* trace) {
    return family == PackageFamily::NetToGross ? calculateNetToGross(in, setup, period, tax, trace)
                                               : calculateGrossToNet(in, setup, period, tax, trace);
}

// The names are the keys that tie trace steps to figures, so they must equal the field names the
// calculations record. The values are unrounded, and a figure that belongs to one family is added
// for that family only.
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

// Each figure the window shows, as it shows it, where the calculation takes the path that gives it:
// no fund set up, no R/A requested, no medical deductions cleared and no once-off cost leave their
// fields at 0 without a line of the working.
std::vector<std::pair<std::string, std::string>> shownOf(PackageFamily family, const PackageTraceCase& c,
                                                         const PackageResult& r) {
    std::vector<std::pair<std::string, std::string>> shown{
        {"uifEmployee", formatAmount(r.uifEmployee)}, {"uifEmployer", formatAmount(r.uifEmployer)},
        {"skillsLevy", formatAmount(r.skillsLevy)},   {"tax", formatAmount(r.tax)},
        {"totalCost", formatAmount(r.totalCost)},
    };
    // Adds a field only if its path was taken. The callers below mostly test the rate or the
    // request, not the figure: an R/A request of 500 must have its line even if the amount allowed
    // comes out at 0.
    const auto when = [&](bool taken, const char* field, double value) {
        if (taken) {
            shown.emplace_back(field, formatAmount(value));
        }
    };
    when(c.pensionCont != 0, "pension", r.pension);
    when(c.employerPenCont != 0, "employerPension", r.employerPension);
    when(c.provCont != 0, "provident", r.provident);
    when(c.employerProvCont != 0, "employerProvident", r.employerProvident);
    when(c.raRequested != 0, "raAllowed", r.raAllowed);
    // Below 65 the deductions entered are cleared, so the figure shown is 0 and the working must
    // say so. With none entered there is nothing to clear and no line.
    when(c.age < 65 && c.medicalDeductions != 0, "medicalDeductions", 0.0);
    when(r.onceOffShown, "onceOffCost", r.onceOffCost);
    if (family == PackageFamily::NetToGross) {
        shown.emplace_back("grossSalary", formatAmount(r.grossSalary));
        shown.emplace_back("cashSalary", formatAmount(r.cashSalary, 0));
    } else {
        shown.emplace_back("takeHome", formatAmount(r.takeHome));
    }
    return shown;
}

class PackageTrace : public testing::TestWithParam<PackageTraceCase> {};

TEST_P(PackageTrace, ExplainsEveryFigureOfBothFamilies) {
    const PackageTraceCase& c = GetParam();
    for (const PackageFamily family : {PackageFamily::NetToGross, PackageFamily::GrossToNet}) {
        SCOPED_TRACE(family == PackageFamily::NetToGross ? "net to gross" : "gross to net");
        PackageInput input = packageInput(c, family);
        // Copied before either run, so nothing the first run changes in its input can reach the
        // second.
        PackageInput untraced = input;
        TaxState tax;
        TaxState untracedTax;
        Trace trace;
        const PackageResult r = calculate(family, input, packageSetup(c), c.period, tax, &trace);
        const PackageResult plain = calculate(family, untraced, packageSetup(c), c.period, untracedTax, nullptr);
        ASSERT_FALSE(r.refused);
        // Exact equality on doubles is intended: both runs do the same arithmetic, and recording
        // it must not move even the last digit.
        EXPECT_EQ(r.tax, plain.tax);
        EXPECT_EQ(r.totalCost, plain.totalCost);
        EXPECT_EQ(r.cashSalary, plain.cashSalary);
        // The tax state keeps the figures of the result, not of the rand below it.
        EXPECT_EQ(tax.annualTaxable, untracedTax.annualTaxable);
        test::expectTraceExplains(trace, fieldsOf(family, r));
        const std::vector<std::pair<std::string, std::string>> shown = shownOf(family, c, r);
        test::expectWorkingExplains(trace, shown);
        // A field the path does not reach has no line, and no line states a rule for another period.
        for (const char* field : {"pension", "employerPension", "provident", "employerProvident", "raAllowed",
                                  "medicalDeductions", "onceOffCost"}) {
            // Works in both directions: a taken path without its line fails, and so does a line
            // for a path that was not taken.
            const bool listed =
                std::any_of(shown.begin(), shown.end(), [&](const auto& f) { return f.first == field; });
            EXPECT_EQ(trace.workingFor(field) != nullptr, listed) << field << "\n" << trace.text(TraceView::Working);
        }
        for (const TraceStep& line : trace.workingLines()) {
            // The added space lets a division by 1 at the very end of a formula match too, while ÷
            // 12 does not.
            EXPECT_EQ((line.formula + " ").find(" ÷ 1 "), std::string::npos) << line.label << ": " << line.formula;
            EXPECT_EQ(line.formula.find("× 12 ÷ 12"), std::string::npos) << line.label << ": " << line.formula;
        }
    }
}

// The working opens with the cash salary found, then shows its net pay above the requirement and, in
// one line that feeds no field, the net pay one rand less not above it; the check's own arithmetic is
// under every step, where it feeds no field either and ends on that net pay.
TEST_P(PackageTrace, NetToGrossWorkingChecksTheCashSalaryFound) {
    const PackageTraceCase& c = GetParam();
    PackageInput input = packageInput(c, PackageFamily::NetToGross);
    TaxState tax;
    Trace trace;
    const PackageResult r = calculateNetToGross(input, packageSetup(c), c.period, tax, &trace);
    const std::vector<TraceStep>& lines = trace.workingLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().field, "cashSalary");
    const std::string text = trace.text(TraceView::Working);
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const TraceStep& line) {
        // The comma closes the figure, so a longer number that begins with the same digits does
        // not match.
        return line.label.starts_with("Net pay on R " + fig(r.cashSalary) + ",");
    });
    const auto lower = std::find_if(lines.begin(), lines.end(), [&](const TraceStep& line) {
        return line.label.starts_with("One rand less, at R " + money(r.cashSalary - 1) + ",");
    });
    ASSERT_NE(found, lines.end()) << text;
    ASSERT_NE(lower, lines.end()) << text;
    // Strictly above, while the lower salary may reach the requirement exactly. With 12 000
    // required, 16 379 giving 12 000.03 is the answer because 16 378 gives 11 999.38.
    EXPECT_GT(found->value, input.netRequired);
    EXPECT_NE(found->label.find(", above the R "), std::string::npos) << found->label;
    EXPECT_LE(lower->value, input.netRequired);
    // The search begins after the verdict, so the wording may differ between a net below the
    // requirement and one equal to it.
    EXPECT_NE(lower->label.find(" the R " + money(input.netRequired) + " required"), std::string::npos) << lower->label;
    EXPECT_TRUE(lower->field.empty()) << lower->label;
    EXPECT_TRUE(found < lower) << text;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const TraceStep& line) { return line.label.starts_with("Net pay on R "); }),
              1)
        << "the check is one line\n"
        << text;

    // The check is a single line in the working, so its arithmetic has to be looked for in the
    // full record of steps.
    const std::vector<TraceStep>& steps = trace.steps();
    const auto checkStart = std::find_if(steps.begin(), steps.end(), [](const TraceStep& step) {
        return step.label.starts_with("The check, one rand less");
    });
    // Starts at checkStart, so an earlier heading cannot be taken for the end of the check. If
    // checkStart was not found this gives the end as well, and the assertions below report it.
    const auto checkEnd = std::find_if(checkStart, steps.end(), [](const TraceStep& step) {
        return step.label.starts_with("The working on the cash salary");
    });
    ASSERT_NE(checkStart, steps.end()) << trace.text();
    ASSERT_NE(checkEnd, steps.end()) << trace.text();
    // Searches backwards from just before the closing heading to the opening one, which finds the
    // last net pay within the check and none recorded outside it.
    const auto checkNet = std::find_if(std::make_reverse_iterator(checkEnd), std::make_reverse_iterator(checkStart),
                                       [](const TraceStep& step) { return step.label.starts_with("Net pay: "); });
    ASSERT_NE(checkNet, std::make_reverse_iterator(checkStart)) << trace.text();
    EXPECT_EQ(checkNet->value, lower->value);
    EXPECT_NE(checkNet->formula.find(fig(r.cashSalary - 1) + " + "), std::string::npos) << checkNet->formula;
    // A step with a field would claim to explain a figure on screen, but these steps belong to a
    // salary that is not the answer.
    for (auto step = checkStart; step != checkEnd; ++step) {
        EXPECT_TRUE(step->field.empty()) << step->label;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageTrace, testing::ValuesIn(packageTraceCases), test::CaseName{});

// Takes MonthlyWithFunds by its position and writes the period out again, so that row must stay
// second and monthly.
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
    // Searched from the back, because the net pay on the salary found is recorded last, after the
    // one for the rand below.
    const auto net = std::find_if(trace.steps().rbegin(), trace.steps().rend(),
                                  [](const TraceStep& step) { return step.label.starts_with("Net pay: "); });
    ASSERT_NE(net, trace.steps().rend());
    EXPECT_GT(net->value, input.netRequired);
}

// Across amounts with cents, both periods, both sides of 65, funds at odd rates and each R/A path, every
// figure on screen is still worked again exactly from its line (written in full where the cents would
// not give it).
TEST(PackageTrace, EveryScreenFigureIsWorkedAgainExactly) {
    // Counts the packages that are not refused. The loops make 2 periods × 6 amounts × 2 ages × 2
    // pension rates × 2 directives × 2 families = 192, so at most 41 refusals pass the limit at
    // the end. Without that limit, a calculation that refused everything would pass here.
    int worked = 0;
    for (const PackagePeriod period : {monthly, annual}) {
        for (const double amount : {1234.56, 7777.0, 15000.0, 33333.33, 98765.43, 412345.67}) {
            for (const int age : {40, 70}) {
                for (const double pension : {0.0, 7.125}) {
                    for (const RaDirective directive : {no, yes}) {
                        // The car has a value but no cost, which opens the once-off path. A
                        // pension rate of 0 takes away only the employee's pension line, since the
                        // other three fund rates stay above 0. The same amounts serve both
                        // periods, so they are large beside the smallest pay and slight beside the
                        // largest.
                        PackageTraceCase c{"Sweep", period, age,    amount,  123456.78, 0,      1234.56,
                                           321.09,  1,      1,      1500.55, 77.77,     999.99, directive,
                                           345.67,  456.78, 210.01, pension, 9.75,      2.5,    3.25};
                        for (const PackageFamily family : {PackageFamily::NetToGross, PackageFamily::GrossToNet}) {
                            SCOPED_TRACE(
                                testing::Message()
                                << amount << (period == annual ? " a year" : " a month") << ", age " << age
                                << ", pension " << pension << ", directive " << (directive == yes ? "yes" : "no")
                                << (family == PackageFamily::NetToGross ? ", net to gross" : ", gross to net"));
                            PackageInput input = packageInput(c, family);
                            TaxState tax;
                            Trace trace;
                            const PackageResult r = calculate(family, input, packageSetup(c), period, tax, &trace);
                            if (!r.refused) {
                                test::expectWorkingExplains(trace, shownOf(family, c, r));
                                ++worked;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(worked, 150) << "too few of the packages are worked for the sweep to mean much";
}

// The working a clerk checks with a pocket calculator: the answer first, then the cash salary's net pay
// with its arithmetic and the net pay one rand less in one line; the other expenses added up once.
TEST(PackageTrace, NetToGrossWorkingAsAClerkReadsIt) {
    PackageInput input;
    input.age = 40;
    input.netRequired = 12000;
    input.otherExpenses[0].amount = 1200;
    input.otherExpenses[1].amount = 600;
    // The delivered setup supplies the UIF ceiling of 11 662 and the 1 % rates in the text below,
    // so a change to those delivered values changes the expected text.
    PackageSetup setup = deliveredPackageSetup;
    setup.pensionCont = 7.5;
    TaxState tax;
    Trace trace;
    calculateNetToGross(input, setup, PackagePeriod::Monthly, tax, &trace);
    // Hidden decimals matter here. The taxable income is 16 950.575, shown as 16 950.58; as 16
    // 950.58 × 12 gives 203 406.96, the yearly line writes the figure in full to reach 203 406.90.
    // The net pay line stays in cents and worked again gives 12 000.04, one cent off, which the
    // closing sentence allows for. One rand of salary moves the net by only 65 cents, as pension
    // and tax take the rest.
    EXPECT_EQ(trace.text(TraceView::Working),
              "Cash salary: the smallest whole rand whose net pay is above the R 12 000 required: 16 379\n"
              "Other expenses: 1 200 + 600 = 1 800.00\n"
              "Pension, 7.5 % of the cash salary: 16 379 × 7.5 % = 1 228.42\n"
              "Remuneration for the month: cash salary + other expenses: 16 379 + 1 800 = 18 179.00\n"
              "Taxable income for the month: remuneration less pension: 18 179 − 1 228.42 = 16 950.58\n"
              "Taxable income for a year (figures used in full): 16 950.575 × 12 = 203 406.90\n"
              "Tax from the table on 203 406.90, above R 180 000 up to R 250 000: 37 125 + (203 406.90 − 180 000) × 30 "
              "% = 44 147.07\n"
              "Tax for a year, less the primary rebate: 44 147.07 − 7 740 = 36 407.07\n"
              "Tax for the month: 36 407.07 ÷ 12 = 3 033.92\n"
              "UIF: the remuneration of R 18 179 is above the ceiling for a month: levied on: 11 662.00\n"
              "UIF employee, 1 %: the ceiling: 11 662 × 1 % = 116.62\n"
              "UIF employer, 1 %: the ceiling: 11 662 × 1 % = 116.62\n"
              "Skills levy, 1 %: remuneration less pension: (18 179 − 1 228.42) × 1 % = 169.51\n"
              "Net pay on R 16 379, above the R 12 000 required: cash salary less pension less tax less UIF: 16 379 − "
              "1 228.42 − 3 033.92 − 116.62 = 12 000.03\n"
              "One rand less, at R 16 378, net pay is below the R 12 000 required: 11 999.38\n"
              "Gross salary: the net required + pension + UIF + tax + other expenses: 12 000 + 1 228.42 + 116.62 + 3 "
              "033.92 + 1 800 = 18 178.96\n"
              "Cost to company: gross salary + UIF employer + skills levy: 18 178.96 + 116.62 + 169.51 = 18 465.09\n"
              "Figures are shown to the cent; the calculation keeps every decimal, so a line worked again may differ "
              "by a cent.\n");
}

// A label says what its figures are: the UIF ceiling of the period it is for, the members counted in
// the singular or the plural.
TEST(PackageTrace, LabelsFollowTheFigures) {
    struct Row {
        PackagePeriod period;
        int principals, beneficiaries;
        const char* line;
    };
    const Row rows[] = {
        {annual, 0, 0,
         "UIF: the package of R 150 000 is above the ceiling for a year, the monthly limit × 12: levied on: 10 000 × "
         "12 = 120 000.00\n"},
        {monthly, 0, 0, "UIF: the package of R 12 500 is above the ceiling for a month: levied on: 10 000.00\n"},
        {monthly, 1, 1,
         "Tax-free medical cap for the month: 530 a month for each of 1 principal member, 320 a month for each of 1 "
         "further beneficiary: 530 × 1 + 320 × 1 = 850.00\n"},
        {annual, 2, 3,
         "Tax-free medical cap for the year: 530 a month for each of 2 principal members, 320 a month for each of 3 "
         "further beneficiaries: (530 × 2 + 320 × 3) × 12 = 24 240.00\n"},
    };
    for (const Row& row : rows) {
        PackageInput input;
        input.age = 40;
        // The same pay in both periods, 12 500 × 12 = 150 000, and above the ceiling in both: 10
        // 000 a month or 120 000 a year.
        input.packageAmount = row.period == annual ? 150000 : 12500;
        input.principalMembers = static_cast<std::int16_t>(row.principals);
        input.additionalBeneficiaries = static_cast<std::int16_t>(row.beneficiaries);
        // 100 000 is far above both caps, 850 for the month and 24 240 for the year, so the cap
        // comes into play in the rows with members.
        input.employerMedical = row.principals != 0 ? 100000 : 0;
        PackageSetup setup = deliveredPackageSetup;
        setup.uifLimit = 10000;
        TaxState tax;
        Trace trace;
        calculateGrossToNet(input, setup, row.period, tax, &trace);
        // Each expected line ends in its line break, so extra text after the figure fails as well.
        EXPECT_NE(trace.text(TraceView::Working).find(row.line), std::string::npos) << trace.text(TraceView::Working);
    }
}

// A travel allowance of 5 000 against a required net of 1 000 is refused. Exactly one step may be
// recorded, the one with the message, so figures worked before or after the refusal would fail the
// count.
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
