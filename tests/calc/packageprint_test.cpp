/*
 * Runs the net-to-gross and gross-to-net calculations and checks how their results are put into
 * words and print fields. One group sends a table of packages through a calculation and compares
 * the two lines that explain the R/A limits with literal text. The other keeps an input, a result
 * and a print record in a fixture: a test changes the input, prints again, then looks fields up by
 * name, so a change shows only after a fresh print.
 */
#include "calc/grossnet.h"
#include "calc/netgross.h"
#include "calc/packageprint.h"
#include "calc/raexplained.h"

#include "calc/packagefixture.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace quorvel {
namespace {

struct RaLinesCase {
    const char* name;
    PackageFamily family;
    PackagePeriod period;
    double amount; // the required net or the package; 0 leaves the result as before any calculation
    double pensionCont, raRequested;
    const char* lineA;
    const char* lineC;
};

// Both lines show annual figures whatever the period: 12 500 a month at 7.5 % is a pension of
// 937.50, shown as 937.50 × 12 = 11 250.00, and 3 500 less that is - R7 750.00, not cut off at 0.
// In the last case 140 784 is 12 × 11 732, and 15 % of it is 21 117.60.
constexpr RaLinesCase raLinesCases[] = {
    {"BeforeAnyCalculation", PackageFamily::NetToGross, PackagePeriod::Annual, 0, 0, 0, "ie: R 3 500 - R0.00 = R0.00",
     "ie: R 0.00 X 15% = R0.00"},
    {"AnnualPensionAboveLimitA", PackageFamily::NetToGross, PackagePeriod::Annual, 120000, 7.5, 5000,
     "ie: R 3 500 - R11 367.30 = - R7 867.30", "ie: R 0.00 X 15% = R0.00"},
    {"MonthlyFiguresShownAnnually", PackageFamily::GrossToNet, PackagePeriod::Monthly, 12500, 7.5, 500,
     "ie: R 3 500 - R11 250.00 = - R7 750.00", "ie: R 0.00 X 15% = R0.00"},
    {"WithoutRetirementFundingCIsOnTheSalary", PackageFamily::NetToGross, PackagePeriod::Monthly, 10000, 0, 0,
     "ie: R 3 500 - R0.00 = R3 500.00", "ie: R 140 784.00 X 15% = R21 117.60"},
};

class RaExplained : public testing::TestWithParam<RaLinesCase> {};

TEST_P(RaExplained, ShowsTheLimitsInAnnualFigures) {
    const RaLinesCase& c = GetParam();
    PackageSetup setup = test::exampleSetup;
    setup.pensionCont = c.pensionCont;
    PackageInput input;
    input.age = 40;
    input.raRequested = c.raRequested;
    PackageResult result;
    TaxState tax;
    // An amount of 0 skips both branches and leaves a default result. Line A then ends in R0.00,
    // not R3 500.00, so its end is not simply the difference of the two figures before it.
    if (c.amount > 0 && c.family == PackageFamily::NetToGross) {
        input.netRequired = c.amount;
        result = calculateNetToGross(input, setup, c.period, tax);
    } else if (c.amount > 0) {
        input.packageAmount = c.amount;
        result = calculateGrossToNet(input, setup, c.period, tax);
    }
    EXPECT_EQ(raExplainedLineA(result, c.period), c.lineA);
    EXPECT_EQ(raExplainedLineC(result, c.period), c.lineC);
}

INSTANTIATE_TEST_SUITE_P(Examples, RaExplained, testing::ValuesIn(raLinesCases), test::CaseName());

// The figures of the annual net-to-gross example, printed.
class SalPackageRecord : public testing::Test {
protected:
    // Calculates again from the current input with a new tax state and replaces both result and
    // record. A reference taken from field() before this call must not be used after it.
    const PrintRecord& print(PackageFamily family = PackageFamily::NetToGross) {
        TaxState tax;
        result = family == PackageFamily::NetToGross
                     ? calculateNetToGross(input, test::exampleSetup, PackagePeriod::Annual, tax)
                     : calculateGrossToNet(input, test::exampleSetup, PackagePeriod::Annual, tax);
        record = salPackagePrintRecord(family, PackagePeriod::Annual, input, result, "Jane");
        return record;
    }
    // Returns the variant itself, so the caller's std::get also checks the type: asking for a
    // double where an int16 is held throws and fails the test.
    const PrintValue& field(const std::string& name) const {
        for (const PrintField& f : record) {
            if (f.name == name) {
                return f.value;
            }
        }
        throw std::out_of_range(name);
    }
    std::string text(const std::string& name) const { return std::get<std::string>(field(name)); }

    // Both amounts are set so that one input serves either family: 120 000 is the net to reach,
    // 150 000 the package to break down.
    PackageInput input = [] {
        PackageInput in;
        in.age = 40;
        in.netRequired = 120000;
        in.packageAmount = 150000;
        return in;
    }();
    PackageResult result;
    PrintRecord record;
};

TEST_F(SalPackageRecord, WritesTheFortyEightFieldsInOrder) {
    const char* const names[] = {
        "MonAnn",     "TPName",       "TPAge",      "MonAnnSal",    "NetMonSal",    "CompCar",      "CompCarCC",
        "TravAll",    "TravAllCC",    "MedAidCont", "MedAidContCC", "PMems",        "AddBens",      "TaxFreeMedPrint",
        "OtherTaxFB", "OtherTaxFBCC", "PenDeduct",  "PenDeductCC",  "ProvDeduct",   "ProvDeductCC", "RADirective",
        "RADeduct",   "MedDeduct",    "UIFCont",    "UIFContCC",    "SkillLevy",    "TaxDeduct",    "OEXPTXT",
        "ODedTxt0",   "ODedR0",       "ODedNum0",   "ODedNumCC0",   "ODedTxt1",     "ODedR1",       "ODedNum1",
        "ODedNumCC1", "ODedTxt2",     "ODedR2",     "ODedNum2",     "ODedNumCC2",   "ODedTxt3",     "ODedR3",
        "ODedNum3",   "ODedNumCC3",   "GSal",       "TotCostComp",  "PlusCompCar1", "PlusCompCar2"};
    print();
    // Must stop the test on a wrong count, because the loop runs to the size of the record and
    // would read past the end of names.
    ASSERT_EQ(record.size(), std::size(names));
    for (std::size_t i = 0; i < record.size(); ++i) {
        EXPECT_EQ(record[i].name, names[i]);
    }
    EXPECT_EQ(text("MonAnn"), "Quorvel Salary Package Calculation : Annual");
    EXPECT_EQ(text("TPName"), "Jane");
    EXPECT_EQ(text("MonAnnSal"), "Net annual salary required");
    EXPECT_EQ(std::get<std::int16_t>(field("TPAge")), 40);
    EXPECT_EQ(std::get<double>(field("NetMonSal")), 120000.0);
    EXPECT_EQ(std::get<double>(field("TaxDeduct")), 19580.25);
    // 120 000 net + 19 580.25 tax + 1 200 UIF, which is 1 % of the limit of 10 000 × 12.
    EXPECT_EQ(std::get<double>(field("GSal")), 140780.25);
    // The gross salary plus 1 200 employer's UIF and a skills levy of 1 407.81.
    EXPECT_EQ(std::get<double>(field("TotCostComp")), 143388.06);
}

TEST_F(SalPackageRecord, WithoutOtherExpensesEveryRowIsBlank) {
    input.otherExpenses[1].description = "Loan"; // a description alone prints nothing
    print();
    EXPECT_EQ(text("OEXPTXT"), "");
    for (int row = 0; row < otherExpenseRows; ++row) {
        const std::string i = std::to_string(row);
        EXPECT_EQ(text("ODedTxt" + i), "");
        EXPECT_EQ(text("ODedR" + i), "");
        // A blank row holds the integer 0 and a filled one a double, so the type asked for is part
        // of the check.
        EXPECT_EQ(std::get<std::int16_t>(field("ODedNum" + i)), 0);
        EXPECT_EQ(std::get<std::int16_t>(field("ODedNumCC" + i)), 0);
    }
}

// The gym row has no amount and prints blank, while Union stays in row 2 instead of moving up to
// close the gap.
TEST_F(SalPackageRecord, RowsWithAnAmountKeepTheirPlaces) {
    input.otherExpenses[0] = {"Loan", 100, 90};
    input.otherExpenses[1] = {"Gym", 0, 0};
    input.otherExpenses[2] = {"Union", 200, 200};
    print();
    EXPECT_EQ(text("OEXPTXT"), "Other Expenses :");
    EXPECT_EQ(text("ODedTxt0"), "Loan");
    EXPECT_EQ(text("ODedR0"), "R");
    EXPECT_EQ(std::get<double>(field("ODedNum0")), 100.0);
    EXPECT_EQ(std::get<double>(field("ODedNumCC0")), 90.0);
    EXPECT_EQ(text("ODedTxt1"), "");
    EXPECT_EQ(std::get<std::int16_t>(field("ODedNum1")), 0);
    EXPECT_EQ(text("ODedTxt2"), "Union");
    EXPECT_EQ(std::get<double>(field("ODedNum2")), 200.0);
    EXPECT_EQ(text("ODedTxt3"), "");
}

// The text needs a car value and a car cost of 0. The value is written without grouping or
// padding, as 250000 or 1234.5, and a cost of 1 000 empties both fields although the value is
// still set.
TEST_F(SalPackageRecord, CarWithoutCostPrintsTheOnceOffText) {
    input.carValue = 250000;
    print();
    EXPECT_EQ(text("PlusCompCar1"), "(plus a 'once-off' cost of R 250000");
    EXPECT_EQ(text("PlusCompCar2"), "for the company car and this does not include fuel, maintenance etc).");
    input.carValue = 1234.5;
    print();
    EXPECT_EQ(text("PlusCompCar1"), "(plus a 'once-off' cost of R 1234.5");

    input.carCost = 1000;
    print();
    EXPECT_EQ(text("PlusCompCar1"), "");
    EXPECT_EQ(text("PlusCompCar2"), "");
}

TEST_F(SalPackageRecord, WritesTheChosenDirective) {
    print();
    EXPECT_EQ(text("RADirective"), "No");
    input.raDirective = RaDirective::Yes;
    print();
    EXPECT_EQ(text("RADirective"), "Yes");
}

TEST_F(SalPackageRecord, GrossToNetPrintsThePackageAndTheTakeHome) {
    print(PackageFamily::GrossToNet);
    EXPECT_EQ(text("MonAnn"), "Stelvar Salary Package Calculation : Annual");
    EXPECT_EQ(std::get<double>(field("NetMonSal")), 150000.0);
    // 150 000 less 1 200 UIF and 21 885 tax: in this family GSal carries the take-home pay.
    EXPECT_EQ(std::get<double>(field("GSal")), 126915.0);
}

TEST(SalPackageReport, TemplateAndPreviewTitleFollowTheWindow) {
    EXPECT_EQ(salPackageReportFile(PackageFamily::NetToGross), "Quorvel.rpt");
    EXPECT_EQ(salPackageReportFile(PackageFamily::GrossToNet), "Stelvar.rpt");
    EXPECT_EQ(salPackagePreviewTitle(PackageFamily::GrossToNet, PackagePeriod::Monthly),
              "Stelvar2008 Monthly - To export printout click on the suitcase button or goto Palimor Help");
}

} // namespace
} // namespace quorvel
