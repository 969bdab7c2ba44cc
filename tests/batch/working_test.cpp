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

// Built on the first call and kept for the rest of the run, with the delivered package setup.
// work() and the tests look calculators up in this one list, and because it is a function static
// returned by reference, nothing found in it goes stale between the lookup and its use.
const std::vector<CalcSpec>& calculators() {
    static const std::vector<CalcSpec> all = allCalculators(deliveredPackageSetup);
    return all;
}

// The figures and the trace of one and the same run, kept together so that a test can hold the
// text of a line against the value it stands for.
struct Worked {
    Figures figures;
    Trace trace;
};

// Runs one calculator on one row of inputs and records its working on the way. It returns a value,
// so it cannot use the ASSERT macros, which need a void function: failures are recorded and the
// caller still gets a Worked, with empty figures and an empty trace when the name is unknown. A
// caller that indexes the figures must therefore check their number first.
Worked work(const std::string& calculator, const InputRow& inputs, PrintLanguage language = PrintLanguage::English) {
    const CalcSpec* calc = findCalculator(calculators(), calculator);
    Worked worked{{}, Trace(language)};
    if (calc == nullptr) {
        ADD_FAILURE() << "no calculator " << calculator;
        return worked;
    }
    worked.figures = runRow(*calc, inputs, &worked.trace);
    // The text after << is evaluated only when the expectation fails, that is when error holds a
    // value, so error->message is not reached on an empty one.
    EXPECT_FALSE(worked.figures.error) << calculator << ": " << worked.figures.error->message;
    return worked;
}

// The inputs the practitioner tried, and the help pages' examples.
const InputRow partYearCar{{"recKept", "0"},     {"origVal", "150000"},       {"allRec", "60000"},      {"openKm", "0"},
                           {"closeKm", "12520"}, {"startDate", "01/03/2007"}, {"endDate", "26/05/2007"}};
// Both provident contributions are 7.5 % of the same cash salary, and 52 537 × 7.5 % is 3 940.275,
// right on the half cent. The order of the multiplication decides on which side the double falls,
// so one contribution shows 3 940.28 and the other 3 940.27. The case
// one_figure_two_texts_says_why wants the working to explain this.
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
// 60 % of 1 001 is 600.60, so the taxable allowance has two distinct forms: 600.60 in the income
// and 601 in whole rand. With an allowance of 1 000 both would be 600 and a mix-up would go
// unseen.
const InputRow monthlyTravel{{"age", "40"}, {"salary", "10000"}, {"travelAllowance", "1001"}};

// How a window writes each output: whole numbers, rates in cents a km to a tenth (two decimals where
// the rate has them), everything else to the cent.
int windowDecimals(const std::string& calculator, const std::string& output);

// Makes the expected text from the figure alone, apart from the trace. Rates are first written
// with two decimals and then lose one trailing zero: 118.70 becomes 118.7, 57.25 stays as it is
// and 0.00 becomes 0.0, so one decimal is left at the least. Other outputs are written with the
// decimals that windowDecimals gives.
std::string windowText(const std::string& calculator, const std::string& output, double value) {
    if (output == "fixedRate" || output == "fuelRate" || output == "maintRate" || output == "totRate") {
        std::string text = formatAmount(value, 2);
        return text.back() == '0' ? text.substr(0, text.size() - 1) : text;
    }
    return formatAmount(value, windowDecimals(calculator, output));
}

// Looks the output up in a table of those shown in whole numbers; a name that is not in it gets 2.
// An output added to a calculator is thus expected to the cent until it is listed here.
int windowDecimals(const std::string& calculator, const std::string& output) {
    // Every value is 0, so the table serves as a set of names. The four rates are left out because
    // windowText deals with them before it asks for decimals.
    static const std::map<std::string, int> whole{
        {"taxableTravelShown", 0}, {"cashSalary", 0},     {"days", 0},      {"bussDist", 0},
        {"privDist", 0},           {"totDist", 0},        {"fixedCost", 0}, {"fractionKm", 0},
        {"fractionDays", 0},       {"yearDays", 0},       {"totCost", 0},   {"privUse", 0},
        {"dedClaim", 0},           {"travelExpenses", 0}, {"fbccAns1", 0},  {"fbccAns2", 0},
        {"raccAmount", 0},         {"ptComit", 0},        {"taxAmount", 0}, {"taxAmount2", 0},
        {"taxComit1", 0},          {"taxComit2", 0},      {"taxComit3", 0}};
    // Has to come before the lookup: dedClaim is in the table, so the comparison's claim would
    // otherwise be expected in whole rand, as it is for the car allowance.
    if (calculator == "car-comparison" && output == "dedClaim") {
        return 2; // the claim as the comparison takes it off the allowance
    }
    const auto found = whole.find(output);
    return found == whole.end() ? 2 : found->second;
}

// One run for EveryOutput. It holds no expected text, because the test derives that from the
// figures of the run itself; a new case needs only a calculator's name and its inputs.
struct EndCase {
    std::string name;
    std::string calculator;
    InputRow inputs;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// namespace of EndCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class EveryOutput : public ::testing::TestWithParam<EndCase> {};

// Each output the calculator gives has, in the working and in every step, a last line that feeds it
// and shows it as the window does.
TEST_P(EveryOutput, EndsOnTheWindowsText) {
    const EndCase& c = GetParam();
    const Worked worked = work(c.calculator, c.inputs);
    const CalcSpec* calc = findCalculator(calculators(), c.calculator);
    // work() has already reported an unknown name but carried on; here the test must stop, since
    // calc is dereferenced from the next line on.
    ASSERT_NE(calc, nullptr);
    // Below, values[i] is read as the figure of outputs[i], so both lists must have the same
    // length. This also stops a run that came back without figures before the loop reads past
    // their end.
    ASSERT_EQ(worked.figures.values.size(), calc->outputs.size());
    for (const TraceView view : {TraceView::Working, TraceView::Detail}) {
        const std::vector<TraceStep> lines = worked.trace.shown(view);
        const std::string text = worked.trace.text(view);
        for (std::size_t i = 0; i < calc->outputs.size(); ++i) {
            const std::string& output = calc->outputs[i];
            // Searches from the back: if several lines carry the same field, the last one is where
            // the reader ends, and an earlier one may show the figure with other decimals. The end
            // iterator means that no line feeds this output.
            const auto last =
                std::find_if(lines.rbegin(), lines.rend(), [&](const TraceStep& line) { return line.field == output; });
            const bool working = view == TraceView::Working;
            // The working writes the figures a practitioner works; every step has them all.
            if (last == lines.rend() && working) {
                // Only a missing line is excused in the working. An output that does have a line
                // there is checked like any other, and the Detail view gets no such pass.
                continue;
            }
            // Must be an ASSERT, as the next check dereferences last. It leaves the whole test, so
            // the outputs after a missing one are not checked in that run.
            ASSERT_NE(last, lines.rend()) << (working ? "working" : "every step") << ": no line ends " << output << "\n"
                                          << text;
            // Compares texts, not numbers, so a right figure with the wrong decimals fails too:
            // 600.60 is no match where the window shows 601.
            EXPECT_EQ(last->valueText, windowText(c.calculator, output, worked.figures.values[i]))
                << (working ? "working" : "every step") << ", " << output << ": " << last->label << "\n"
                << text;
        }
    }
}

// Between them the cases run eleven calculators, and another one is not covered until it gets a
// case here. Some sit on an edge: monthly_below_the_rebate has 3 000 × 12 × 18 % = 6 480 of tax
// against a rebate of 7 740, and monthly_travel_income_below_0 sets 600.60 of taxable travel
// against 5 000 of medical aid.
INSTANTIATE_TEST_SUITE_P(
    Calculators, EveryOutput,
    ::testing::Values(
        EndCase{"annual_part_year",
                "annual",
                {{"age", "40"}, {"salary", "100000"}, {"bonus", "10000"}, {"startDate", "01/06/2007"}}},
        EndCase{"monthly_travel", "monthly", monthlyTravel},
        // A tax of exactly 0: the rebate is more than the tax, and the window shows 0.00.
        EndCase{"monthly_below_the_rebate", "monthly", {{"age", "40"}, {"salary", "3000"}}},
        EndCase{"weekly_below_the_rebate", "weekly", {{"age", "40"}, {"salary", "500"}}},
        EndCase{"monthly_travel_income_below_0",
                "monthly",
                {{"age", "70"}, {"travelAllowance", "1001"}, {"medicalAid", "5000"}}},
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

namespace quorvel::batch {
namespace {

// The lines the practitioner asked for, for the inputs they tried: each finding's case names lines the
// working holds word for word (`holds`) and wordings it no longer has (`lacks`).
struct LineCase {
    std::string name;
    std::string calculator;
    InputRow inputs;
    // Each entry is searched for anywhere in the text, in no set order. One that ends in a newline
    // also pins the end of its line, so nothing may follow the figure; one without it may be a
    // mere fragment.
    std::vector<std::string> holds;
    // Also matched as fragments, so a short entry bans a lot: "rebate" rules out any line with
    // that word in it. An empty list checks nothing.
    std::vector<std::string> lacks;
    // Comes last and has a default, so that only the Afrikaans cases need to name a language.
    PrintLanguage language = PrintLanguage::English;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class PractitionersLines : public ::testing::TestWithParam<LineCase> {};

// Runs the case once and reads only the working, not every step. The checks are EXPECTs, so one
// run reports all the missing lines and all the banned wordings, each with the full text beside
// it.
TEST_P(PractitionersLines, AreTheWorking) {
    const LineCase& c = GetParam();
    const Worked worked = work(c.calculator, c.inputs, c.language);
    const std::string text = worked.trace.text(TraceView::Working);
    for (const std::string& line : c.holds) {
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\n" << text;
    }
    for (const std::string& wording : c.lacks) {
        EXPECT_EQ(text.find(wording), std::string::npos) << "still there: " << wording << "\n" << text;
    }
    // No figure below 0 on the way: a practitioner writes "no tax", not a negative tax.
    for (const TraceStep& line : worked.trace.shown(TraceView::Working)) {
        // Catches a result below 0, whichever output or step it belongs to.
        EXPECT_FALSE(line.valueText.starts_with("-")) << line.label << ": " << line.valueText;
        // Catches a line that starts out from a negative amount. Only a leading hyphen counts, so
        // a subtraction inside a formula, such as 7 740 − 956.98, passes.
        EXPECT_FALSE(line.formula.starts_with("-")) << line.label << ": " << line.formula;
    }
}

// The income is 100 − 2 701 = −2 601, and the bonus of 1 000 still leaves −1 601. The case depends
// on both being below 0: a bonus above 2 601 would bring the income back above it and call for
// other lines.
const InputRow seniorWithBonus{{"age", "70"}, {"salary", "100"}, {"medicalAid", "2701"}, {"bonus", "1000"}};
// 15 to 31 March is 17 of 31 days, both ends counted. The income brought to a year is 10 000 +
// 600.60 − 500 = 10 100.60, and × 31 ÷ 17 × 12 makes 221 024.89. The bonus of 300 stays out of
// that sum but does count for the 1 % UIF: 10 900.60 × 1 % = 109.01.
const InputRow partMonth{
    {"age", "70"},    {"salary", "10000"},         {"travelAllowance", "1001"}, {"medicalAid", "500"},
    {"bonus", "300"}, {"startDate", "15/03/2007"}, {"endDate", "31/03/2007"}};

// The amounts can be worked by hand from the inputs. In part_year_paye_is_the_total_less_site, 30
// 000 × 366 ÷ 184 × 18 % less 7 740 is 3 001.30 for a year, or 1 508.85 for 184 days; the bonus
// adds 360, which makes 1 868.85. The SITE ceiling for those days is 3 060 × 184 ÷ 366 = 1 538.36,
// which leaves 330.49 of PAYE. The texts must match to the character, including the spaces in
// thousands and the × and − signs.
INSTANTIATE_TEST_SUITE_P(
    Findings, PractitionersLines,
    ::testing::Values(
        LineCase{"car_part_year_limits_for_the_period",
                 "car-allowance",
                 partYearCar,
                 {"Business km, more than 7 606.56 km, for 87 of 366 days, 32 000 × 87 ÷ 366, less the 4 278.69 "
                  "deemed private, 18 000 × 87 ÷ 366, cut to two decimals"},
                 {"more than 32 000 km"}},
        LineCase{"car_part_year_fewer_km_than_the_periods_deemed_private",
                 "car-allowance",
                 {{"recKept", "0"},
                  {"origVal", "150000"},
                  {"allRec", "60000"},
                  {"closeKm", "2520"},
                  {"startDate", "01/03/2007"},
                  {"endDate", "26/05/2007"}},
                 {"Business km: none, fewer km than the 4 278.68 deemed private, for 87 of 366 days, 18 000 × 87 "
                  "÷ 366: 0\n"},
                 {"than the 18 000"}},
        // The travel lines stand before an income below 0: the window shows them all the same.
        LineCase{"month_income_below_0_keeps_its_travel_lines",
                 "monthly",
                 {{"age", "70"}, {"travelAllowance", "1001"}, {"medicalAid", "5000"}},
                 {"Taxable travel allowance, shown in whole rand: 601\n", "so no tax: 0.00\n"},
                 {"Tax from the table"}},
        LineCase{"month_income_below_0_pays_no_tax",
                 "monthly",
                 {{"age", "70"}, {"medicalAid", "2701"}},
                 {"Income for the month: less medical aid: below 0, so no tax: 0.00\n", "Tax for the month: 0.00\n"},
                 {"Tax from the table", "rebate"}},
        LineCase{"week_income_below_0_with_a_bonus_pays_no_tax",
                 "weekly",
                 seniorWithBonus,
                 {"Income for the week: salary less medical aid (100 − 2 701): below 0, also with the bonus of 1 000, "
                  "so no tax: 0.00\n",
                  "Tax for the week: 0.00\n"},
                 {"Tax from the table", "shown as 0"}},
        // A tax of exactly 0 is no tax below 0: nothing to show as 0.
        LineCase{"month_rebate_above_the_tax_leaves_none",
                 "monthly",
                 {{"age", "40"}, {"salary", "3000"}},
                 {"the rebate of 7 740 is more than the tax of 6 480, so no tax: 0.00\n", "Tax for the month: 0.00\n"},
                 {"below 0"}},
        LineCase{"week_rebate_above_the_tax_leaves_none",
                 "weekly",
                 {{"age", "40"}, {"salary", "100"}},
                 {"Tax for a year, less the primary rebate: the rebate of 7 740 is more than the tax of 936, so no "
                  "tax: 0.00\n",
                  "Tax for the week: 0.00\n"},
                 {"shown as 0"}},
        LineCase{"day_rebate_left_over_comes_off_the_bonus_tax",
                 "daily",
                 {{"age", "40"}, {"salary", "20.37"}, {"bonus", "3000"}},
                 {"Rebate left over: the primary rebate less the tax for a year without the bonus: 7 740 − 956.98 = "
                  "6 783.02\n",
                  "Rebate left over for the day: 6 783.02 ÷ 261 = 25.99\n",
                  "Tax for the day: the tax on the bonus less the rebate left over: 540 − 25.99 = 514.01\n"},
                 {"The rest for"}},
        // SITE reaches its ceiling with the bonus's tax, above the year's tax without it: PAYE is the
        // total less SITE, not a PAYE below 0 brought to the days.
        LineCase{"part_year_paye_is_the_total_less_site",
                 "annual",
                 {{"age", "40"},
                  {"salary", "30000"},
                  {"bonus", "2000"},
                  {"startDate", "01/03/2007"},
                  {"endDate", "31/08/2007"}},
                 {"PAYE for the 184 days: the total tax less SITE: 1 868.85 − 1 538.36 = 330.49\n"},
                 {"3 001.30 − 3 060"}},
        LineCase{"year_income_below_0_pays_no_tax",
                 "annual",
                 {{"age", "40"}, {"salary", "30000"}, {"pensionContributions", "40000"}},
                 {"Taxable income: salary less deductions (30 000 − 40 000): below 0, so no tax: 0.00\n",
                  "SITE: 0.00\n", "PAYE: 0.00\n", "Total tax: 0.00\n"},
                 {"Tax from the table"}},
        LineCase{"rebate_above_the_tax_leaves_none",
                 "annual",
                 {{"age", "70"}, {"salary", "62000"}, {"medicalAid", "60000"}, {"bonus", "3000"}},
                 {"Tax with the bonus, less the rebates from age 65 (7 740 + 4 680): the rebate of 12 420 is more "
                  "than the tax of 900, so no tax: 0.00\n"},
                 {"taken as 0"}},
        LineCase{"package_rebate_above_the_tax_leaves_none",
                 "gross-to-net",
                 {{"period", "monthly"}, {"age", "40"}, {"packageAmount", "1000"}},
                 {"Tax for a year, less the primary rebate: the rebate of 7 740 is more than the tax of 2 160, so no "
                  "tax for the month: 0.00\n"},
                 {"Below the rebate"}},
        LineCase{"one_figure_two_texts_says_why",
                 "net-to-gross",
                 oneFigureTwoTexts,
                 {"Provident fund, 7.5 % of the cash salary: 52 537 × 7.5 % = 3 940.28\n",
                  "Employer's provident fund, 7.5 % of the cash salary; with the rate taken first the product lies a "
                  "hair below the half cent, so it rounds down (3 940.27, not 3 940.28): 52 537 × 7.5 % = 3 940.27\n"},
                 {}},
        LineCase{"total_from_the_shown_site_and_paye",
                 "annual",
                 {{"age", "40"}, {"salary", "100000"}, {"bonus", "10000"}, {"startDate", "01/06/2007"}},
                 {"Total tax for the 274 days: SITE + PAYE: 2 290.82 + 13 519.26 = 15 810.08\n"},
                 {"(figures used in full)"}},
        LineCase{"monthly_taxable_travel_to_the_cent_and_in_whole_rand",
                 "monthly",
                 monthlyTravel,
                 {"Taxable travel allowance: 60 % × 1 001 = 600.60\n",
                  "Taxable travel allowance, shown in whole rand: 601\n",
                  "Income for the month: salary + taxable travel: 10 000 + 600.60 = 10 600.60\n"},
                 {}},
        LineCase{"weekly_taxable_travel_has_its_line",
                 "weekly",
                 {{"age", "40"}, {"salary", "2000"}, {"travelAllowance", "1001"}},
                 {"Taxable travel allowance: 60 % × 1 001 = 600.60\n"},
                 {"60 % × 1 001)"}},
        LineCase{"daily_taxable_travel_has_its_line",
                 "daily",
                 {{"age", "40"}, {"salary", "500"}, {"travelAllowance", "101"}},
                 {"Taxable travel allowance: 60 % × 101 = 60.60\n"},
                 {}},
        LineCase{"package_uif_base_stated",
                 "net-to-gross",
                 oneFigureTwoTexts,
                 {"UIF: the remuneration of R 57 242.20 is above the ceiling for a month: levied on: 11 662.00\n"},
                 {"Above the UIF ceiling"}},
        LineCase{"package_uif_base_stated_for_a_year",
                 "gross-to-net",
                 {{"period", "annual"}, {"age", "40"}, {"packageAmount", "150000"}},
                 {"UIF: the package of R 150 000 is above the ceiling for a year, the monthly limit × 12: levied on: "
                  "11 662 × 12 = 139 944.00\n"},
                 {}},
        LineCase{"net_to_gross_check_in_one_line",
                 "net-to-gross",
                 oneFigureTwoTexts,
                 {"One rand less, at R 52 536, net pay is below the R 35 788.62 required: 35 788.42\n"},
                 {"One rand less, on a cash salary", "Net pay on R 52 536"}},
        LineCase{
            "afrikaans_month",
            "monthly",
            partMonth,
            {"Inkomste herlei na 'n jaar: 17 van 31 dae gewerk (× 31 ÷ 17 × 12): 10 100,60 × 31 ÷ 17 × 12 = "
             "221 024,89\n",
             "min mediesefondsbydraes", "die belasting op die bonus + die res",
             "WVF werknemer, 1 %: salaris + bonus + belasbare reistoelae: (10 000 + 300 + 600,60) × 1 % = 109,01\n",
             "Bedrae word tot die sent getoon; die berekening gebruik onafgeronde bedrae; 'n herberekening kan 'n "
             "sent verskil.\n"},
            {"UIF", "geskaal", "die bonus se belasting", "mediese fonds "},
            PrintLanguage::Afrikaans},
        LineCase{"afrikaans_week_above_the_ceiling",
                 "weekly",
                 {{"age", "40"}, {"salary", "5000"}, {"normalWeekDays", "5"}, {"thisWeekDays", "3"}},
                 {"Inkomste herlei na 'n jaar: 3 van 5 dae van 'n normale week gewerk (× 5 ÷ 3 × 52)",
                  "Besoldiging vir WVF: salaris", "Bo die WVF-plafon vir 'n week"},
                 {"UIF"},
                 PrintLanguage::Afrikaans},
        LineCase{"afrikaans_part_year",
                 "annual",
                 {{"age", "40"}, {"salary", "100000"}, {"bonus", "10000"}, {"startDate", "01/06/2007"}},
                 {"Dae van 01/06/2007 tot 29/02/2008 (uit 'n jaar van 366 dae): 274\n",
                  "SIBW + LBS: 2 290,82 + 13 519,26 = 15 810,08\n"},
                 {},
                 PrintLanguage::Afrikaans}),
    test::CaseName());

// Afrikaans writes WVF and a decimal comma in both views, whatever the calculator and its figures.
TEST(AfrikaansWorking, WritesWvfAndADecimalComma) {
    // Uneven amounts such as 700.55, 7 777 and 200 000.55 bring cents into the text. With round
    // ones the search for a decimal point could pass because there was no decimal to find.
    const std::vector<std::pair<std::string, InputRow>> rows{
        {"monthly", partMonth},
        {"weekly", {{"age", "40"}, {"salary", "5000"}, {"travelAllowance", "333"}, {"thisWeekDays", "3"}}},
        {"daily", {{"age", "66"}, {"salary", "700.55"}, {"medicalAid", "12"}, {"bonus", "250"}}},
        {"annual", {{"age", "40"}, {"salary", "100001"}, {"travelAllowance", "7777"}, {"startDate", "01/06/2007"}}},
        {"tax-table", {{"age", "70"}, {"annualTaxable", "200000.55"}}}};
    for (const auto& [calculator, inputs] : rows) {
        const Worked worked = work(calculator, inputs, PrintLanguage::Afrikaans);
        for (const TraceView view : {TraceView::Working, TraceView::Detail}) {
            const std::string text = worked.trace.text(view);
            EXPECT_EQ(text.find("UIF"), std::string::npos) << calculator << "\n" << text;
            // Visits each full stop in turn, going on from the place after the last one found. A
            // full stop that ends a sentence is allowed; only one with a digit on both sides
            // counts as a decimal point.
            for (std::size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + 1)) {
                const bool betweenDigits = at > 0 && at + 1 < text.size() && std::isdigit(text[at - 1]) != 0 &&
                                           std::isdigit(text[at + 1]) != 0;
                // Shows some 60 bytes around the point instead of the whole text. Near the start
                // it begins at 0, because at - 30 would wrap round on an unsigned type; at the
                // other end substr stops by itself.
                EXPECT_FALSE(betweenDigits) << calculator << ": " << text.substr(at < 30 ? 0 : at - 30, 60);
            }
        }
    }
}

// The help page's example of net to gross, and the practitioner's, fit a page: the check one rand less
// takes one line.
TEST(NetToGrossWorking, FitsTwentyLines) {
    // Unlike the practitioner's row, this one states its own UIF limit and its UIF and levy
    // percentages.
    InputRow example{{"period", "monthly"}, {"netRequired", "10000"}, {"age", "40"},     {"uifLimit", "10000"},
                     {"employeeUIF", "1"},  {"employerUIF", "1"},     {"skillLevy", "1"}};
    for (const InputRow& inputs : {example, oneFigureTwoTexts}) {
        const Worked worked = work("net-to-gross", inputs);
        // 21 is the limit for both rows. The practitioner's has more amounts to account for, among
        // them travel, medical and provident fund, so only the help page's example is held to 20,
        // after the loop.
        EXPECT_LE(worked.trace.workingLines().size(), 21U) << worked.trace.text(TraceView::Working);
    }
    EXPECT_LE(work("net-to-gross", example).trace.workingLines().size(), 20U);
}

} // namespace
} // namespace quorvel::batch
