/*
 * Checks the choices made before a list is printed: which rows the --rows option picks, and which
 * printouts and languages a calculator refuses. Row choices are read into ranges first, then a
 * filter is stepped once for each row of the list and asked at the end about rows that were not
 * there. Refusals are compared as whole messages, and an empty one means the request is allowed.
 */
#include "batch/printoptions.h"

#include "calc/setupvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::batch {
namespace {

// The list is built at the first call and kept, so the references returned stay valid for later
// calls.
const CalcSpec& calculator(const std::string& name) {
    static const std::vector<CalcSpec> all = allCalculators(deliveredPackageSetup);
    const CalcSpec* found = findCalculator(all, name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// The rows chosen as they are counted, and the fault said once the list's length is known.
TEST(RowFilter, ChoosesTheNamedRowsAsTheyAreCounted) {
    // Rows come out in list order, whatever order they were named in: 3,1 picks 1 and then 3. A
    // row named twice, as in 2-3,3, is picked once. With 5-7 and six rows, 5 and 6 are still
    // picked and 7 is reported.
    const struct {
        const char* rows; // --rows; nullptr for none
        std::size_t count;
        std::vector<std::size_t> chosen;
        const char* beyond;
    } cases[] = {
        {nullptr, 3, {1, 2, 3}, ""},
        {"2,5-7", 7, {2, 5, 6, 7}, ""},
        {"3,1", 3, {1, 3}, ""},
        {"2-3,3", 4, {2, 3}, ""},
        {"2,5-7", 6, {2, 5, 6}, "--rows: row 7 is beyond the list's 6 rows"},
        {"1", 0, {}, "--rows: row 1 is beyond the list's 0 rows"},
    };
    for (const auto& c : cases) {
        // Left empty when there is no option, which makes the filter choose every row.
        std::optional<RowRanges> ranges;
        if (c.rows != nullptr) {
            std::string problem;
            ranges = readRowsOption(c.rows, problem);
            ASSERT_TRUE(ranges.has_value()) << c.rows << problem;
        }
        RowFilter filter(ranges);
        std::vector<std::size_t> chosen;
        for (std::size_t row = 1; row <= c.count; ++row) {
            // Each call moves on by one row and answers for that row, so it is called exactly once
            // per row.
            if (filter.next()) {
                chosen.push_back(row);
            }
            // Counts the rows passed over as well as the chosen ones.
            EXPECT_EQ(filter.rows(), row);
        }
        const char* const name = c.rows != nullptr ? c.rows : "(all)";
        EXPECT_EQ(chosen, c.chosen) << name;
        EXPECT_EQ(filter.chosen(), c.chosen.size()) << name;
        // Asked after the loop, because how many rows there are is known only then.
        EXPECT_EQ(filter.beyond(), c.beyond) << name;
    }
}

TEST(PrintOptions, RefuseWhatTheCalculatorCannotPrint) {
    std::string problem;
    EXPECT_FALSE(readRowsOption("0", problem));
    EXPECT_EQ(problem, "--rows: \"0\" is no row or range of rows (rows count from 1, as in 2,5-7)");
    EXPECT_FALSE(readRowsOption("", problem));
    EXPECT_EQ(problem, "--rows: no rows named");

    // The two refusals are separate: annual payslips are refused while both languages pass. The
    // answer for German depends on the calculator: one that has two languages names them, and one
    // that speaks English only says so, for Afrikaans too.
    const struct {
        const char* calculator;
        bool payslips;
        const char* print;   // printRefusal
        const char* english; // languageRefusal for "en"
        const char* afrikaans;
        const char* german;
    } cases[] = {
        {"monthly", true, "", "", "", "--language takes en or af"},
        {"monthly", false, "", "", "", "--language takes en or af"},
        {"annual", false, "", "", "", "--language takes en or af"},
        {"annual", true, "the annual calculator gives no payslips", "", "", "--language takes en or af"},
        {"net-to-gross", false, "", "", "the net-to-gross calculator speaks English only",
         "the net-to-gross calculator speaks English only"},
        {"car-allowance", false, "the car-allowance calculator has no printout for a staff list", "",
         "the car-allowance calculator speaks English only", "the car-allowance calculator speaks English only"},
    };
    for (const auto& c : cases) {
        const CalcSpec& calc = calculator(c.calculator);
        const std::string name = std::string(c.calculator) + (c.payslips ? " payslips" : " printouts");
        EXPECT_EQ(printRefusal(calc, c.payslips), c.print) << name;
        EXPECT_EQ(languageRefusal(calc, "en", c.payslips), c.english) << name;
        EXPECT_EQ(languageRefusal(calc, "af", c.payslips), c.afrikaans) << name;
        EXPECT_EQ(languageRefusal(calc, "de", c.payslips), c.german) << name;
    }
}

} // namespace
} // namespace quorvel::batch
