#include "batch/batch.h"
#include "batch/calcspec.h"
#include "batch/payperiod.h"
#include "batch/stafflist.h"
#include "calc/setupvalues.h"
#include "calc/taxyear.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::batch {
namespace {

StaffList listOf(const char* calculator, const char* csv) {
    static const std::vector<CalcSpec> calculators = allCalculators(deliveredPackageSetup);
    StaffList list(*findCalculator(calculators, calculator));
    const auto error = list.loadCsv(csv, "payslip.csv");
    EXPECT_FALSE(error) << (error ? error->message : "");
    return list;
}

std::vector<std::int64_t> centsOf(const std::vector<PayslipLine>& lines) {
    std::vector<std::int64_t> cents;
    for (const PayslipLine& line : lines) {
        cents.push_back(line.cents);
    }
    return cents;
}

// Each figure worked by hand from the 2008 table, the rebates and the Setup rates, never by the code
// under test; the comments give the working.
struct SlipCase {
    const char* name;
    const char* calculator;
    const char* csv;
    std::array<std::int64_t, 4> earnings;   // salary, commissions, bonus, travel allowance
    std::array<std::int64_t, 5> deductions; // tax, UIF, pension, R/A, medical aid
    std::array<std::int64_t, 2> employer;   // UIF, skills levy
    std::int64_t net;
};

const SlipCase slipCases[] = {
    // Income 20 000 + 1 500 + 60 % of 2 000 − 1 000 − 500 = 21 200 a month, 254 400 a year;
    // tax 58 125 + 35 % of 4 400 = 59 665, less 7 740 = 51 925, ÷ 12 = 4 327.08. UIF on the ceiling
    // 11 662 at 1 % = 116.62 each; levy 1 % of 21 200 − 1 500 + 1 500 = 212.00. Medical aid is
    // paid from the salary though it does not count below 65.
    {"MonthBelow65WithFunds",
     "monthly",
     "name,age,salary,commissions,travelAllowance,pensionContributions,raContributions,medicalAid\n"
     "Anna,40,20000,1500,2000,1000,500,800\n",
     {2000000, 150000, 0, 200000},
     {432708, 11662, 100000, 50000, 80000},
     {11662, 21200},
     1675630},
    // A week of 3 001.12, 156 058.24 a year: 20 250 + 25 % of 43 558.24 = 31 139.56, less 7 740,
    // ÷ 52 = 449.99. The ceiling 11 662 × 12 ÷ 52 = 2 691.23: 1 % = 26.91, the employer's 2 % = 53.82;
    // levy 0.5 % of 3 000.55 + 0.57 = 15.01.
    {"WeekOwnRates",
     "weekly",
     "name,age,salary,commissions,employeeUIF,employerUIF,skillLevy\nBen,30,3000.55,0.57,1,2,0.5\n",
     {300055, 57, 0, 0},
     {44999, 2691, 0, 0, 0},
     {5382, 1501},
     252422},
    // A day of 900.25 − 50 medical (from 65) = 850.25, × 261 = 221 915.25: 37 125 + 30 % of
    // 41 915.25 = 49 699.58, less 12 420, ÷ 261 = 142.83. The ceiling 11 662 × 12 ÷ 200 = 699.72:
    // 1 % = 7.00; levy 1 % of 900.25 = 9.00.
    {"DayFrom65",
     "daily",
     "name,age,salary,medicalAid\nCara,70,900.25,50\n",
     {90025, 0, 0, 0},
     {14283, 700, 0, 0, 5000},
     {700, 900},
     70042},
};

class PayslipAmounts : public testing::TestWithParam<SlipCase> {};

TEST_P(PayslipAmounts, AreTheFiguresWorkedByHand) {
    const SlipCase& c = GetParam();
    const StaffList list = listOf(c.calculator, c.csv);
    ASSERT_EQ(list.size(), 1u);
    const std::optional<Payslip> slip = list.payslip(0);
    ASSERT_TRUE(slip);
    EXPECT_EQ(centsOf(slip->earnings), std::vector<std::int64_t>(c.earnings.begin(), c.earnings.end()));
    EXPECT_EQ(centsOf(slip->deductions), std::vector<std::int64_t>(c.deductions.begin(), c.deductions.end()));
    EXPECT_EQ(centsOf(slip->employer), std::vector<std::int64_t>(c.employer.begin(), c.employer.end()));
    EXPECT_EQ(slip->netCents(), c.net);
}

INSTANTIATE_TEST_SUITE_P(Employees, PayslipAmounts, testing::ValuesIn(slipCases), test::CaseName());

// The totals a clerk pays over for a week's list, summed by hand from the rows' shown figures:
// Ben as above and Dan, 4 100.30 + 0.57 a week at the delivered rates (tax 756.8956, shown 756.90; UIF 26.91
// each; levy 41.01). Cents that a truncating sum would lose (0.57 twice, the tax's 0.56 of a cent) are in it.
TEST(StaffTotals, AreTheRowsShownFiguresAddedByHand) {
    StaffList list = listOf("weekly", "name,age,salary,commissions,employeeUIF,employerUIF,skillLevy\n"
                                      "Ben,30,3000.55,0.57,1,2,0.5\nDan,35,4100.30,0.57,,,\n");
    list.setPayPeriod(PayPeriod{taxYearFirstDay + 123, taxYearFirstDay + 129});
    const StaffTotals totals = list.totals();
    EXPECT_EQ(totals.valid, 2u);
    const std::string text = totalsText(list);
    for (const char* line : {"salary 7100.85\n", "commissions 1.14\n", "periodTax 1206.89\n", "uifEmployee 53.82\n",
                             "uifEmployer 80.73\n", "sdl 56.02\n", "paidOver.paye 1206.89\n", "paidOver.uif 134.55\n",
                             "paidOver.sdl 56.02\n", "paidOver.total 1397.46\n",
                             // Net pay: 3 001.12 − 449.99 − 26.91 and 4 100.87 − 756.90 − 26.91.
                             "netPay 5841.28\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    }
}

// The totals and the results file write cents as a spreadsheet reads them back.
TEST(CentsText, WritesEveryCentInPlace) {
    struct Case {
        std::int64_t cents;
        const char* text;
    };
    for (const Case c : {Case{0, "0.00"}, Case{5, "0.05"}, Case{10, "0.10"}, Case{99, "0.99"}, Case{123410, "1234.10"},
                         Case{-5, "-0.05"}, Case{-123456, "-1234.56"}, Case{100000000, "1000000.00"}}) {
        EXPECT_EQ(centsText(c.cents), c.text) << c.cents;
    }
}

// Days worked are a month's: a monthly starter on 16 July worked 16 of 31 days; an annual row's dates
// are part of a year and name no days of a month.
TEST(RowPeriods, ArePartMonthsOnlyForAMonth) {
    const StaffList month = listOf("monthly", "name,salary,startDate,endDate\nSean,4903,16/07/2007,31/07/2007\n");
    const std::optional<RowPeriod> starter = month.rowPeriod(month.rows()[0]);
    ASSERT_TRUE(starter);
    EXPECT_TRUE(starter->partMonth());
    EXPECT_EQ(starter->daysWorked, 16);
    EXPECT_EQ(starter->daysInMonth, 31);
    const StaffList year = listOf("annual", "name,salary,startDate,endDate\nAnna,9000,01/03/2007,20/03/2007\n");
    const std::optional<RowPeriod> part = year.rowPeriod(year.rows()[0]);
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->partMonth());
    EXPECT_TRUE(part->chosen);
}

// Rows as typed, counted from 1, against a list of 7; what is chosen counts from 0.
TEST(RowLists, AreReadAsTyped) {
    struct Case {
        const char* text;
        std::vector<std::size_t> rows; // empty: refused
    };
    const Case cases[] = {
        {"2,5-7", {1, 4, 5, 6}},
        {"3-4,4,1", {0, 2, 3}},
        {"7", {6}},
        {"1-7", {0, 1, 2, 3, 4, 5, 6}},
        {"4-4", {3}},
        {"7-8", {}},
        {"0", {}},
        {"5-2", {}},
        {"all", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::string problem;
        const RowChoice chosen = parseRowList(c.text, 7, problem);
        if (c.rows.empty()) {
            EXPECT_FALSE(chosen) << c.text;
            EXPECT_FALSE(problem.empty()) << c.text;
        } else {
            ASSERT_TRUE(chosen) << c.text << ": " << problem;
            EXPECT_EQ(*chosen, c.rows) << c.text;
        }
    }
}

// Rows read as they come, before the list's length is known: a range past the end is found at it.
TEST(RowLists, RangesWithoutTheListsLength) {
    std::string problem;
    const std::optional<RowRanges> ranges = parseRowRanges("2,5-7,40", problem);
    ASSERT_TRUE(ranges) << problem;
    std::vector<std::size_t> in;
    for (std::size_t number = 1; number <= 41; ++number) {
        if (inRowRanges(*ranges, number)) {
            in.push_back(number);
        }
    }
    EXPECT_EQ(in, (std::vector<std::size_t>{2, 5, 6, 7, 40}));
    EXPECT_EQ(rowsBeyond(*ranges, 40), "");
    EXPECT_EQ(rowsBeyond(*ranges, 39), "row 40 is beyond the list's 39 rows");
    EXPECT_FALSE(parseRowRanges("3-2", problem));
    EXPECT_FALSE(parseRowRanges("999999999999", problem));
}

// A list exported from a payroll book carries who each employee is; opening and saving it must keep
// those columns as they were read, a row added in between getting them empty, and a column given
// twice is refused as an input's is.
TEST(DetailColumns, AreSavedBackAsRead) {
    StaffList list = listOf("monthly", "name,employeeNumber,taxNumber,salary\n"
                                       "Anna,E001,0123456789,20000\n"
                                       "Ben,E002,,9000\n");
    list.insertRow(1, StaffRow{});
    EXPECT_EQ(list.inputsCsv(), "name,employeeNumber,taxNumber,salary\n"
                                "Anna,E001,0123456789,20000\n"
                                ",,,\n"
                                "Ben,E002,,9000\n");
    EXPECT_FALSE(list.rows()[0].figures.error);

    StaffList twice(*findCalculator(allCalculators(deliveredPackageSetup), "monthly"));
    const auto error = twice.loadCsv("name,employeeNumber,salary,employeeNumber\nAnna,E001,1,E002\n", "twice.csv");
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("\"employeeNumber\" is given twice"), std::string::npos) << error->message;
}

} // namespace
} // namespace quorvel::batch
