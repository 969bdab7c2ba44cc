/*
 * Checks the batch calculators from input text to output text against expected figures, error
 * messages and exit statuses. Most paths run through runBatch, which takes a calculator, a format
 * and one text and gives back output, messages, exit status and, when asked, the steps; the
 * expected values come from tables of cases or from calling the calculation library directly. Exit
 * status 1 stands for a run in which some row failed while the others were still computed, and 2
 * for input refused as a whole. Later tests feed settings read from a temporary SQLite file into
 * the calculators, and compare a staff list read in small pieces with one loaded at once.
 */
#include "batch/batch.h"
#include "batch/numbertext.h"
#include "batch/setupfile.h"
#include "batch/stafflist.h"

#include "calc/annualtax.h"
#include "calc/carallowance.h"
#include "calc/companyhouse.h"
#include "calc/netgross.h"
#include "calc/periodtax.h"
#include "calc/rounding.h"
#include "calc/taxtable.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel::batch {
namespace {

// The delivered values, but with the UIF monthly limit the package examples are worked with.
const std::vector<CalcSpec>& calculators() {
    // Built once, on first use, and kept until the program ends, because calculator() hands out
    // references into this vector. The setup goes in exactly as delivered; rows whose expected
    // figures need a UIF limit of 10000 give uifLimit themselves.
    static const std::vector<CalcSpec> all = allCalculators(deliveredPackageSetup);
    return all;
}

// Returns a reference into the shared vector, so a caller may keep it for the whole run. Tests
// that read their own settings build a separate list with allCalculators and must keep that list
// alive while they use its entries.
const CalcSpec& calculator(const char* name) {
    const CalcSpec* found = findCalculator(calculators(), name);
    // A mistyped name in a case table stops that test with the name in the message, instead of a
    // null pointer being followed further on.
    if (found == nullptr) {
        throw std::logic_error(std::string("no calculator ") + name);
    }
    return *found;
}

// Text that is not JSON, or is not an object, gives an empty object here, not an error. The
// callers therefore check for a particular key, type or size, so that broken output can't pass as
// a row that merely lacks something.
QJsonObject jsonObject(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// The pointers are not owned, so the text behind them has to outlive the whole test run. The
// expected figure is written with the number of decimals the case names: a travel allowance of
// 1001 is taxed on 600.6, which is expected as 601 with 0 decimals and as 600.6 with 2.
struct FigureCase {
    const char* name;
    const char* calculator;
    const char* input;
    const char* output;
    double expected;
    int decimals; // the figure is compared as the window shows it
};

// Without the pension percentages, for the rows that give their own (a name given twice fails a row).
constexpr const char* packageSetupButPension = R"("provCont":0,"employerProvCont":0,"employeeUIF":1,"employerUIF":1,)"
                                               R"("skillLevy":1,"uifLimit":10000,"age":40)";
// Both pension percentages are set to 0 so that the package rows don't depend on the delivered
// ones. The fragment has no braces; each use adds the opening brace before it and its own fields
// after it.
const std::string packageSetup = std::string(R"("pensionCont":0,"employerPenCont":0,)") + packageSetupButPension;

// Built at run time: the package rows share the Setup values their examples are worked with.
std::vector<FigureCase> figureCases() {
    // These strings are static because the table keeps just their c_str() pointers, and the tests
    // read those long after this function has returned. A plain local string would leave the rows
    // pointing at freed memory, so a new shared input must be static as well.
    static const std::string annualNet =
        std::string("{") + packageSetup + R"(,"period":"annual","netRequired":120000})";
    static const std::string monthlyNet =
        std::string("{") + packageSetup + R"(,"period":"monthly","netRequired":10000})";
    // Starts from the fragment without pension fields because it gives its own 7.5 and 10. Of the
    // 5000 put in raRequested, the expected raAllowed is 1750, so this row also covers a request
    // that is cut down.
    static const std::string pensionNet = std::string("{") + packageSetupButPension +
                                          R"(,"period":"annual","netRequired":120000,"pensionCont":7.5,)"
                                          R"("employerPenCont":10,"raRequested":5000,"raDirective":"No"})";
    // Worked through: tax on 150000 is 20250 + 25% of 37500 = 29625, less the rebate of 7740 =
    // 21885. UIF is 1% of 10000 for 12 months = 1200, which leaves 150000 - 21885 - 1200 = 126915.
    // The cost adds the employer's 1200 and a levy of 1% of 150000, giving 152700.
    static const std::string annualGross =
        std::string("{") + packageSetup + R"(,"period":"annual","packageAmount":150000})";
    // The same package as the annual one, stated by the month: 12 x 12500 = 150000. The tax is
    // 21885 / 12 = 1823.75, and the take-home is 12500 - 1823.75 - 100 = 10576.25, so the two
    // periods check each other.
    static const std::string monthlyGross =
        std::string("{") + packageSetup + R"(,"period":"monthly","packageAmount":12500})";
    // Combines a travel allowance, a car and medical contributions in one package. The once-off
    // cost expected is the whole carValue, 200000, and it stands in its own figure beside the
    // yearly total of 304432.8.
    static const std::string carGross = std::string("{") + packageSetup +
                                        R"(,"period":"annual","packageAmount":300000,"travelAllowance":60000,)"
                                        R"("carValue":200000,"principalMembers":2,"employerMedical":15000,)"
                                        R"("medicalAidOwn":6000})";
    // Neighbouring rows sit on either side of a boundary: 112500 is taxed at 18% = 20250, and one
    // rand more adds 0.25. Part periods are scaled up to a year and back: 15 to 31 March is 17 of
    // 31 days, so 10000 is multiplied by 12 x 31 / 17 to 218823.53, taxed at 48772.06 - 7740 =
    // 41032.06, and divided by the same factor to 1875.12. The February pair shows that 2008
    // counts 29 days: ending on the 28th is a part month and costs more tax.
    return {
        {"TableFirstBracketTop", "tax-table", R"({"annualTaxable":112500})", "annualTax", 20250, 2},
        {"TableSecondBracket", "tax-table", R"({"annualTaxable":112501})", "annualTax", 20250.25, 2},
        {"TableMillion", "tax-table", R"({"annualTaxable":1000000})", "annualTax", 351125, 2},
        {"TableNegativeIncome", "tax-table", R"({"annualTaxable":-1000})", "annualTax", -180, 2},
        {"TableRebateAt65", "tax-table", R"({"annualTaxable":69000,"age":65})", "rebate", 12420, 2},
        {"AnnualSiteCeiling", "annual", R"({"age":40,"salary":100000})", "site", 3060, 2},
        {"AnnualPaye", "annual", R"({"age":40,"salary":100000})", "paye", 7200, 2},
        {"AnnualNoSiteFrom65", "annual", R"({"age":70,"salary":100000})", "paye", 5580, 2},
        {"AnnualTravel", "annual", R"({"age":40,"salary":100000,"travelAllowance":10000})", "total", 11340, 2},
        {"AnnualPartYear", "annual", R"({"age":40,"salary":50000,"endDate":"31/08/2007"})", "total", 5108.85, 2},
        {"AnnualPartYearBonus", "annual", R"({"age":40,"salary":30000,"bonus":1000,"endDate":"31/08/2007"})", "paye",
         150.49, 2},
        {"MonthlyWholeMonth", "monthly", R"({"age":40,"salary":10000})", "periodTax", 1198.75, 2},
        {"MonthlyBonus", "monthly", R"({"age":40,"salary":10000,"bonus":5000})", "periodTax", 2448.75, 2},
        {"MonthlyMedicalFrom65", "monthly", R"({"age":70,"salary":10000,"medicalAid":1000})", "periodTax", 585, 2},
        {"MonthlyPartMonth", "monthly", R"({"age":40,"salary":10000,"startDate":"15/03/2007"})", "periodTax", 1875.12,
         2},
        {"MonthlyLeapFebruary", "monthly",
         R"({"age":40,"salary":10000,"startDate":"01/02/2008","endDate":"29/02/2008"})", "periodTax", 1198.75, 2},
        {"MonthlyFebruaryLessADay", "monthly",
         R"({"age":40,"salary":10000,"startDate":"01/02/2008","endDate":"28/02/2008"})", "periodTax", 1243.62, 2},
        {"MonthlyTravelShown", "monthly", R"({"travelAllowance":1001})", "taxableTravelShown", 601, 0},
        {"MonthlyTravelPrinted", "monthly", R"({"travelAllowance":1001})", "taxableTravel", 600.6, 2},
        {"WeeklyFullWeek", "weekly", R"({"age":40,"salary":2000})", "periodTax", 211.15, 2},
        {"WeeklyThreeOfFive", "weekly", R"({"age":40,"salary":2000,"normalWeekDays":5,"thisWeekDays":3})", "periodTax",
         319.83, 2},
        {"WeeklyUifCeiling", "weekly", R"({"salary":3000,"uifLimit":10000,"employeeUIF":1})", "uifEmployee", 23.08, 2},
        {"DailySalary", "daily", R"({"age":40,"salary":500})", "periodTax", 65.17, 2},
        {"DailyBonus", "daily", R"({"age":40,"bonus":1000})", "periodTax", 150.34, 2},
        {"NetToGrossAnnualCash", "net-to-gross", annualNet.c_str(), "cashSalary", 140781, 0},
        {"NetToGrossAnnualGross", "net-to-gross", annualNet.c_str(), "grossSalary", 140780.25, 2},
        {"NetToGrossAnnualTotalCost", "net-to-gross", annualNet.c_str(), "totalCost", 143388.06, 2},
        {"NetToGrossMonthlyTax", "net-to-gross", monthlyNet.c_str(), "tax", 1631.75, 2},
        {"NetToGrossMonthlyTotalCost", "net-to-gross", monthlyNet.c_str(), "totalCost", 11949.07, 2},
        {"NetToGrossPensionCash", "net-to-gross", pensionNet.c_str(), "cashSalary", 151564, 0},
        {"NetToGrossPensionRaAllowed", "net-to-gross", pensionNet.c_str(), "raAllowed", 1750, 2},
        {"GrossToNetAnnualTakeHome", "gross-to-net", annualGross.c_str(), "takeHome", 126915, 2},
        {"GrossToNetAnnualTotalCost", "gross-to-net", annualGross.c_str(), "totalCost", 152700, 2},
        {"GrossToNetMonthlyTax", "gross-to-net", monthlyGross.c_str(), "tax", 1823.75, 2},
        {"GrossToNetMonthlyTakeHome", "gross-to-net", monthlyGross.c_str(), "takeHome", 10576.25, 2},
        {"GrossToNetCarTax", "gross-to-net", carGross.c_str(), "tax", 76033, 2},
        {"GrossToNetCarOnceOff", "gross-to-net", carGross.c_str(), "onceOffCost", 200000, 2},
        {"GrossToNetCarTotalCost", "gross-to-net", carGross.c_str(), "totalCost", 304432.8, 2},
        {"CarAllowanceDeemedClaim", "car-allowance", R"({"origVal":150000,"allRec":60000,"closeKm":40000})", "dedClaim",
         30198, 0},
        {"CarAllowanceDeemedTotalRate", "car-allowance", R"({"origVal":150000,"allRec":60000,"closeKm":40000})",
         "totRate", 215.7, 1},
        {"CarAllowanceNoFuel", "car-allowance", R"({"origVal":150000,"allRec":60000,"closeKm":40000,"inclFuel":0})",
         "fuelRate", 0, 1},
        {"CarAllowanceActualClaim", "car-allowance",
         R"({"recKept":1,"origVal":150000,"allRec":60000,"closeKm":40000,"fuelOil":20000,"repMain":5000,)"
         R"("insLic":6000,"otherExp":1000,"leasePay":30000})",
         "dedClaim", 21700, 0},
        {"CarAllowanceActualPrivateUse", "car-allowance",
         R"({"recKept":1,"origVal":150000,"allRec":60000,"closeKm":40000,"fuelOil":20000,"repMain":5000,)"
         R"("insLic":6000,"otherExp":1000,"leasePay":30000})",
         "privUse", 40300, 0},
        {"CarAllowanceDays", "car-allowance", R"({"endDate":"31/03/2007"})", "days", 31, 0},
        {"CompanyCarEmployerPays", "company-car", R"({"fbccCarValue":150000,"fbccMonths":12})", "fbccAns2", 72000, 0},
        {"CompanyCarEmployeeFuel", "company-car", R"({"fbccCarValue":150000,"fbccMonths":12,"fbccFuelBy":2})",
         "fbccAns1", 41040, 0},
        {"CompanyCarHalfYear", "company-car", R"({"fbccCarValue":200000,"fbccMonths":6})", "fbccAns1", 30000, 0},
        {"ComparisonPresentTax", "car-comparison", R"({"cmpTaxInc":200000,"cmpCarVal":150000})", "ptComit", 35385, 0},
        {"ComparisonSecondCar", "car-comparison", R"({"cmpTaxInc":200000,"cmpCarVal":150000})", "taxComit2", 58085, 0},
        {"ComparisonDeemed", "car-comparison",
         R"({"cmpTaxInc":200000,"cmpCarVal":150000,"origVal":150000,"allRec":60000,"closeKm":40000})", "taxComit3",
         44325, 0},
        {"ComparisonActual", "car-comparison",
         R"({"cmpTaxInc":200000,"cmpCarVal":150000,"recKept":1,"origVal":150000,"allRec":60000,"closeKm":40000,)"
         R"("fuelOil":20000,"repMain":5000,"insLic":6000,"otherExp":1000,"leasePay":30000})",
         "taxComit3", 46875, 0},
        {"ComparisonNoIncome", "car-comparison", R"({"cmpCarVal":150000})", "taxAmount", 0, 0},
        {"HouseUnfurnished", "company-house", R"({"raccSalary":200000,"raccRooms":3,"raccPeriod":12})", "raccAmount",
         27000, 0},
        {"HouseFurnishedPower", "company-house",
         R"({"raccSalary":200000,"raccFurn":2,"raccPower":2,"raccRooms":2,"raccPeriod":12})", "raccRate", 0.18, 2},
        {"HouseRentExceedsShown", "company-house", R"({"raccSalary":15000,"raccPeriod":12})", "raccAmount", 0, 0},
        {"HouseRentExceedsPrinted", "company-house", R"({"raccSalary":15000,"raccPeriod":12})", "raccAmountPrinted", 0,
         0},
    };
}

// The suite takes its cases as parameters, so one failing figure is reported under its own name
// and does not hide the rows after it.
class Figure : public ::testing::TestWithParam<FigureCase> {};

TEST_P(Figure, MatchesTheWindowsExample) {
    const FigureCase& c = GetParam();
    // Goes in as JSON text and comes out as JSON text, so reading the input, the defaults and
    // writing the figure are tested along with the arithmetic.
    const BatchResult result = runBatch(calculator(c.calculator), Format::Json, c.input);
    // Stops here on a failed row, since there would be no figure to compare. The front message is
    // read only when the list has one, because a failure without a message would otherwise read
    // from an empty vector.
    ASSERT_EQ(result.exitStatus, 0) << (result.messages.empty() ? "" : result.messages.front());
    const QJsonValue value = jsonObject(result.output).value(QString::fromLatin1(c.output));
    ASSERT_TRUE(value.isDouble()) << result.output;
    // Exact equality works because the result is rounded to the case's decimals before the
    // comparison. An expected value written with more decimals than the case states can't match.
    EXPECT_EQ(roundHalfAwayFromZero(value.toDouble(), c.decimals), c.expected) << result.output;
}

// googletest builds test names with the last argument and needs them unique within the suite and
// made of letters, digits and underscores, so a new case needs a fresh name of that kind.
INSTANTIATE_TEST_SUITE_P(Calculators, Figure, ::testing::ValuesIn(figureCases()), test::CaseName());

// The field is the input the error is pinned on, which for a rule about two inputs is one chosen
// side: a start after its end is reported on startDate for the monthly calculator, but on endDate
// for the annual one. A null message would make the test check merely that some text is given.
struct ErrorCase {
    const char* name;
    const char* calculator;
    const char* input;
    const char* field;
    const char* message;
};

// The rows cover reading errors, such as a wrong type or too many decimals, and rules of the
// calculation itself, such as a net salary that can't be reached. With pensionCont at 100 the
// contribution takes each further rand, so no gross amount can bring the net up to 1000. The date
// messages carry the limits in force: with a start of 01/06/2007 the range quoted begins there and
// not at 01/03/2007.
constexpr ErrorCase errorCases[] = {
    {"UnknownInput", "monthly", R"({"salry":1})", "salry", "unknown input"},
    {"NotANumber", "monthly", R"({"salary":"ten"})", "salary", "not a number: \"ten\""},
    {"FractionInWholeField", "monthly", R"({"salary":10.5})", "salary", "must be a whole number"},
    {"ThirdDecimal", "weekly", R"({"salary":10.125})", "salary", "takes at most 2 decimals"},
    {"BeyondEightDigits", "monthly", R"({"salary":100000000})", "salary", "must be from 0 to 99999999"},
    {"NegativeAmount", "annual", R"({"bonus":-1})", "bonus", "must be from 0 to 99999999"},
    {"AgeOfFourDigits", "daily", R"({"age":1000})", "age", "must be from 0 to 999"},
    {"DateBeforeTaxYear", "monthly", R"({"startDate":"28/02/2007"})", "startDate",
     "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008"},
    {"NotADate", "annual", R"({"endDate":"31/02/2008"})", "endDate",
     "The date entered is not correct please enter a date between 01/03/2007 and 29/02/2008"},
    {"MonthsDiffer", "monthly", R"({"startDate":"01/03/2007","endDate":"01/04/2007"})", "endDate",
     "The Start and End dates entered must be for the same Month"},
    {"StartAfterEnd", "monthly", R"({"startDate":"10/04/2007","endDate":"05/04/2007"})", "startDate",
     "The Start date entered must be before the End date"},
    {"AnnualEndBeforeStart", "annual", R"({"startDate":"01/06/2007","endDate":"31/05/2007"})", "endDate",
     "The date entered is not correct please enter a date between 01/06/2007 and 29/02/2008"},
    {"MoreDaysThisWeek", "weekly", R"({"normalWeekDays":5,"thisWeekDays":6})", "thisWeekDays",
     "The number of 'Normal work-week' days must be = to or larger than 'This work-week'."},
    {"UnknownPeriod", "gross-to-net", R"({"period":"weekly","packageAmount":1})", "period",
     "must be one of: annual monthly"},
    {"ThreePrincipalMembers", "gross-to-net", R"({"packageAmount":1000,"principalMembers":3})", "principalMembers",
     "Only a maximum of 2 are allowed i.e. Principal member & first beneficiary"},
    {"FringeBenefitsExceedNet", "net-to-gross", R"({"period":"annual","netRequired":120000,"travelAllowance":130000})",
     "netRequired", "Fringe benefits more than salary required!"},
    {"NetUnreachable", "net-to-gross", R"({"netRequired":1000,"pensionCont":100})", "netRequired",
     "Net salary required cannot be reached: the contributions and tax take all of every further rand!"},
    {"NothingToCalculate", "gross-to-net", R"({"age":40})", "packageAmount",
     "Nothing to calculate: packageAmount is 0"},
    {"WearTearAndLease", "car-allowance", R"({"wearTear":100,"leasePay":200})", "leasePay",
     "Only one amount for either Wear & Tear or Lease payments will be accepted"},
    {"CarPeriodOverAYear", "company-car", R"({"fbccMonths":13})", "fbccMonths",
     "The period of use may only be between 1 and 12 months"},
    {"HousePeriodOverAYear", "company-house", R"({"raccPeriod":13})", "raccPeriod",
     "The period of use may only be between 1 and 12 months"},
    {"CarAllowanceEndBeforeStart", "car-allowance", R"({"startDate":"01/06/2007","endDate":"31/05/2007"})", "endDate",
     "The date entered is not correct please enter a date between 01/06/2007 and 29/02/2008"},
    {"WrongJsonType", "daily", R"({"salary":true})", "salary", "must be a number or a text"},
};

class RowFailure : public ::testing::TestWithParam<ErrorCase> {};

// Follows one failure into both places it must appear: the output row, which a program reads, and
// the message list, which a person reads.
TEST_P(RowFailure, GivesAnErrorInsteadOfFigures) {
    const ErrorCase& c = GetParam();
    const BatchResult result = runBatch(calculator(c.calculator), Format::Json, c.input);
    EXPECT_EQ(result.exitStatus, 1);
    const QJsonObject row = jsonObject(result.output);
    EXPECT_EQ(row.value(QStringLiteral("field")).toString().toStdString(), c.field);
    // Exactly two keys, error and field. A figure left behind from a half-finished calculation
    // would make the row larger and fail here.
    EXPECT_EQ(row.size(), 2) << "a failed row carries no figures: " << result.output;
    ASSERT_EQ(result.messages.size(), 1U);
    // The message counts rows from 1 even when the input is a single object, and names the field
    // before the colon. The search allows for text in front of that.
    EXPECT_NE(result.messages.front().find(std::string("row 1, ") + c.field + ": "), std::string::npos)
        << result.messages.front();
    if (c.message != nullptr) {
        EXPECT_EQ(row.value(QStringLiteral("error")).toString().toStdString(), c.message);
    } else {
        EXPECT_FALSE(row.value(QStringLiteral("error")).toString().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Calculators, RowFailure, ::testing::ValuesIn(errorCases), test::CaseName());

// The arguments after the input are, in order: whether to give steps, the number of threads, which
// steps to show, the print language and the figure style. Exact is needed here because rounded
// output could not equal the library's value. The comparison has no tolerance, so the number must
// survive being written as text and read again without losing a bit.
TEST(Batch, FiguresAreTheCoreFunctionsToTheLastBit) {
    // 15 to 31 March: 12 x 31 / 17 gives a figure that no short decimal holds exactly.
    const BatchResult result =
        runBatch(calculator("monthly"), Format::Json,
                 R"({"age":40,"salary":10000,"commissions":1234,"travelAllowance":777,"startDate":"15/03/2007"})",
                 false, 1, TraceView::Working, PrintLanguage::English, FigureStyle::Exact);
    PeriodTaxInput input;
    input.age = 40;
    input.salary = 10000;
    input.commissions = 1234;
    input.travelAllowance = 777;
    TaxState tax;
    // Day numbers run on by one a day from 1 March 2007 at 39142, so + 14 is the 15th and + 30 is
    // the 31st. They must describe the same dates as the batch input, which leaves its end date to
    // the default.
    const double expected =
        calculatePeriodTax(PeriodKind::Month, input, monthParameters(39142 + 14, 39142 + 30), tax).periodTax;
    EXPECT_EQ(jsonObject(result.output).value(QStringLiteral("periodTax")).toDouble(), expected);
}

// The bad row stands between two good ones, so a stop at the first error, or a dropped row that
// moves the later ones up, would show. The failed row keeps its place with an error object, while
// the exit status becomes 1 for the whole run.
TEST(Batch, ArrayKeepsItsOrderAndComputesAroundAFailedRow) {
    const BatchResult result =
        runBatch(calculator("monthly"), Format::Json,
                 R"([{"age":40,"salary":10000},{"salary":-5},{"age":70,"salary":10000,"medicalAid":1000}])");
    EXPECT_EQ(result.exitStatus, 1);
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(result.output)).array();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("periodTax")).toDouble(), 1198.75);
    EXPECT_TRUE(rows[1].toObject().contains(QStringLiteral("error")));
    EXPECT_EQ(rows[2].toObject().value(QStringLiteral("periodTax")).toDouble(), 585);
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_NE(result.messages.front().find("row 2, salary"), std::string::npos);
}

TEST(Batch, CsvGivesOneLinePerRowWithAnErrorColumn) {
    // The input mixes both line endings, a blank line, quoted numbers and a last row with just
    // three of the five values. The blank line is neither answered nor counted, so the row with
    // the wrong dates is row 2, and values missing at the end count as not given.
    const BatchResult result = runBatch(calculator("monthly"), Format::Csv,
                                        "age,salary,bonus,startDate,endDate\r\n"
                                        "40,10000,,,\r\n"
                                        "\r\n"
                                        "40,10000,5000,01/03/2007,01/04/2007\r\n"
                                        "\"40\",\"10000\",5000\n");
    EXPECT_EQ(result.exitStatus, 1);
    // A good row ends in a comma because its error cell is empty; a failed row has empty figures,
    // so the column count stays the same. In the last row the levy is 1% of 15000 = 150.00, while
    // UIF stops at 116.62 because its monthly limit applies to it and not to the levy.
    EXPECT_EQ(result.output, "taxableTravel,taxableTravelShown,periodTax,uifEmployee,uifEmployer,sdl,error\n"
                             "0.00,0,1198.75,100.00,100.00,100.00,\n"
                             ",,,,,,endDate: The Start and End dates entered must be for the same Month\n"
                             "0.00,0,2448.75,116.62,116.62,150.00,\n");
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_NE(result.messages.front().find("row 2, endDate"), std::string::npos);
}

// An extra value can't be matched to an input, so the row is refused instead of the value being
// dropped. No single field is to blame, so the error cell carries no field name before its text.
TEST(Batch, CsvRowLongerThanItsHeaderFails) {
    const BatchResult result = runBatch(calculator("daily"), Format::Csv, "salary\n500,1\n500\n");
    EXPECT_EQ(result.exitStatus, 1);
    const std::string rows = result.output.substr(result.output.find('\n') + 1);
    EXPECT_EQ(rows.substr(0, rows.find('\n')), ",,,,,the row has 2 values but the header names 1");
    // The header line was cut off above, so this looks at the second data row. Just its first
    // figure is compared, enough to show that it was computed.
    EXPECT_EQ(rows.substr(rows.find('\n') + 1, 5), "0.00,") << "the next row is still computed";
}

// Status 2 differs from 1 in that no row can be worked on: the JSON ends before its object is
// closed, and the CSV has blank lines but no header.
TEST(Batch, UnreadableInputStopsEverything) {
    EXPECT_EQ(runBatch(calculator("monthly"), Format::Json, "{\"age\": 40").exitStatus, 2);
    EXPECT_EQ(runBatch(calculator("monthly"), Format::Csv, "\n\n").exitStatus, 2);
}

TEST(Batch, NumbersReadBackExactly) {
    // The values include a very small one, a negative one and ones with many digits. Equality
    // without tolerance means numberText must write enough digits to identify the double.
    for (const double value : {0.1, 1198.75, 1875.1234567890123, -180.0, 1e-7, 123456789.987654}) {
        EXPECT_EQ(parseNumber(numberText(value)), value);
    }
    // Negative zero is written without its sign, so a reader doesn't see "-0". The checks after it
    // hold parseNumber to whole, finite numbers: trailing letters, infinity and an empty text give
    // no value.
    EXPECT_EQ(numberText(-0.0), "0");
    EXPECT_FALSE(parseNumber("12abc"));
    EXPECT_FALSE(parseNumber("inf"));
    EXPECT_FALSE(parseNumber(""));
}

// Exponent form ("3e+05") is read wrongly by people and by some spreadsheets: never written.
TEST(Batch, NumbersAreWrittenAsPlainDecimals) {
    // Includes sizes at which the usual shortest form switches to an exponent: 100000 would become
    // 1e+05, and 1e-7 would stay as it is. For 1e21 the zeros have to be written out.
    const struct {
        double value;
        const char* text;
    } cases[] = {{300000.0, "300000"},     {100000.0, "100000"}, {1e-7, "0.0000001"}, {1e21, "1000000000000000000000"},
                 {-0.000125, "-0.000125"}, {1198.75, "1198.75"}};
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text);
    }
    const BatchResult result =
        runBatch(calculator("gross-to-net"), Format::Csv, "packageAmount,period,raRequested\n300000,annual,100000\n",
                 true, 1, TraceView::Working, PrintLanguage::English, FigureStyle::Exact);
    ASSERT_EQ(result.exitStatus, 0) << result.messages.front();
    // Looks at the steps as well as the figures, as both carry numbers. The message is streamed in
    // by googletest on failure alone, so the front() in the check above is not evaluated when the
    // run succeeded and has no messages.
    for (const std::string* text : {&result.output, &result.steps}) {
        EXPECT_EQ(text->find("e+"), std::string::npos) << *text;
        EXPECT_EQ(text->find("e-0"), std::string::npos) << *text;
    }
    EXPECT_NE(result.output.find(",300000,"), std::string::npos) << result.output;
}

// One staff file works in every mode: the plain batch passes its names through first, guarded
// against a spreadsheet running them, and a file naming no input at all is refused outright.
TEST(Batch, CsvNameColumnGoesThroughFirst) {
    // The name comes first in the output although it is the second column of the input. The name
    // beginning with an equals sign gets an apostrophe in front, and the failed row still shows
    // whose row it was. The quotes around x are doubled because the error cell is itself quoted.
    const BatchResult result =
        runBatch(calculator("daily"), Format::Csv, "salary,name\n500,Anna\n500,=1+1\nx,\"Smith, J\"\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, "name,taxableTravel,periodTax,uifEmployee,uifEmployer,sdl,error\n"
                             "Anna,0.00,65.17,5.00,5.00,5.00,\n"
                             "'=1+1,0.00,65.17,5.00,5.00,5.00,\n"
                             "\"Smith, J\",,,,,,\"salary: not a number: \"\"x\"\"\"\n")
        << result.output;

    // A file with no known input column is refused with status 2 and no output. A single known
    // column is enough for the rows to be tried, as the unknown header beside salary in a later
    // test shows, where the row fails with status 1.
    const BatchResult unknown = runBatch(calculator("daily"), Format::Csv, "wage,name\n500,Anna\n");
    EXPECT_EQ(unknown.exitStatus, 2);
    EXPECT_EQ(unknown.output, "");
    ASSERT_EQ(unknown.messages.size(), 1U);
    EXPECT_NE(unknown.messages.front().find("names no input of the daily calculator"), std::string::npos);
}

// The printed amount is what the printout carries: never below 0, in whole rand, exactly.
TEST(Batch, PrintedHouseAmountIsWhatThePrintoutCarries) {
    const struct {
        const char* input;
        double printed;
    } cases[] = {{R"({"raccSalary":15000,"raccPeriod":12})", 0.0},
                 {R"({"raccSalary":200000,"raccRooms":4,"raccFurn":2,"raccPeriod":12})", 30600.0}};
    for (const auto& c : cases) {
        // Runs both styles because the printed amount must be the same in each: whole rand even
        // when the other figures are given exactly.
        for (const FigureStyle style : {FigureStyle::Shown, FigureStyle::Exact}) {
            const BatchResult result = runBatch(calculator("company-house"), Format::Json, c.input, false, 1,
                                                TraceView::Working, PrintLanguage::English, style);
            EXPECT_EQ(jsonObject(result.output).value(QStringLiteral("raccAmountPrinted")).toDouble(), c.printed)
                << result.output;
        }
    }
}

// What a row's error cell quotes from the file is guarded as a name is; two name columns leave the
// employee unknown, so the file is refused, as the staff list refuses it, rather than named by the first.
TEST(Batch, CsvErrorsQuoteTheFileSafely) {
    // The column name is quoted at the start of the error cell, so that cell would begin with an
    // equals sign; the apostrophe in front keeps it plain text. Such an error text needs no field
    // name before it, since the unknown name is already its beginning.
    const BatchResult unknown = runBatch(calculator("daily"), Format::Csv, "salary,=cmd|' /C calc'!A0\n500,1\n");
    EXPECT_EQ(unknown.exitStatus, 1);
    EXPECT_EQ(unknown.output, "taxableTravel,periodTax,uifEmployee,uifEmployer,sdl,error\n"
                              ",,,,,'=cmd|' /C calc'!A0: unknown input\n")
        << unknown.output;

    const BatchResult twice = runBatch(calculator("daily"), Format::Csv, "name,salary,name\nAnna,500,Ben\n");
    EXPECT_EQ(twice.exitStatus, 2);
    EXPECT_EQ(twice.output, "");
    ASSERT_EQ(twice.messages.size(), 1U);
    EXPECT_EQ(twice.messages.front(), "quorvel-calc: row 1 (the header), column 3: \"name\" is given twice");
}

TEST(Batch, NamesReadBackAsTheyWereWrittenWhateverTheyStartWith) {
    // The list pairs names that need a guard with names that already begin with an apostrophe.
    // "'=A1" must not come back as "=A1", so writing has to leave a difference that reading can
    // undo.
    for (const std::string name :
         {"=A1", "+27", "-x", "@SUM", "\tTab", "\rCR", "'=A1", "''=A1", "'plain", "Anna", "-5"}) {
        std::string cell;
        appendCsvNameCell(cell, name);
        // Takes off the outer quotes, which is all the unquoting needed because none of these
        // names contains a quote of its own.
        if (cell.front() == '"') {
            cell = cell.substr(1, cell.size() - 2);
        }
        // Asks that the cell not begin with a character that a spreadsheet takes as the start of a
        // formula. A minus is allowed for "-5" alone, since that is a plain number, while "-x" has
        // to be guarded.
        EXPECT_TRUE(std::string_view("=+@\t\r").find(cell.front()) == std::string_view::npos &&
                    (cell.front() != '-' || name == "-5"))
            << name;
        EXPECT_EQ(nameFromCsv(cell), name);
    }
}

TEST(Batch, StatedValueIsTheFigureAsShown) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"1 234 567.89", 1234567.89}, {"-2 500.50", -2500.5}, {"0", 0.0}, {"", std::nullopt}};
    for (const auto& c : cases) {
        // The step's own value is set to 0.0 on purpose: 1234567.89 can then come from nowhere but
        // the text. The last two cases keep a stated zero apart from a step that states nothing.
        EXPECT_EQ(statedValue(TraceStep{"step", {}, 0.0, c.text, {}}), c.value) << c.text;
    }
}

// ---- explained rows

using Cells = std::vector<std::pair<std::string, std::string>>;

// Writes each value as a JSON string, which the calculators accept for numbers too, so the same
// cells can serve JSON and CSV. For instance, age 40 and salary 10000 give
// {"age":"40","salary":"10000"}. Nothing is escaped, so names and values must not contain quotes
// or backslashes.
std::string jsonRow(const Cells& cells) {
    std::string text = "{";
    for (const auto& [name, value] : cells) {
        text += (text.size() > 1 ? ",\"" : "\"") + name + "\":\"" + value + "\"";
    }
    return text + "}";
}

// Builds one header line and one data line side by side from the same cells. Values must hold no
// commas, quotes or line breaks, and the first one must not be empty, because an empty row text is
// how the loop knows that no comma is due yet.
std::string csvInput(const Cells& cells) {
    std::string header;
    std::string row;
    for (const auto& [name, value] : cells) {
        header += (header.empty() ? "" : ",") + name;
        row += (row.empty() ? "" : ",") + value;
    }
    return header + "\n" + row + "\n";
}

// The lines of a CSV text as their cells, quotes undone.
std::vector<std::vector<std::string>> csvRecords(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    // There is one open cell from the start, so back() is valid for the first character, and an
    // empty line gives a record with one empty cell. A record is stored when its newline is
    // reached; text after the last newline is not returned.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote has to be tested before the single one, or it would close and reopen the
        // cell and the quote itself would be lost. The extra step of i skips its second half.
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            cells.emplace_back();
        } else if (!quoted && c == '\n') {
            records.push_back(std::move(cells));
            // The vector has just been moved from, so it is set back to one empty cell before the
            // next character is added to it.
            cells.assign(1, {});
        } else {
            cells.back() += c;
        }
    }
    return records;
}

// The figure a step states, as JSON or CSV carry it, against the step's value rather than its text,
// so a misreading of the text shows: on the grid of the decimals the text has, and within half a unit
// of them of the value (either way at an exact half). None for a step without a figure.
void expectStatedFigure(std::optional<double> stated, const TraceStep& step) {
    // A heading or remark has no value text, and then a stated number would be wrong. Returning
    // here also keeps the checks below from reading an empty optional.
    if (step.valueText.empty()) {
        EXPECT_FALSE(stated) << step.label;
        return;
    }
    ASSERT_TRUE(stated) << step.label << ": " << step.valueText;
    const std::size_t point = step.valueText.find('.');
    // Counts the characters after the point to learn how finely the text is rounded: "1 234.50"
    // has 2 decimals, so the unit is 0.01 and the stated figure may lie up to 0.005 from the
    // step's value. A text without a point gives a unit of 1.
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(step.valueText.size() - point - 1);
    const double unit = std::pow(10.0, -decimals);
    // The small factor lets a value that lies exactly halfway pass whichever way it was rounded,
    // despite the error of binary fractions.
    EXPECT_NEAR(*stated, step.value, unit / 2 * (1 + 1e-9)) << step.label << ": " << step.valueText;
    // Divided by the unit, the figure must be a whole number. This catches output that carries the
    // unrounded value: 1234.503 is near enough to 1234.50 for the check above, but gives 123450.3
    // here.
    EXPECT_NEAR(*stated / unit, std::round(*stated / unit), 1e-6) << step.label << ": " << step.valueText;
}

// --explain gives the working, the lines a clerk checks.
void expectStepsInJson(const QJsonArray& steps, const Trace& trace) {
    const std::vector<TraceStep> working = trace.shown(TraceView::Working);
    // Must hold before the loop, which uses one index for both lists. Being inside a helper, a
    // failed ASSERT leaves just the helper and the calling test runs on.
    ASSERT_EQ(steps.size(), static_cast<qsizetype>(working.size()));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const TraceStep& step = working[static_cast<std::size_t>(i)];
        const QJsonObject shown = steps[i].toObject();
        EXPECT_EQ(shown.size(), 4);
        EXPECT_EQ(shown.value(QStringLiteral("label")).toString().toStdString(), step.label);
        EXPECT_EQ(shown.value(QStringLiteral("formula")).toString().toStdString(), step.formula);
        EXPECT_EQ(shown.value(QStringLiteral("field")).toString().toStdString(), step.field);
        const QJsonValue value = shown.value(QStringLiteral("value"));
        expectStatedFigure(value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt, step);
        // The line before treats whatever is not a number as no figure, so text would pass there
        // for a step without one. This line insists that the absence is written as null.
        EXPECT_TRUE(value.isDouble() || value.isNull()) << step.label;
    }
}

// The steps file's lines from `first` on for row `row` equal the trace; gives the line after them.
std::size_t expectStepsInCsv(const std::vector<std::vector<std::string>>& lines, std::size_t first, std::size_t row,
                             const Trace& trace) {
    for (const TraceStep& step : trace.shown(TraceView::Working)) {
        // Running out of lines is reported once with the label of the first step that is missing,
        // and ends the helper before lines[first] would read past the end.
        if (first >= lines.size()) {
            ADD_FAILURE() << "row " << row << " ends early, before " << step.label;
            return first;
        }
        const std::vector<std::string>& line = lines[first];
        if (line.size() != 5) {
            ADD_FAILURE() << "row " << row << ", " << step.label << ": " << line.size() << " cells";
            return first + 1;
        }
        // The value cell is put on both sides, so this compares the other four cells exactly. The
        // value is left to the next line, because its text is rounded and must be compared with a
        // tolerance.
        EXPECT_EQ(line, (std::vector<std::string>{std::to_string(row), step.label, step.formula, line[3], step.field}));
        expectStatedFigure(line[3].empty() ? std::nullopt : std::optional<double>(std::stod(line[3])), step);
        ++first;
    }
    return first;
}

PeriodTaxInput periodInput(int age, double salary, double medicalAid = 0) {
    PeriodTaxInput input;
    input.age = static_cast<std::int16_t>(age);
    input.salary = salary;
    input.medicalAid = medicalAid;
    return input;
}

// The working of a month straight from the library: the tax, then UIF and the levy, as the window does.
Trace monthTrace(PeriodTaxInput input, int start, int end) {
    Trace trace;
    TaxState tax;
    calculatePeriodTax(PeriodKind::Month, input, monthParameters(start, end), tax, &trace);
    const PackageSetup& s = deliveredPackageSetup;
    calculateUifAndSdl(PeriodKind::Month, input, PeriodSetup{s.employeeUIF, s.employerUIF, s.skillLevy, s.uifLimit},
                       &trace);
    return trace;
}

// Day numbers that count up by one a day: 15 March is 14 after 1 March, and 31 August is 183 after
// it. They stand for the dates written as text in the cases below.
constexpr int march1 = 39142;
constexpr int march15 = 39156;
constexpr int march31 = 39172;
constexpr int august31 = 39325;

// Holds one calculation in two forms, as text cells for the batch and as a function that calls the
// library itself. The function runs inside the test, not while the table is built. Both forms must
// describe the same inputs, or the comparison means nothing.
struct ExplainCase {
    const char* name;
    const char* calculator;
    Cells cells;
    std::function<Trace()> library;
};

// A default has to be the same on both sides: where the cells give no end date, the library call
// names the last day of March, or leaves the input's own default in place. The last case uses
// 200000.55 so that cents pass through the steps.
std::vector<ExplainCase> explainCases() {
    return {
        {"MonthlyPartMonth",
         "monthly",
         {{"age", "40"}, {"salary", "10000"}, {"startDate", "15/03/2007"}},
         [] { return monthTrace(periodInput(40, 10000), march15, march31); }},
        {"MonthlyMedicalFrom65",
         "monthly",
         {{"age", "70"}, {"salary", "10000"}, {"medicalAid", "1000"}},
         [] { return monthTrace(periodInput(70, 10000, 1000), march1, march31); }},
        {"AnnualPartYear",
         "annual",
         {{"age", "40"}, {"salary", "50000"}, {"endDate", "31/08/2007"}},
         [] {
             AnnualInput input;
             input.age = 40;
             input.salary = 50000;
             input.endDate = august31;
             TaxState tax;
             Trace trace;
             calculateAnnualTax(input, tax, &trace);
             return trace;
         }},
        {"NetToGrossAnnual",
         "net-to-gross",
         {{"period", "annual"}, {"age", "40"}, {"netRequired", "120000"}},
         [] {
             PackageInput input;
             input.age = 40;
             input.netRequired = 120000;
             TaxState tax;
             Trace trace;
             calculateNetToGross(input, deliveredPackageSetup, PackagePeriod::Annual, tax, &trace);
             return trace;
         }},
        {"CarAllowanceDeemed",
         "car-allowance",
         {{"origVal", "150000"}, {"allRec", "60000"}, {"closeKm", "40000"}},
         [] {
             VehicleState vehicle;
             vehicle.carAllIn.origVal = 150000;
             vehicle.carAllIn.allRec = 60000;
             vehicle.carAllIn.closeKm = 40000;
             Trace trace;
             calculateCarAllowance(vehicle, CarAllowanceDates{}, &trace);
             return trace;
         }},
        {"HouseUnfurnished",
         "company-house",
         {{"raccSalary", "200000"}, {"raccRooms", "3"}, {"raccPeriod", "12"}},
         [] {
             CompanyHouseState house;
             house.raccSalary = 200000;
             house.raccRooms = 3;
             house.raccPeriod = 12;
             Trace trace;
             RACCCALC(house, &trace);
             return trace;
         }},
        {"TaxTableAt70",
         "tax-table",
         {{"age", "70"}, {"annualTaxable", "200000.55"}},
         [] {
             TaxState tax;
             tax.annualTaxable = 200000.55;
             Trace trace;
             tableTaxAndRebate(tax, 70, &trace);
             return trace;
         }},
    };
}

// googletest finds this by the argument's namespace and uses it to show a case. Without it the
// object's raw bytes would be printed, which say nothing to a reader and can change from run to
// run.
void PrintTo(const ExplainCase& c, std::ostream* out) {
    *out << c.name;
}

class Explained : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(Explained, JsonRowCarriesTheLibrarysStepsExactly) {
    const ExplainCase& c = GetParam();
    const Trace trace = c.library();
    // Two empty lists of steps would match each other, so an empty trace must fail before the
    // comparison.
    ASSERT_FALSE(trace.empty());
    const BatchResult result = runBatch(calculator(c.calculator), Format::Json, jsonRow(c.cells), true);
    ASSERT_EQ(result.exitStatus, 0) << (result.messages.empty() ? "" : result.messages.front());
    const QJsonObject row = jsonObject(result.output);
    ASSERT_TRUE(row.value(QStringLiteral("steps")).isArray()) << result.output;
    expectStepsInJson(row.value(QStringLiteral("steps")).toArray(), trace);
    // The figures are those of the row unexplained, and only --explain asks for the working.
    const BatchResult plain = runBatch(calculator(c.calculator), Format::Json, jsonRow(c.cells));
    QJsonObject withoutSteps = row;
    // Asking for steps may add that one key and change nothing else, so the row without it must
    // equal the row of a plain run.
    withoutSteps.remove(QStringLiteral("steps"));
    EXPECT_EQ(jsonObject(plain.output), withoutSteps);
    EXPECT_FALSE(jsonObject(plain.output).contains(QStringLiteral("steps")));
}

TEST_P(Explained, CsvStepsFileCarriesTheLibrarysStepsExactly) {
    const ExplainCase& c = GetParam();
    const Trace trace = c.library();
    const BatchResult result = runBatch(calculator(c.calculator), Format::Csv, csvInput(c.cells), true);
    ASSERT_EQ(result.exitStatus, 0) << (result.messages.empty() ? "" : result.messages.front());
    const auto lines = csvRecords(result.steps);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), (std::vector<std::string>{"row", "label", "formula", "value", "field"}));
    EXPECT_EQ(expectStepsInCsv(lines, 1, 1, trace), lines.size()) << "steps beyond the trace's";
    EXPECT_EQ(result.output, runBatch(calculator(c.calculator), Format::Csv, csvInput(c.cells)).output);
}

INSTANTIATE_TEST_SUITE_P(Calculators, Explained, ::testing::ValuesIn(explainCases()), test::CaseName());

TEST(Explained, TwoThreadsKeepTheRowsInOrderAndARefusedRowHasNoSteps) {
    // Enough rows for both threads; row 57 is refused as it is read, row 58 by the calculator's date check.
    std::string input = "age,salary,startDate,medicalAid\n";
    for (int row = 1; row <= 200; ++row) {
        // Spreads the rows over ages 20 to 79, on both sides of 65, over start days 1 to 28 and
        // over three medical amounts. Row 1, for example, has age 21, salary 1097, start 2/03/2007
        // and medical aid 400. The different data make rows that changed places show up.
        input += row == 57   ? "40,x,,\n"
                 : row == 58 ? "40,100,01/04/2007,\n"
                             : std::to_string(20 + row % 60) + "," + std::to_string(1000 + 97 * row) + "," +
                                   std::to_string(1 + row % 28) + "/03/2007," + std::to_string(row % 3 * 400) + "\n";
    }
    const BatchResult result = runBatch(calculator("monthly"), Format::Csv, input, true, 2);
    EXPECT_EQ(result.exitStatus, 1);
    ASSERT_EQ(result.messages.size(), 2U);
    const auto lines = csvRecords(result.steps);
    std::size_t next = 1;
    for (int row = 1; row <= 200; ++row) {
        if (row == 57 || row == 58) {
            continue;
        }
        const int day = 1 + row % 28;
        // Repeats the formulas used to write the input, so the two must be changed together. The
        // position carries over from row to row, and a refused row moves it by nothing, though its
        // number stays taken: row 59 follows row 56 in the steps and is still numbered 59.
        next = expectStepsInCsv(
            lines, next, static_cast<std::size_t>(row),
            monthTrace(periodInput(20 + row % 60, 1000 + 97 * row, row % 3 * 400), march1 + day - 1, march31));
    }
    EXPECT_EQ(next, lines.size());
    EXPECT_EQ(result.output, runBatch(calculator("monthly"), Format::Csv, input, false, 2).output);
}

TEST(Explained, RowRefusedByTheCalculationHasOnlyItsError) {
    const BatchResult result =
        runBatch(calculator("net-to-gross"), Format::Json,
                 R"([{"period":"annual","netRequired":120000,"travelAllowance":130000},{"netRequired":1}])", true);
    EXPECT_EQ(result.exitStatus, 1);
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(result.output)).array();
    ASSERT_EQ(rows.size(), 2);
    // The refusal comes from the calculation, at a point where steps may already have been
    // recorded, so none may slip into the row. QJsonObject gives its keys in sorted order, which
    // is why error stands before field.
    EXPECT_EQ(rows[0].toObject().keys(), (QStringList{QStringLiteral("error"), QStringLiteral("field")}));
    EXPECT_FALSE(rows[1].toObject().value(QStringLiteral("steps")).toArray().isEmpty());
}

// Gives each test an empty place for a settings file. The path is the same for the tests of one
// process, so the folder must be removed after each: a file left over would make CREATE TABLE
// fail, and would break the test that needs no file there.
class SetupFile : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path file() const { return m_folder / "Settings.mdb"; }

    // Makes a real SQLite database at the path and closes it before the reader opens it. The .mdb
    // ending is just part of the name here. The assertions end this helper, not the test that
    // called it.
    void create(const char* sql) const {
        std::filesystem::create_directories(m_folder);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // The process number in the name keeps test processes that run at the same time out of one
    // another's folders.
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("qv-cli-setup-" + std::to_string(::getpid()));
};

TEST_F(SetupFile, FirstRecordSetsTheDefaults) {
    create("CREATE TABLE Setup (PensionCont REAL, EmployerPenCont REAL, EmployeeUIF REAL, EmployerUIF REAL, "
           "SkillLevy REAL, ProvCont REAL, EmployerProvCont REAL, UIFLimit REAL);"
           "INSERT INTO Setup VALUES (7.5, 10, 1, 1, 1, 0, 0, 10000);"
           "INSERT INTO Setup VALUES (1, 1, 1, 1, 1, 1, 1, 1);");
    // The second record holds 1 in each field, so taking the last record, or a mix of the two,
    // would change the values checked below.
    const SetupSource source = readSetupFile(file());
    EXPECT_TRUE(source.errors.empty()) << source.errors.front().message;
    EXPECT_EQ(source.setup.pensionCont, 7.5);
    EXPECT_EQ(source.setup.employerPenCont, 10);
    EXPECT_EQ(source.setup.uifLimit, 10000);

    const std::vector<CalcSpec> withFile = allCalculators(source.setup);
    // A salary of 12000 is above the file's limit of 10000, so UIF is 1% of 10000 = 100. Without
    // the limit it would be 120, which shows that the value reached the calculation.
    const BatchResult result = runBatch(*findCalculator(withFile, "monthly"), Format::Json, R"({"salary":12000})");
    EXPECT_EQ(jsonObject(result.output).value(QStringLiteral("uifEmployee")).toDouble(), 100);
}

TEST_F(SetupFile, MissingFileGivesTheDeliveredValuesAndIsNotCreated) {
    const SetupSource source = readSetupFile(file());
    EXPECT_TRUE(source.errors.empty());
    EXPECT_EQ(source.setup.uifLimit, deliveredPackageSetup.uifLimit);
    // SQLite creates a missing file when it opens one in its default mode, so this checks that a
    // mere read leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SetupFile, BadValueLeavesItsInputWithoutADefault) {
    // Three fields are bad in different ways: a percentage of 250, a text, which SQLite keeps as
    // text even in a REAL column, and a NULL. The 1.5 is unusual but valid and must be kept.
    create("CREATE TABLE Setup (PensionCont REAL, EmployerPenCont REAL, EmployeeUIF REAL, EmployerUIF REAL, "
           "SkillLevy REAL, ProvCont REAL, EmployerProvCont REAL, UIFLimit REAL);"
           "INSERT INTO Setup VALUES (250, 10, 'abc', 1.5, 1, 0, 0, NULL);");
    const SetupSource source = readSetupFile(file());
    ASSERT_EQ(source.errors.size(), 3U);
    // An error that carries a field concerns that field alone; one without it would mean that the
    // file as a whole could not be read.
    EXPECT_TRUE(std::all_of(source.errors.begin(), source.errors.end(), [](const SetupError& error) {
        return error.field.has_value();
    })) << "the file itself was read";
    EXPECT_NE(
        source.errors[0].message.find("field PensionCont of the settings file \"" + file().string() + "\" holds 250"),
        std::string::npos)
        << source.errors[0].message;
    EXPECT_NE(source.errors[1].message.find("EmployeeUIF"), std::string::npos) << source.errors[1].message;
    EXPECT_NE(source.errors[2].message.find("UIFLimit"), std::string::npos) << source.errors[2].message;
    EXPECT_EQ(source.errors[1].field, SetupField::EmployeeUIF);
    EXPECT_EQ(source.setup.employerPenCont, 10) << "the good fields are still read";
    EXPECT_EQ(source.setup.employerUIF, 1.5);

    // Each row that leaves a bad field's input out is refused; one that gives it is computed.
    const std::vector<CalcSpec> withFile = allCalculators(source.setup, source.unusable);
    // Row 1 lacks two needed values but is reported for the first of them. Row 3 gives both, so
    // employee UIF is 1% of 8000 = 80, and the employer's, at the file's 1.5%, is 120. The bad
    // PensionCont does not matter, as this calculator doesn't depend on it.
    const BatchResult monthly = runBatch(
        *findCalculator(withFile, "monthly"), Format::Json,
        R"([{"salary":12000},{"salary":12000,"employeeUIF":1},{"salary":12000,"employeeUIF":1,"uifLimit":8000}])");
    EXPECT_EQ(monthly.exitStatus, 1);
    ASSERT_EQ(monthly.messages.size(), 2U);
    EXPECT_NE(monthly.messages[0].find("row 1, employeeUIF: not given"), std::string::npos) << monthly.messages[0];
    EXPECT_NE(monthly.messages[1].find("row 2, uifLimit: not given"), std::string::npos) << monthly.messages[1];
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(monthly.output)).array();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].toObject().value(QStringLiteral("uifEmployee")).toDouble(), 80);
    EXPECT_EQ(rows[2].toObject().value(QStringLiteral("uifEmployer")).toDouble(), 120);

    const CalcSpec& netToGross = *findCalculator(withFile, "net-to-gross");
    const InputSpec& pension = netToGross.inputs[findInput(netToGross, "pensionCont")];
    // The missing default is held as NaN rather than 0, because 0 is a valid percentage and would
    // be used unnoticed.
    EXPECT_TRUE(std::isnan(pension.defaultValue));
    EXPECT_EQ(pension.defaultText, "(unusable)") << "--describe says so";
    EXPECT_EQ(runBatch(netToGross, Format::Json, R"({"period":"annual","netRequired":120000})").exitStatus, 1);
}

TEST_F(SetupFile, PrintoutOfARowThatReliesOnAnUnusableValueIsRefused) {
    // Here the limit is usable, which leaves PensionCont and EmployeeUIF as the bad fields. The
    // package cases below give pensionCont themselves, so employeeUIF is the one value that
    // decides between refusal and printout.
    create("CREATE TABLE Setup (PensionCont REAL, EmployerPenCont REAL, EmployeeUIF REAL, EmployerUIF REAL, "
           "SkillLevy REAL, ProvCont REAL, EmployerProvCont REAL, UIFLimit REAL);"
           "INSERT INTO Setup VALUES (250, 10, 'abc', 1.5, 1, 0, 0, 1500);");
    const SetupSource source = readSetupFile(file());
    const std::vector<CalcSpec> withFile = allCalculators(source.setup, source.unusable);
    struct Case {
        const char* calc;
        InputRow row; // gives every other input the printout needs
    };
    const std::vector<Case> cases{{"monthly", {{"salary", "12000"}}},
                                  {"weekly", {{"salary", "3000"}}},
                                  {"daily", {{"salary", "600"}}},
                                  {"gross-to-net", {{"packageAmount", "20000"}, {"pensionCont", "7.5"}}},
                                  {"net-to-gross", {{"netRequired", "15000"}, {"pensionCont", "7.5"}}}};
    // A NaN compares unequal to everything and would spread through the sums into the printed
    // amounts, so the whole record is searched. Fields that hold another type give a null pointer
    // and are passed over.
    const auto hasNaN = [](const Printout& printout) {
        return std::any_of(printout.record.begin(), printout.record.end(), [](const PrintField& field) {
            const double* amount = std::get_if<double>(&field.value);
            return amount != nullptr && std::isnan(*amount);
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calc);
        const CalcSpec& calc = *findCalculator(withFile, c.calc);
        EXPECT_FALSE(printRow(calc, c.row, "A", PrintLanguage::English)) << "employeeUIF left out";

        // Works on a copy, so the refused and the accepted attempt differ by exactly one input.
        // The refusal is then known to come from employeeUIF.
        InputRow given = c.row;
        given.emplace_back("employeeUIF", "1");
        const std::optional<Printout> printout = printRow(calc, given, "B", PrintLanguage::English);
        ASSERT_TRUE(printout);
        EXPECT_FALSE(hasNaN(*printout));
    }

    // The staff list prints only the row that gives the value itself.
    StaffList list(*findCalculator(withFile, "monthly"));
    // loadCsv returns an error or nothing, so false means that the file was taken. A's empty cell
    // counts as a value not given; it makes A's printout impossible, but neither refuses the file
    // nor affects B.
    ASSERT_FALSE(list.loadCsv("name,salary,employeeUIF\nA,12000,\nB,12000,1\n", "list.csv"));
    EXPECT_FALSE(list.printout(0, PrintLanguage::English));
    EXPECT_TRUE(list.printout(1, PrintLanguage::English));
}

// A source that gives one byte a read, so every UTF-8 sequence is cut by a read somewhere.
class ByteAtATime final : public ByteSource {
public:
    // Keeps a view, not a copy, so the text must live as long as the source.
    explicit ByteAtATime(std::string_view text)
        : m_text(text) {}
    // Hands over one byte however large the buffer is, and 0 at the end of the text, which tells
    // the reader to stop.
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        if (m_text.empty() || size == 0) {
            return 0;
        }
        buffer[0] = m_text.front();
        m_text.remove_prefix(1);
        return 1;
    }

private:
    std::string_view m_text;
};

// Read a row at a time (--totals, --pdf), the list gives what the whole file read at once gives:
// the same rows, the same totals, the same refusal of bytes that are not text.
TEST(StaffListStream, MatchesTheWholeFileHoweverTheReadsFall) {
    // The first name holds characters of two, three and four bytes, so there are cuts at each
    // possible place inside them. Row B has a salary that is not a number and must still count as
    // a row in both ways of reading.
    const std::string good = "name,salary\nZo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80,9000\nB,x\nC,12000\n";
    StaffList whole(calculator("monthly"));
    ASSERT_FALSE(whole.loadCsv(good, "list.csv"));
    const StaffList arithmetic(calculator("monthly"));
    ByteAtATime source(good);
    // The totals live outside the list, which is const and holds no rows itself. They are started
    // before reading, added to once for each row, and finished before the text is made; the row
    // count is passed in separately for the same reason.
    StaffTotals totals = arithmetic.startTotals();
    std::vector<std::string> names;
    ASSERT_FALSE(arithmetic.readCsv(source, "list.csv", [&](const StaffRow& row) {
        arithmetic.addToTotals(totals, row);
        names.push_back(row.name);
    }));
    arithmetic.finishTotals(totals);
    EXPECT_EQ(totalsText(arithmetic, totals, names.size()), totalsText(whole));
    ASSERT_EQ(names.size(), 3U);
    EXPECT_EQ(names[0], whole.rows()[0].name);

    using namespace std::string_literals;
    // Four kinds of bytes that are not accepted as text: an encoded surrogate, a character written
    // longer than needed, a sequence broken off by the end of the file, and a zero byte. The s
    // suffix matters for the last, because a plain literal would end at the zero byte.
    for (const std::string& bad : {"name,salary\nA\xed\xa0\x80,1\n"s, "name,salary\nA\xe0\x80\xaf,1\n"s,
                                   "name,salary\nA,1\xe2\x82"s, "name,salary\nA\0,1\n"s}) {
        ByteAtATime cut(bad);
        const auto error = arithmetic.readCsv(cut, "list.csv", [](const StaffRow&) {});
        ASSERT_TRUE(error) << bad;
        EXPECT_NE(error->message.find("not a text file"), std::string::npos) << error->message;
        // The same bytes must be refused when loaded at once, so the way of reading doesn't decide
        // which files are accepted.
        EXPECT_TRUE(whole.loadCsv(bad, "list.csv")) << bad;
    }
}

} // namespace
} // namespace quorvel::batch
