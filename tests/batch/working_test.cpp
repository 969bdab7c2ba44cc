// The working a practitioner would sign, read as the command line and the windows read it: every
// output ends, in both views, on a line showing it as the window does; and the lines the practitioner
// asked for, for the inputs they tried.

#include "batch/batch.h"

#include "calc/rounding.h"
#include "calc/setupvalues.h"
#include "calc/trace.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace quorvel::batch {
namespace {

const std::vector<CalcSpec>& calculators() {
    static const std::vector<CalcSpec> all = allCalculators(deliveredPackageSetup);
    return all;
}

struct Worked {
    Figures figures;
    Trace trace;
};

Worked work(const std::string& calculator, const InputRow& inputs,
            PrintLanguage language = PrintLanguage::English) {
    const CalcSpec* spec = findCalculator(calculators(), calculator);
    Worked worked{{}, Trace(language)};
    if (spec == nullptr) {
        ADD_FAILURE() << "no calculator " << calculator;
        return worked;
    }
    worked.figures = runRow(*spec, inputs, &worked.trace);
    EXPECT_FALSE(worked.figures.error) << calculator << ": " << worked.figures.error->message;
    return worked;
}

// The inputs the practitioner tried, and the help pages' examples.
const InputRow partYearCar{{"recKept", "0"},    {"origVal", "150000"},       {"allRec", "60000"},
                           {"openKm", "0"},     {"closeKm", "12520"},        {"startDate", "01/03/2007"},
                           {"endDate", "26/05/2007"}};
const InputRow oneFigureTwoTexts{{"period", "monthly"},
                                 {"age", "64"},
                                 {"netRequired", "35788.62"},
                                 {"travelAllowance", "4977"},
                                 {"employerMedical", "2889"},
                                 {"principalMembers", "1"},
                                 {"additionalBeneficiaries", "2"},
                                 {"raRequested", "1277"},
                                 {"raDirective", "yes"},
                                 {"provCont", "7.5"},
                                 {"employerProvCont", "7.5"}};
const InputRow monthlyTravel{{"age", "40"}, {"salary", "10000"}, {"travelAllowance", "1001"}};

// How a window writes each output: whole numbers, rates in cents a km to a tenth (two decimals where
// the rate has them), everything else to the cent.
int windowDecimals(const std::string& calculator, const std::string& output);

std::string windowText(const std::string& calculator, const std::string& output, double value) {
    if (output == "fixedRate" || output == "fuelRate" || output == "maintRate" || output == "totRate") {
        std::string text = formatAmount(value, 2);
        return text.back() == '0' ? text.substr(0, text.size() - 1) : text;
    }
    return formatAmount(value, windowDecimals(calculator, output));
}

int windowDecimals(const std::string& calculator, const std::string& output) {
    static const std::map<std::string, int> whole{
        {"taxableTravelShown", 0}, {"cashSalary", 0}, {"days", 0},       {"bussDist", 0},       {"privDist", 0},
        {"totDist", 0},            {"fixedCost", 0},  {"fractionKm", 0}, {"fractionDays", 0},   {"yearDays", 0},
        {"totCost", 0},            {"privUse", 0},    {"dedClaim", 0},   {"travelExpenses", 0}, {"fbccAns1", 0},
        {"fbccAns2", 0},           {"raccAmount", 0}, {"ptComit", 0},    {"taxAmount", 0},      {"taxAmount2", 0},
        {"taxComit1", 0},          {"taxComit2", 0},  {"taxComit3", 0}};
    if (calculator == "car-comparison" && output == "dedClaim") {
        return 2; // the claim as the comparison takes it off the allowance
    }
    const auto found = whole.find(output);
    return found == whole.end() ? 2 : found->second;
}

struct EndCase {
    std::string name;
    std::string calculator;
    InputRow inputs;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class EveryOutput : public ::testing::TestWithParam<EndCase> {};

// Each output the calculator gives has, in the working and in every step, a last line that feeds it
// and shows it as the window does.
TEST_P(EveryOutput, EndsOnTheWindowsText) {
    const EndCase& c = GetParam();
    const Worked worked = work(c.calculator, c.inputs);
    const CalcSpec* spec = findCalculator(calculators(), c.calculator);
    ASSERT_NE(spec, nullptr);
    ASSERT_EQ(worked.figures.values.size(), spec->outputs.size());
    for (const TraceView view : {TraceView::Working, TraceView::Detail}) {
        const std::vector<TraceStep> lines = worked.trace.shown(view);
        const std::string text = worked.trace.text(view);
        for (std::size_t i = 0; i < spec->outputs.size(); ++i) {
            const std::string& output = spec->outputs[i];
            const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                           [&](const TraceStep& line) { return line.field == output; });
            const bool working = view == TraceView::Working;
            // The working writes the figures a practitioner works; every step has them all.
            if (last == lines.rend() && working) {
                continue;
            }
            ASSERT_NE(last, lines.rend()) << (working ? "working" : "every step") << ": no line ends " << output
                                          << "\n"
                                          << text;
            EXPECT_EQ(last->valueText, windowText(c.calculator, output, worked.figures.values[i]))
                << (working ? "working" : "every step") << ", " << output << ": " << last->label << "\n"
                << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calculators, EveryOutput,
    ::testing::Values(
        EndCase{"annual_part_year",
                "annual",
                {{"age", "40"}, {"salary", "100000"}, {"bonus", "10000"}, {"startDate", "01/06/2007"}}},
        EndCase{"monthly_travel", "monthly", monthlyTravel},
        EndCase{"weekly_travel", "weekly", {{"age", "40"}, {"salary", "2000"}, {"travelAllowance", "1001"}}},
        EndCase{"daily_travel", "daily", {{"age", "40"}, {"salary", "500"}, {"travelAllowance", "101"}}},
        EndCase{"net_to_gross", "net-to-gross", oneFigureTwoTexts},
        EndCase{"gross_to_net", "gross-to-net", {{"period", "monthly"}, {"age", "40"}, {"packageAmount", "12500"}}},
        EndCase{"car_allowance_part_year", "car-allowance", partYearCar},
        EndCase{"company_car",
                "company-car",
                {{"fbccCarValue", "150000"}, {"fbccFuelBy", "1"}, {"fbccMaintBy", "1"}, {"fbccMonths", "7"}}},
        EndCase{"company_house_below_0",
                "company-house",
                {{"raccSalary", "25000"}, {"raccRooms", "3"}, {"raccRent", "1500"}, {"raccPeriod", "12"}}},
        EndCase{"car_comparison",
                "car-comparison",
                {{"cmpTaxInc", "200000"},
                 {"cmpCarVal", "150000"},
                 {"recKept", "0"},
                 {"origVal", "150000"},
                 {"allRec", "60000"},
                 {"closeKm", "40000"}}},
        EndCase{"tax_table", "tax-table", {{"age", "40"}, {"annualTaxable", "100000"}}}),
    test::CaseName());

} // namespace
} // namespace quorvel::batch
