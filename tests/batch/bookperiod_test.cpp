#include "batch/bookperiod.h"

#include "batch/batch.h"
#include "batch/stafflist.h"

#include "calc/taxyear.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <unistd.h>

namespace quorvel::batch {
namespace {

namespace fs = std::filesystem;

const std::vector<CalcSpec>& calculators() {
    static const std::vector<CalcSpec> all = allCalculators(deliveredPackageSetup);
    return all;
}

const CalcSpec& monthly() {
    return *findCalculator(calculators(), "monthly");
}

PayPeriod march() {
    return {parseDayNumber("01/03/2007").value(), parseDayNumber("31/03/2007").value()};
}

class BookPeriods : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvel-bookperiod-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        BookResult<PayrollBook> made = PayrollBook::create(m_dir / "book.qvbook", {"Karoo Kettles", {}, {}, {}, {}});
        ASSERT_TRUE(made) << made.error;
        m_book.emplace(std::move(*made.value));
    }
    void TearDown() override {
        m_book.reset();
        fs::remove_all(m_dir);
    }

    BookResult<ImportedList> import(const std::string& csv) {
        return importList(*m_book, csv, "march.csv", march(), monthly());
    }

    // Each employee's figures of the only period, by number.
    std::map<std::string, EmployeeFigures> figures() {
        const BookResult<std::vector<BookPeriod>> periods = m_book->periods();
        EXPECT_TRUE(periods && periods.value->size() == 1);
        const BookResult<std::vector<EmployeeFigures>> rows =
            periodFigures(*m_book, periods.value->front(), calculators());
        EXPECT_TRUE(rows) << rows.error;
        std::map<std::string, EmployeeFigures> found;
        for (const EmployeeFigures& row : rows.value.value_or(std::vector<EmployeeFigures>{})) {
            found[row.employeeNumber] = row;
        }
        return found;
    }

    fs::path m_dir;
    std::optional<PayrollBook> m_book;
};

// The book holds Anna Smit (E001) and two employees called Ben Mokoena (E002, E003).
struct MatchCase {
    const char* name;
    const char* csv;
    const char* employee; // whose row the import makes, or nothing when refused
    const char* refusal;  // what the refusal says
};

class ImportMatching : public BookPeriods, public testing::WithParamInterface<MatchCase> {};

TEST_P(ImportMatching, FindsTheRowsEmployeeOrRefusesTheListNamingTheRow) {
    const MatchCase& c = GetParam();
    ASSERT_TRUE(import("employeeNumber,name,salary\nE001,Anna Smit,1\nE002,Ben Mokoena,2\nE003,Ben Mokoena,3\n"));
    const std::size_t periodsBefore = m_book->periods().value->size();
    const BookResult<std::vector<BookRow>> rowsBefore = m_book->rows(m_book->periods().value->front().id);

    const BookResult<ImportedList> imported = import(c.csv);
    if (c.employee == nullptr) {
        ASSERT_FALSE(imported);
        EXPECT_NE(imported.error.find(c.refusal), std::string::npos) << imported.error;
        // Nothing of a refused list is kept: no employee, no rows.
        EXPECT_EQ(m_book->employees().value->size(), 3u);
        EXPECT_EQ(m_book->periods().value->size(), periodsBefore);
        EXPECT_EQ(m_book->rows(m_book->periods().value->front().id).value, rowsBefore.value);
        return;
    }
    ASSERT_TRUE(imported) << imported.error;
    const std::vector<BookRow> rows = *m_book->rows(imported.value->period.id).value;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().employeeNumber, c.employee);
    EXPECT_EQ(rows.front().inputs, (RowInputs{{"salary", "9000"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ImportMatching,
    testing::Values(
        // A number decides even where the name is one two employees have, or is left out.
        MatchCase{"ByNumber", "employeeNumber,name,salary\nE003,Ben Mokoena,9000\n", "E003", nullptr},
        MatchCase{"ByNumberWithoutName", "name,employeeNumber,salary\n,E002,9000\n", "E002", nullptr},
        MatchCase{"ByUniqueName", "name,salary\nAnna Smit,9000\n", "E001", nullptr},
        MatchCase{"NewNumberAdds", "employeeNumber,name,salary\nE010,Zola Ndlovu,9000\n", "E010", nullptr},
        MatchCase{"AmbiguousName", "name,salary\nAnna Smit,1\nBen Mokoena,9000\n", nullptr,
                  "march.csv: row 2 (Ben Mokoena): 2 employees of the book are called that"},
        MatchCase{"UnknownName", "name,salary\nZola Ndlovu,9000\n", nullptr,
                  "row 1 (Zola Ndlovu): no employee of the book is called that"},
        // A new employee on an earlier row is not added when a later row is refused.
        MatchCase{"NewEmployeeThenRefused", "employeeNumber,name,salary\nE010,Zola Ndlovu,1\n,Ben Mokoena,2\n", nullptr,
                  "row 2 (Ben Mokoena)"},
        MatchCase{"SameEmployeeTwice", "employeeNumber,name,salary\nE001,,1\n,Anna Smit,2\n", nullptr,
                  "row 2 (Anna Smit): employee E001 is on row 1 already"},
        MatchCase{"NewWithoutName", "employeeNumber,salary\nE010,1\n", nullptr, "a new employee E010 needs a name"},
        MatchCase{"InputTwice", "employeeNumber,salary,salary\nE001,1,2\n", nullptr,
                  "column 3: \"salary\" is given twice"},
        MatchCase{"BadDateOfBirth", "employeeNumber,dateOfBirth,salary\nE001,31/02/1970,1\n", nullptr,
                  "dateOfBirth: \"31/02/1970\" is no date"}),
    [](const testing::TestParamInfo<MatchCase>& row) { return std::string(row.param.name); });

// A closed period's payslips are issued: a list is refused before any employee is added.
TEST_F(BookPeriods, AClosedPeriodTakesNoList) {
    const BookResult<ImportedList> first = import("employeeNumber,name,salary\nE001,Anna Smit,1\n");
    ASSERT_TRUE(first) << first.error;
    ASSERT_EQ(m_book->setClosed(first.value->period.id, true), std::nullopt);
    const BookResult<ImportedList> again = import("employeeNumber,name,salary\nE001,,2\nE002,Ben Mokoena,3\n");
    ASSERT_FALSE(again);
    EXPECT_NE(again.error.find("March 2007 is closed"), std::string::npos) << again.error;
    EXPECT_EQ(m_book->employees().value->size(), 1u);
    EXPECT_EQ(m_book->rows(first.value->period.id).value->front().inputs, (RowInputs{{"salary", "1"}}));
}

TEST_F(BookPeriods, ANewNumberAddsTheEmployeeWithTheListsDetails) {
    const BookResult<ImportedList> imported = import("employeeNumber,name,idNumber,taxNumber,dateOfBirth,age,salary\n"
                                                     "E010,Zola Ndlovu,8001015009087,0987654321,01/04/1942,30,9000\n");
    ASSERT_TRUE(imported) << imported.error;
    EXPECT_EQ(imported.value->added, 1u);
    const BookEmployee zola = *m_book->employee("E010").value;
    EXPECT_EQ(zola.name, "Zola Ndlovu");
    EXPECT_EQ(zola.idNumber, "8001015009087");
    EXPECT_EQ(zola.taxNumber, "0987654321");
    EXPECT_EQ(zola.dateOfBirth, parseDayNumber("01/04/1942"));
    // The date of birth replaces the age the list gave.
    EXPECT_EQ(m_book->rows(imported.value->period.id).value->front().inputs, (RowInputs{{"salary", "9000"}}));
}

// Cents worked by hand for March 2007 (2008 tables: 18% to R112 500, then R20 250 + 25%; rebates
// R7 740, and R4 680 more from 65). R10 000 a month is R120 000 a year: R22 125 - R7 740 = R14 385,
// R1 198.75 a month; from 65, R9 705, R808.75. UIF 1% of the salary, bonus and taxable travel, the
// levy 1% of the remuneration less pension and R/A.
TEST_F(BookPeriods, APeriodsFiguresAreThePayslipsCents) {
    ASSERT_TRUE(import("employeeNumber,name,dateOfBirth,salary,commissions,bonus,medicalAid,"
                       "pensionContributions,raContributions\n"
                       // 64 on 31/03/2007, the day before the birthday; 65 on it.
                       "E001,Young,01/04/1942,10000,,,,,\n"
                       "E002,Old,31/03/1942,10000,,,,,\n"
                       // Under the tax threshold, every amount different so each lands in its own place.
                       "E003,Small,,1000,200,300,70,50,20\n"));
    const std::map<std::string, EmployeeFigures> rows = figures();
    ASSERT_EQ(rows.size(), 3u);
    // salary, commission, bonus, travel, PAYE, UIF employee, UIF employer, SDL, pension, R/A, medical, net
    const PayFigures young{1000000, 0, 0, 0, 119875, 10000, 10000, 10000, 0, 0, 0, 1000000 - 119875 - 10000};
    const PayFigures old{1000000, 0, 0, 0, 80875, 10000, 10000, 10000, 0, 0, 0, 1000000 - 80875 - 10000};
    const PayFigures small{100000, 20000, 30000, 0, 0, 1300, 1300, 1430, 5000, 2000, 7000, 134700};
    for (const auto& [number, expected] :
         std::map<std::string, PayFigures>{{"E001", young}, {"E002", old}, {"E003", small}}) {
        const EmployeeFigures& row = rows.at(number);
        ASSERT_TRUE(row.row) << number << ": " << row.error;
        EXPECT_EQ(row.row->figures, expected) << number;
        EXPECT_EQ(row.row->firstDay, march().start);
        EXPECT_EQ(row.row->lastDay, march().end);
    }
    std::vector<EmployeeFigures> all;
    for (const auto& [number, row] : rows) {
        all.push_back(row);
    }
    // Paid over: PAYE 1 198.75 + 808.75; UIF 200 + 200 + 26; levy 100 + 100 + 14.30.
    const PeriodDeclaration declared = declarationOf(7, all);
    EXPECT_EQ(declared.declared, (PaidOver{200750, 42600, 21430}));
    EXPECT_EQ(declared.period, 7);
    ASSERT_TRUE(declared.employees);
    EXPECT_EQ(declared.employees->size(), 3u);
}

// What the export writes, run as "quorvel-calc monthly --csv" runs it, gives the book's figures.
TEST_F(BookPeriods, AnExportedListGivesTheSameFiguresAsTheBook) {
    ASSERT_TRUE(import("employeeNumber,name,idNumber,dateOfBirth,salary,bonus,travelAllowance,startDate\n"
                       "E001,\"Smit, Anna\",7501010001088,31/03/1942,10000,,2500,\n"
                       "E002,=Ben,,,32000,4000,,\n"
                       "E003,Starter,,,7800,,,15/03/2007\n"));
    const BookPeriod period = m_book->periods().value->front();
    const BookResult<std::string> exported = exportList(*m_book, period, monthly());
    ASSERT_TRUE(exported) << exported.error;

    const BatchResult run = runBatch(withPayPeriod(monthly(), period.days), Format::Csv, *exported.value);
    ASSERT_EQ(run.exitStatus, 0) << (run.messages.empty() ? "" : run.messages.front());
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    ASSERT_EQ(line, "name,taxableTravel,taxableTravelShown,periodTax,uifEmployee,uifEmployer,sdl,error");
    const std::map<std::string, EmployeeFigures> rows = figures();
    for (const char* number : {"E001", "E002", "E003"}) {
        ASSERT_TRUE(std::getline(lines, line));
        const PayFigures& book = rows.at(number).row.value().figures;
        std::string expected = ",";
        for (const std::int64_t cents : {book.paye, book.uifEmployee, book.uifEmployer, book.sdl}) {
            expected += centsText(cents) + ",";
        }
        EXPECT_NE(line.find(expected), std::string::npos) << number << ": " << line << " wants " << expected;
    }
    // The export read back into a second book gives the same rows and details.
    BookResult<PayrollBook> second = PayrollBook::create(m_dir / "again.qvbook", {"Karoo Kettles", {}, {}, {}, {}});
    ASSERT_TRUE(second);
    ASSERT_TRUE(importList(*second.value, *exported.value, "export.csv", period.days, monthly()));
    EXPECT_EQ(second.value->employees().value, m_book->employees().value);
    EXPECT_EQ(second.value->rows(second.value->periods().value->front().id).value, m_book->rows(period.id).value);
}

// A month by its year and month, any other period by its dates; a single day by its date alone too.
TEST_F(BookPeriods, PeriodsAreFoundAsTheCommandLineNamesThem) {
    const auto on = [](const char* first, const char* last) {
        return PayPeriod{parseDayNumber(first).value(), parseDayNumber(last).value()};
    };
    ASSERT_TRUE(m_book->addPeriod(march(), "monthly"));
    ASSERT_TRUE(m_book->addPeriod(on("02/04/2007", "08/04/2007"), "weekly"));
    ASSERT_TRUE(m_book->addPeriod(on("10/04/2007", "10/04/2007"), "daily"));
    ASSERT_TRUE(m_book->addPeriod(on("01/05/2007", "15/05/2007"), "monthly"));
    const struct {
        const char* text;
        const char* found; // the period's first day, or nothing
    } cases[] = {
        {"2007-03", "01/03/2007"},
        {"02/04/2007-08/04/2007", "02/04/2007"},
        {"10/04/2007", "10/04/2007"},
        {"10/04/2007-10/04/2007", "10/04/2007"},
        {"01/05/2007-15/05/2007", "01/05/2007"},
        {"2007-05", nullptr}, // only half of May is a period
        {"2007-3", nullptr},
        {"2008-03", nullptr},
        {"02/04/2007-07/04/2007", nullptr},
    };
    for (const auto& c : cases) {
        std::string problem;
        const std::optional<BookPeriod> period = findBookPeriod(*m_book, c.text, problem);
        if (c.found == nullptr) {
            EXPECT_FALSE(period) << c.text;
            EXPECT_NE(problem.find(std::string("the book has no period \"") + c.text + "\""), std::string::npos)
                << problem;
        } else {
            ASSERT_TRUE(period) << c.text << ": " << problem;
            EXPECT_EQ(period->days.start, parseDayNumber(c.found)) << c.text;
        }
    }
}

} // namespace
} // namespace quorvel::batch
