/*
 * Exercises a payroll book kept in an SQLite file: what it stores, what it refuses, who may write
 * to it and what is left after its writer is killed. The fixture gives each test its own directory
 * and one book path; a test creates the book there, closes it or lets it go out of scope, and
 * opens the same path again to see what reached the file. Helpers go round the book class,
 * changing bytes or running SQL on the file, to make damaged books and claims by other writers.
 * Refusals come back as text, and the tests look for telling words in it. A book open for writing
 * has to be let go before the path can be opened for writing again.
 */
#include "batch/payrollbook.h"

#include "calc/taxyear.h"
#include "support/casename.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorvel::batch {
namespace {

namespace fs = std::filesystem;

// Dates are written day first, so 09/07/2007 is 9 July. The text has to be a real date, because
// the value is taken without a check.
int day(const char* text) {
    return parseDayNumber(text).value();
}

// Both ends belong to the period: a single day has the same first and last date.
PayPeriod days(const char* first, const char* last) {
    return {day(first), day(last)};
}

const BookEmployer employer{"Karoo Kettles (Pty) Ltd", "12 Dorp Street\nStellenbosch", "7010101010", "U123456789",
                            "L701010101"};

// Sets the number and name alone; tests that need dates, a bank or another calculator set those
// fields on the result.
BookEmployee employee(std::string number, std::string name) {
    BookEmployee e;
    e.number = std::move(number);
    e.name = std::move(name);
    return e;
}

// Gives an empty string for a file that cannot be opened, the same as for an empty one, so callers
// check first that there is a file. Call it while this process has no book open on the file:
// closing any descriptor drops the process's POSIX locks on that file, and SQLite relies on them
// on Unix.
std::string readBytes(const fs::path& file) {
    std::string bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    for (ssize_t got = 0; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        // Appends by count because the last block is usually short and database pages contain zero
        // bytes.
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return bytes;
}

// Replaces the whole content. The stream is a temporary, so it is flushed and closed by the time
// the function returns.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs statements on the file directly, as another program (or a later version) would.
void runSql(const fs::path& file, const char* sql) {
    // sqlite3_open creates a missing file, which is how a database that is not a book gets made. A
    // failed ASSERT returns from this helper alone, so the calling test goes on unless it asks
    // HasFatalFailure.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Gives each test a fresh directory, so books, journals and claims of one test cannot reach
// another.
class PayrollBooks : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters in place, so it needs a string
        // it may change, and the result is read back from that same string.
        std::string pattern = (fs::temp_directory_path() / "quorvel-book-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // Names the path without creating it: tests of a missing file, a folder or a foreign file
        // need it free.
        m_file = m_dir / "karoo-2008.qvbook";
    }
    // Removing the whole directory also takes away journal files that SQLite leaves beside the
    // book.
    void TearDown() override { fs::remove_all(m_dir); }

    // Returns the new book open for writing, so its claim on the file lasts until the caller
    // closes or destroys it. EXPECT is used here and in the next helper because a failing ASSERT
    // can return only from a void function.
    PayrollBook created() {
        BookResult<PayrollBook> book = PayrollBook::create(m_file, employer);
        EXPECT_TRUE(book) << book.error;
        return std::move(*book.value);
    }
    PayrollBook opened(BookAccess access) {
        BookResult<PayrollBook> book = PayrollBook::open(m_file, access);
        EXPECT_TRUE(book) << book.error;
        return std::move(*book.value);
    }

    fs::path m_dir;
    fs::path m_file;
};

// Writes through one book object and reads through another opened later, so the values compared
// must have come from the file.
TEST_F(PayrollBooks, KeepEverythingWrittenAcrossClosingAndOpening) {
    BookEmployee ann = employee("E001", "Ann Botha");
    ann.idNumber = "7501015800087";
    // The leading zero would be lost if the number were kept as an integer instead of text.
    ann.taxNumber = "0123456789";
    ann.dateOfBirth = day("01/01/1975");
    ann.startDay = day("01/02/2001");
    ann.bank = BankDetails{"First Bank", "250655", "62001234567"};
    BookEmployee ben = employee("E002", "Ben Mokoena");
    ben.calculator = "weekly";
    ben.startDay = day("09/07/2007");
    ben.endDay = day("30/11/2007");
    // A number that sorts first although added last: lists come in number order.
    const BookEmployee abe = employee("A900", "Abe O'Neil; DROP TABLE employee");

    // Inputs are kept as the text that was typed: an empty age, a decimal comma, and a quote that
    // would end an SQL string if it were pasted into a statement. E001 stands before A900 on
    // purpose, since rows come back in the order given and not in number order.
    const std::vector<BookRow> julyRows{{"E001", {{"salary", "15000"}, {"bonus", "2500"}, {"age", ""}}},
                                        {"A900", {{"salary", "4000,50"}, {"commissions", "'); --"}}}};
    // The employees add up to the totals: 1000 + 249000 = 250000, 800 + 29200 = 30000 and 400 +
    // 18600 = 19000. The period 0 is a placeholder, replaced by July's id once the book has given
    // one.
    const PeriodDeclaration julyDeclared{0,
                                         {250000, 30000, 19000},
                                         std::vector<DeclaredEmployee>{
                                             {"A900", {1000, 800, 400}},
                                             {"E001", {249000, 29200, 18600}},
                                         }};
    int july = 0;
    int week = 0;
    {
        PayrollBook book = created();
        for (const BookEmployee& e : {ann, ben, abe}) {
            ASSERT_EQ(book.addEmployee(e), std::nullopt);
        }
        // Added out of date order, with March last, so that the list read back shows whether
        // periods are sorted by their start.
        const BookResult<BookPeriod> julyPeriod = book.addPeriod(days("01/07/2007", "31/07/2007"), "monthly");
        const BookResult<BookPeriod> weekPeriod = book.addPeriod(days("02/07/2007", "08/07/2007"), "weekly");
        const BookResult<BookPeriod> march = book.addPeriod(days("01/03/2007", "31/03/2007"), "monthly");
        ASSERT_TRUE(julyPeriod && weekPeriod && march) << julyPeriod.error << weekPeriod.error << march.error;
        july = julyPeriod.value->id;
        week = weekPeriod.value->id;
        ASSERT_EQ(book.putRows(july, julyRows), std::nullopt);
        ASSERT_EQ(book.putRows(week, {{"E002", {{"salary", "900"}}}}), std::nullopt);
        PeriodDeclaration declared = julyDeclared;
        declared.period = july;
        ASSERT_EQ(book.putDeclaration(declared), std::nullopt);
        // No employee list at all, which must stay distinct from an empty list when it is read
        // back.
        ASSERT_EQ(book.putDeclaration({week, {100, 18, 9}, std::nullopt}), std::nullopt);
        // Closed after its rows are in, because a closed period refuses new rows.
        ASSERT_EQ(book.setClosed(week, true), std::nullopt);
        // Closing explicitly gives an error that can be checked, and it ends this writer's claim
        // before the book is opened again.
        ASSERT_EQ(book.close(), std::nullopt);
    }

    PayrollBook book = opened(BookAccess::Read);
    EXPECT_EQ(book.employer().value, employer);
    // Added as E001, E002, A900 and expected as A900, E001, E002.
    EXPECT_EQ(book.employees().value, (std::vector<BookEmployee>{abe, ann, ben}));
    EXPECT_EQ(book.employee("E002").value, ben);

    const BookResult<std::vector<BookPeriod>> periods = book.periods();
    ASSERT_TRUE(periods) << periods.error;
    ASSERT_EQ(periods.value->size(), 3u);
    // March's id was not kept, so its days alone are compared; the other two periods are compared
    // whole, including the closed flag.
    EXPECT_EQ((*periods.value)[0].days, days("01/03/2007", "31/03/2007"));
    EXPECT_EQ((*periods.value)[1], (BookPeriod{july, days("01/07/2007", "31/07/2007"), "monthly", false}));
    EXPECT_EQ((*periods.value)[2], (BookPeriod{week, days("02/07/2007", "08/07/2007"), "weekly", true}));

    EXPECT_EQ(book.rows(july).value, julyRows);
    const BookResult<std::vector<PeriodDeclaration>> declarations = book.declarations();
    ASSERT_TRUE(declarations) << declarations.error;
    ASSERT_EQ(declarations.value->size(), 2u);
    const PeriodDeclaration& first = (*declarations.value)[0];
    EXPECT_EQ(first.period, july);
    EXPECT_EQ(first.declared, julyDeclared.declared);
    ASSERT_TRUE(first.employees.has_value());
    ASSERT_EQ(first.employees->size(), 2u);
    // The declared employees are in number order, A900 then E001, so index 1 is E001.
    EXPECT_EQ((*first.employees)[1].employeeNumber, "E001");
    EXPECT_EQ((*first.employees)[1].amounts, (PaidOver{249000, 29200, 18600}));
    EXPECT_FALSE((*declarations.value)[1].employees.has_value()) << "a declaration kept without its employees";

    const BookResult<EmployeeYearInputs> year = book.employeeYear("E001");
    ASSERT_TRUE(year) << year.error;
    EXPECT_EQ(year.value->employee, ann);
    // One row, although the book has three periods: March has no rows and the week has one for
    // E002 alone.
    ASSERT_EQ(year.value->rows.size(), 1u);
    EXPECT_EQ(year.value->rows[0].period.id, july);
    EXPECT_EQ(year.value->rows[0].inputs, julyRows[0].inputs);

    const BookResult<std::optional<BookHolder>> holder = book.holder();
    ASSERT_TRUE(holder) << holder.error;
    // Two layers are checked: the outer result says whether the holder could be read, the inner
    // optional whether there is one.
    EXPECT_FALSE(holder.value->has_value()) << "a closed writer lets the book go";
    // A book opened for reading still has the writing methods; they refuse at the call instead of
    // failing to compile.
    const std::optional<std::string> refused = book.addEmployee(employee("E003", "Cleo"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("reading only"), std::string::npos) << *refused;
}

// The file in the way is not even a book, and creating one must still leave its bytes as they
// were.
TEST_F(PayrollBooks, NeverWriteOverAnExistingFile) {
    writeBytes(m_file, "name,salary\nAnn,1000\n");
    const BookResult<PayrollBook> book = PayrollBook::create(m_file, employer);
    ASSERT_FALSE(book);
    EXPECT_NE(book.error.find("exists already"), std::string::npos) << book.error;
    EXPECT_EQ(readBytes(m_file), "name,salary\nAnn,1000\n");
}

// A file that must not be read as a book, how it is made, and a word of the message refusing it.
struct RefusedFileCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing; all they get is
    // the path.
    void (*make)(const fs::path& file);
    const char* word;
};

// A book whose rows fill pages of their own past the schema's.
void bookWithRows(const fs::path& file) {
    // Leaves a complete, closed book behind for the cases that then damage or alter it.
    BookResult<PayrollBook> book = PayrollBook::create(file, employer);
    ASSERT_TRUE(book) << book.error;
    std::vector<BookRow> rows;
    for (int i = 0; i < 40; ++i) {
        const std::string number = "E" + std::to_string(1000 + i);
        ASSERT_EQ(book.value->addEmployee(employee(number, "Employee " + number)), std::nullopt);
        BookRow row{number, {}};
        for (const char* input : {"salary", "commissions", "bonus", "travelAllowance", "medicalAid"}) {
            // Each value is 4 digits and 60 zeros, 64 characters. With 40 employees and 5 inputs
            // that makes 12,800 characters, more than three pages of 4096 bytes, so the middle of
            // the file lies well past the first page.
            row.inputs.emplace_back(input, std::to_string(5000 + i) + std::string(60, '0'));
        }
        rows.push_back(std::move(row));
    }
    const BookResult<BookPeriod> period = book.value->addPeriod(days("01/07/2007", "31/07/2007"), "monthly");
    ASSERT_TRUE(period) << period.error;
    ASSERT_EQ(book.value->putRows(period.value->id, rows), std::nullopt);
    // Closed before the caller touches the file, so that the bytes it changes are the finished
    // ones.
    ASSERT_EQ(book.value->close(), std::nullopt);
}

// The cases run from no file at all, through files that were never books, to real books altered
// afterwards. The last two keep the first page whole, so the file still looks like a book at its
// start and the damage has to be found further in.
const RefusedFileCase refusedFiles[] = {
    {"Missing", [](const fs::path&) {}, "no such book"},
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }, "not a regular file"},
    {"EmptyFile", [](const fs::path& file) { writeBytes(file, ""); }, "not a payroll book"},
    {"StaffList", [](const fs::path& file) { writeBytes(file, "name,salary\nAnn,15000\n"); }, "not a payroll book"},
    {"OtherDatabase", [](const fs::path& file) { runSql(file, "CREATE TABLE Setup (PensionCont REAL)"); },
     "not a payroll book"},
    {"NewerFormat",
     [](const fs::path& file) {
         // Starts from a sound book, so the refusal must come from the changed version number or
         // the added table and not from damage.
         bookWithRows(file);
         runSql(file, "PRAGMA user_version = 2; CREATE TABLE payslip (id INTEGER)");
     },
     "newer version"},
    {"PageOverwritten",
     [](const fs::path& file) {
         bookWithRows(file);
         std::string bytes = readBytes(file);
         const std::size_t page = 4096;
         // Rounds half the size down to the start of a page: 9 pages are 36,864 bytes, half is
         // 18,432, and 18,432 / 4096 * 4096 gives 16,384. One whole page is then overwritten and
         // the file keeps its length.
         const std::size_t middle = bytes.size() / 2 / page * page;
         bytes.replace(middle, page, std::string(page, '\x5a'));
         writeBytes(file, bytes);
     },
     "damaged"},
    {"CutShort",
     [](const fs::path& file) {
         bookWithRows(file);
         // Cuts at a page boundary, so no page is left in part; what gives the cut away is that
         // pages the book refers to are gone.
         fs::resize_file(file, fs::file_size(file) / 2 / 4096 * 4096);
     },
     "damaged"},
};

class RefusedFiles : public PayrollBooks, public testing::WithParamInterface<RefusedFileCase> {};

TEST_P(RefusedFiles, AreReportedUnreadAndUnchanged) {
    const RefusedFileCase& c = GetParam();
    c.make(m_file);
    // A failed ASSERT inside the case's function does not stop this test by itself, and the checks
    // below would then run on the wrong file.
    ASSERT_FALSE(HasFatalFailure());
    // False for the missing file and for the folder, which have no bytes to compare.
    const bool regular = fs::is_regular_file(m_file);
    const std::string before = regular ? readBytes(m_file) : std::string();
    // Both ways of opening are tried on the same file, and the bytes are compared after both, so a
    // refused open for writing may not leave a mark either.
    for (const BookAccess access : {BookAccess::Read, BookAccess::Write}) {
        const BookResult<PayrollBook> book = PayrollBook::open(m_file, access);
        ASSERT_FALSE(book) << "opened for " << (access == BookAccess::Read ? "reading" : "writing");
        EXPECT_NE(book.error.find(c.word), std::string::npos) << book.error;
        // The message has to name the file, so that a user with several books knows which one was
        // refused.
        EXPECT_NE(book.error.find(m_file.filename().string()), std::string::npos) << book.error;
    }
    if (regular) {
        EXPECT_EQ(readBytes(m_file), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Books, RefusedFiles, testing::ValuesIn(refusedFiles), test::CaseName{});

// Adding is tried with one thing wrong at a time; after the refusals the list must still hold the
// first employee alone, field for field.
TEST_F(PayrollBooks, RefuseAnEmployeeTheyCannotKeepAndKeepTheOneTheyHave) {
    PayrollBook book = created();
    BookEmployee ann = employee("E001", "Ann Botha");
    // Bob Smit has no tax number, so a duplicate that wrote over any of Ann's fields would show in
    // the comparison below.
    ann.taxNumber = "0123456789";
    ASSERT_EQ(book.addEmployee(ann), std::nullopt);

    BookEmployee backwards = employee("E005", "Eve");
    // Starts one day after the end date, the smallest gap that must be refused.
    backwards.startDay = day("01/08/2007");
    backwards.endDay = day("31/07/2007");
    BookEmployee hourly = employee("E006", "Fay");
    hourly.calculator = "hourly";
    const struct {
        const char* name;
        BookEmployee employee;
        // Part of the message expected. For the duplicate it has the name of the employee already
        // kept, not of the one offered.
        const char* words;
    } refusals[] = {
        {"duplicate number", employee("E001", "Bob Smit"), "E001 is already in the book, for Ann Botha"},
        {"no number", employee("", "Carl"), "employee number"},
        {"no name", employee("E004", ""), "name"},
        {"end before start", backwards, "before the start date"},
        {"unknown calculator", hourly, "monthly, weekly or daily"},
    };
    for (const auto& refusal : refusals) {
        const std::optional<std::string> problem = book.addEmployee(refusal.employee);
        ASSERT_TRUE(problem.has_value()) << refusal.name;
        EXPECT_NE(problem->find(refusal.words), std::string::npos) << refusal.name << ": " << *problem;
    }
    EXPECT_EQ(book.employees().value, std::vector<BookEmployee>{ann});

    // Updating never adds: a number the book does not have is refused.
    const std::optional<std::string> unknown = book.updateEmployee(employee("E009", "Gus"));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_NE(unknown->find("no employee numbered E009"), std::string::npos) << *unknown;
    // The number finds the record and the other fields are replaced, so the whole employee is
    // passed, not just what changed.
    ann.endDay = day("30/11/2007");
    ann.bank = BankDetails{"First Bank", "250655", "62001234567"};
    ASSERT_EQ(book.updateEmployee(ann), std::nullopt);
    EXPECT_EQ(book.employee("E001").value, ann);
}

// Replacing a period's rows is all or nothing: after each refusal the rows read back must equal
// the ones put in first.
TEST_F(PayrollBooks, RefuseRowsTheyCannotKeepAndLeaveTheOldRowsWhole) {
    PayrollBook book = created();
    ASSERT_EQ(book.addEmployee(employee("E001", "Ann")), std::nullopt);
    ASSERT_EQ(book.addEmployee(employee("E002", "Ben")), std::nullopt);
    const BookResult<BookPeriod> july = book.addPeriod(days("01/07/2007", "31/07/2007"), "monthly");
    ASSERT_TRUE(july) << july.error;
    const int id = july.value->id;
    const std::vector<BookRow> kept{{"E001", {{"salary", "15000"}}}, {"E002", {{"salary", "9000"}}}};
    ASSERT_EQ(book.putRows(id, kept), std::nullopt);

    // Pays 16000 where the kept row has 15000, so a list applied in part before its refusal would
    // be seen.
    const BookRow ann{"E001", {{"salary", "16000"}}};
    // Messages count rows from 1, so a fault in the second element is reported as row 2. The
    // unknown period is the id of the book's one period plus 100.
    const struct {
        const char* name;
        int period;
        std::vector<BookRow> rows;
        const char* words;
    } refusals[] = {
        // The first row is good: a refusal later in the list must undo it.
        {"unknown employee", id, {ann, {"E404", {}}}, "row 2: the book has no employee numbered E404"},
        {"employee twice", id, {ann, {"E001", {}}}, "row 2: employee E001 has a row already"},
        {"input twice", id, {ann, {"E002", {{"salary", "1"}, {"salary", "2"}}}}, "salary is given twice"},
        {"unnamed input", id, {ann, {"E002", {{"", "1"}}}}, "no name"},
        {"unknown period", id + 100, {ann}, "no period numbered"},
    };
    for (const auto& refusal : refusals) {
        const std::optional<std::string> problem = book.putRows(refusal.period, refusal.rows);
        ASSERT_TRUE(problem.has_value()) << refusal.name;
        EXPECT_NE(problem->find(refusal.words), std::string::npos) << refusal.name << ": " << *problem;
        EXPECT_EQ(book.rows(id).value, kept) << refusal.name;
    }

    ASSERT_EQ(book.setClosed(id, true), std::nullopt);
    // This list was refused above only for its second row or its period; alone it is good, so the
    // closed flag is what stops it.
    const std::optional<std::string> closed = book.putRows(id, {ann});
    ASSERT_TRUE(closed.has_value()) << "a closed period's rows were changed";
    EXPECT_NE(closed->find("closed"), std::string::npos) << *closed;
    EXPECT_NE(closed->find("reopen"), std::string::npos) << *closed;
    EXPECT_EQ(book.rows(id).value, kept);
    EXPECT_TRUE(book.period(id).value->closed);

    ASSERT_EQ(book.setClosed(id, false), std::nullopt);
    // The same list goes in once the period is open again. It replaces the whole set, so E002,
    // which is not in it, has no row afterwards.
    ASSERT_EQ(book.putRows(id, {ann}), std::nullopt);
    EXPECT_EQ(book.rows(id).value, std::vector<BookRow>{ann});
}

TEST_F(PayrollBooks, RefuseAPeriodOutsideTheYearOrOverlappingAnother) {
    PayrollBook book = created();
    ASSERT_TRUE(book.addPeriod(days("01/07/2007", "31/07/2007"), "monthly"));
    // Overlap is judged within one calculator, so a week may lie inside a month that is already
    // there.
    ASSERT_TRUE(book.addPeriod(days("02/07/2007", "08/07/2007"), "weekly")) << "another calculator's period";
    // The tax year here runs from 01/03/2007 to 29/02/2008, so 28/02/2007 and 01/03/2008 each miss
    // it by one day. The second weekly case shares the single day 08/07 with the existing week.
    // 16/07 to 25/07 is 10 days and overlaps no other week, which leaves its length as the fault.
    // A period that ends before it starts gets the tax year message.
    const struct {
        PayPeriod days;
        const char* calculator;
        const char* words;
    } refusals[] = {
        {days("15/07/2007", "31/07/2007"), "monthly", "overlaps the monthly period 01/07/2007 - 31/07/2007"},
        {days("08/07/2007", "14/07/2007"), "weekly", "overlaps the weekly period 02/07/2007 - 08/07/2007"},
        {days("28/02/2007", "28/02/2007"), "daily", "within the tax year"},
        {days("01/03/2008", "01/03/2008"), "daily", "within the tax year"},
        {days("01/08/2007", "31/07/2007"), "monthly", "within the tax year"},
        {days("16/07/2007", "25/07/2007"), "weekly", "at most 7"},
        {days("01/08/2007", "31/08/2007"), "annual", "monthly, weekly or daily"},
    };
    for (const auto& refusal : refusals) {
        const BookResult<BookPeriod> period = book.addPeriod(refusal.days, refusal.calculator);
        ASSERT_FALSE(period) << refusal.words;
        EXPECT_NE(period.error.find(refusal.words), std::string::npos) << period.error;
    }
    // The refused periods left nothing behind: the month and the week are still the whole list.
    EXPECT_EQ(book.periods().value->size(), 2u);
}

// The period a roll makes after the calculator's last one.
struct RollCase {
    const char* name;
    const char* calculator;
    // First and last day of the period that is in the book before the roll; the next two fields
    // are the days expected after it.
    const char* lastFirst;
    const char* lastLast;
    const char* nextFirst; // nullptr: refused
    const char* nextLast;
};

// A monthly roll gives the whole next calendar month, even after a part month: 15/03 to 31/03 is
// followed by 01/04 to 30/04. A weekly roll starts the day after and adds six days, cut at the
// year's end: from 25/02/2008 that would reach 02/03, so it stops at 29/02 after five days.
const RollCase rollCases[] = {
    {"MonthToMonth", "monthly", "01/07/2007", "31/07/2007", "01/08/2007", "31/08/2007"},
    {"PartMonthToWholeMonth", "monthly", "15/03/2007", "31/03/2007", "01/04/2007", "30/04/2007"},
    {"IntoLeapFebruary", "monthly", "01/01/2008", "31/01/2008", "01/02/2008", "29/02/2008"},
    {"FebruaryEndsTheYear", "monthly", "01/02/2008", "29/02/2008", nullptr, nullptr},
    {"WeekToWeek", "weekly", "02/07/2007", "08/07/2007", "09/07/2007", "15/07/2007"},
    {"LastWeekCutAtYearEnd", "weekly", "18/02/2008", "24/02/2008", "25/02/2008", "29/02/2008"},
    {"DayToDay", "daily", "31/07/2007", "31/07/2007", "01/08/2007", "01/08/2007"},
    {"LastDayEndsTheYear", "daily", "29/02/2008", "29/02/2008", nullptr, nullptr},
};

class Rolls : public PayrollBooks, public testing::WithParamInterface<RollCase> {};

TEST_P(Rolls, MakeTheCalculatorsNextPeriod) {
    const RollCase& c = GetParam();
    PayrollBook book = created();
    ASSERT_TRUE(book.addPeriod(days(c.lastFirst, c.lastLast), c.calculator));
    // Takes the calculator and no period id: the book finds that calculator's last period itself.
    const BookResult<BookPeriod> next = book.rollToNext(c.calculator);
    if (c.nextFirst == nullptr) {
        ASSERT_FALSE(next);
        EXPECT_NE(next.error.find("ends the tax year"), std::string::npos) << next.error;
        // A refused roll must not leave an empty period behind.
        EXPECT_EQ(book.periods().value->size(), 1u);
        return;
    }
    ASSERT_TRUE(next) << next.error;
    EXPECT_EQ(next.value->days, days(c.nextFirst, c.nextLast));
    EXPECT_EQ(next.value->calculator, c.calculator);
    EXPECT_FALSE(next.value->closed);
}

INSTANTIATE_TEST_SUITE_P(Books, Rolls, testing::ValuesIn(rollCases), test::CaseName{});

// Follows five employees through two monthly rolls and a weekly one, to show which inputs carry
// over, which are emptied and who drops out.
TEST_F(PayrollBooks, RollOnRowsWithoutOneOffsLeaversOrStartersDates) {
    PayrollBook book = created();
    // The dates sit on both sides of the roll to 01/08: one employee started during July, one left
    // on its last day, and one leaves during August and so still belongs in that month.
    BookEmployee starter = employee("E002", "Sipho (started 15 July)");
    starter.startDay = day("15/07/2007");
    BookEmployee gone = employee("E003", "Lena (left 31 July)");
    gone.endDay = day("31/07/2007");
    BookEmployee leaving = employee("E004", "Mark (leaves 20 August)");
    leaving.endDay = day("20/08/2007");
    BookEmployee weekly = employee("E005", "Wim (weekly)");
    weekly.calculator = "weekly";
    for (const BookEmployee& e : {employee("E001", "Ann"), starter, gone, leaving, weekly}) {
        ASSERT_EQ(book.addEmployee(e), std::nullopt);
    }
    const BookResult<BookPeriod> july = book.addPeriod(days("01/07/2007", "31/07/2007"), "monthly");
    const BookResult<BookPeriod> week = book.addPeriod(days("23/07/2007", "29/07/2007"), "weekly");
    ASSERT_TRUE(july && week);
    ASSERT_EQ(book.putRows(july.value->id, {{"E001", {{"salary", "15000"}, {"bonus", "15000"}, {"age", "44"}}},
                                            {"E002", {{"salary", "8000"}, {"startDate", "15/07/2007"}}},
                                            {"E003", {{"salary", "7000"}, {"endDate", "31/07/2007"}}},
                                            {"E004", {{"salary", "9000"}, {"bonus", ""}}}}),
              std::nullopt);
    ASSERT_EQ(book.putRows(week.value->id, {{"E005", {{"salary", "900"}, {"bonus", "300"}}}}), std::nullopt);
    // Rolling a closed period is how a month usually ends: its rows are read, not changed.
    ASSERT_EQ(book.setClosed(july.value->id, true), std::nullopt);

    const BookResult<BookPeriod> august = book.rollToNext("monthly");
    ASSERT_TRUE(august) << august.error;
    EXPECT_EQ(august.value->days, days("01/08/2007", "31/08/2007"));
    // Salary and age carry over, while bonus and startDate keep their place with an empty value.
    // E003 ended on 31/07, before August starts, and has no row. E004 gains an endDate that its
    // July row did not have: it comes from the employee's record, because 20/08 falls inside the
    // new month.
    EXPECT_EQ(book.rows(august.value->id).value,
              (std::vector<BookRow>{{"E001", {{"salary", "15000"}, {"bonus", ""}, {"age", "44"}}},
                                    {"E002", {{"salary", "8000"}, {"startDate", ""}}},
                                    {"E004", {{"salary", "9000"}, {"bonus", ""}, {"endDate", "20/08/2007"}}}}));

    const BookResult<BookPeriod> nextWeek = book.rollToNext("weekly");
    ASSERT_TRUE(nextWeek) << nextWeek.error;
    // The weekly roll works from the weekly rows alone; none of the monthly employees appear in
    // it.
    EXPECT_EQ(book.rows(nextWeek.value->id).value,
              (std::vector<BookRow>{{"E005", {{"salary", "900"}, {"bonus", ""}}}}));

    // A leaver before the next month is gone from the months after, and the year is read in order.
    const BookResult<BookPeriod> september = book.rollToNext("monthly");
    ASSERT_TRUE(september) << september.error;
    const BookResult<std::vector<BookRow>> septemberRows = book.rows(september.value->id);
    ASSERT_TRUE(septemberRows) << septemberRows.error;
    // E001 and E002 remain: E004 ended on 20/08, before 01/09.
    ASSERT_EQ(septemberRows.value->size(), 2u);
    EXPECT_EQ((*septemberRows.value)[1].employeeNumber, "E002");
    const BookResult<EmployeeYearInputs> year = book.employeeYear("E001");
    ASSERT_TRUE(year) << year.error;
    ASSERT_EQ(year.value->rows.size(), 3u);
    EXPECT_EQ(year.value->rows[0].period.days.start, day("01/07/2007"));
    EXPECT_EQ(year.value->rows[2].period.days.start, day("01/09/2007"));
    // July still has its bonus, so rolling emptied the copy and not the row it was made from.
    EXPECT_EQ(year.value->rows[0].inputs[1], (std::pair<std::string, std::string>{"bonus", "15000"}));
}

TEST_F(PayrollBooks, LetOneWriterInAtATimeAndNameItToTheNext) {
    PayrollBook first = created();
    // Refused even though both books are in one process, so having the same pid as the holder is
    // no way in.
    const BookResult<PayrollBook> second = PayrollBook::open(m_file, BookAccess::Write);
    ASSERT_FALSE(second) << "two writers at once";
    const BookResult<std::optional<BookHolder>> holder = first.holder();
    ASSERT_TRUE(holder && holder.value->has_value()) << holder.error;
    // User and host are taken from the holder record instead of being written here, so the test
    // does not depend on the machine it runs on.
    for (const std::string& word : {std::string("open for writing by"), (*holder.value)->user, (*holder.value)->host,
                                    "process " + std::to_string(::getpid())}) {
        EXPECT_NE(second.error.find(word), std::string::npos) << word << " in " << second.error;
    }

    // Readers do not wait for the writer, and see what it committed.
    ASSERT_EQ(first.addEmployee(employee("E001", "Ann")), std::nullopt);
    // Opened while the writer still has the book; the employee added just before must already be
    // visible, without the writer closing.
    PayrollBook reader = opened(BookAccess::Read);
    EXPECT_EQ(reader.employees().value->size(), 1u);

    ASSERT_EQ(first.close(), std::nullopt);
    PayrollBook next = opened(BookAccess::Write);
    EXPECT_EQ(next.addEmployee(employee("E002", "Ben")), std::nullopt);
    // The closed object still exists while another writer has the book, and must refuse by itself.
    const std::optional<std::string> closed = first.addEmployee(employee("E003", "Cleo"));
    ASSERT_TRUE(closed.has_value()) << "a closed book was written";
    EXPECT_NE(closed->find("closed"), std::string::npos) << *closed;
}

TEST_F(PayrollBooks, OpenAReadOnlyBookForReadingOnly) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes to any file";
    }
    {
        // The scope ends the writer before the file's mode is changed, so a claim still held
        // cannot be the reason for the refusal below.
        PayrollBook book = created();
        ASSERT_EQ(book.addEmployee(employee("E001", "Ann")), std::nullopt);
    }
    // Replaces the mode, which takes away write permission from the owner too.
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = readBytes(m_file);
    const BookResult<PayrollBook> writer = PayrollBook::open(m_file, BookAccess::Write);
    ASSERT_FALSE(writer);
    EXPECT_NE(writer.error.find("read-only"), std::string::npos) << writer.error;
    // The reader is a temporary that is gone at the end of this statement, before the bytes are
    // read again.
    EXPECT_EQ(opened(BookAccess::Read).employees().value->size(), 1u);
    EXPECT_EQ(readBytes(m_file), before);
}

TEST_F(PayrollBooks, TakeOverOnlyAHolderThatIsGoneFromThisHost) {
    { PayrollBook book = created(); }
    // A process that cannot be running: beyond the largest pid Linux hands out.
    runSql(m_file, "INSERT INTO holder (id, user, host, pid, token) VALUES (1, 'ann', 'payroll-pc', 4194305, 'x')");
    // The pid is not running here, but that says nothing about the other host, so the claim stands
    // and the refusal names its holder.
    const BookResult<PayrollBook> elsewhere = PayrollBook::open(m_file, BookAccess::Write);
    ASSERT_FALSE(elsewhere) << "a holder on another host cannot be known to be gone";
    EXPECT_NE(elsewhere.error.find("ann on payroll-pc (process 4194305)"), std::string::npos) << elsewhere.error;

    // Filled with zeros, and one byte less is offered to gethostname, so the name is terminated
    // even if it had to be cut.
    std::array<char, 256> host{};
    ASSERT_EQ(::gethostname(host.data(), host.size() - 1), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    // The host name is known only at run time, so it is bound as a parameter and not put into the
    // SQL text.
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE holder SET host = ?", -1, &update, nullptr), SQLITE_OK);
    sqlite3_bind_text(update, 1, host.data(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(update);
    sqlite3_close(db);

    // The claim now names this host with a pid that is not running, which is what allows it to be
    // taken over.
    PayrollBook book = opened(BookAccess::Write);
    EXPECT_EQ(book.holder().value.value()->pid, ::getpid());

    // Whoever holds the book now, its changes are no longer this writer's to make.
    runSql(m_file, "UPDATE holder SET user = 'ben', host = 'office', pid = 77, token = 'y'");
    // The object opened the book for writing and was not told of the change, so it has to look at
    // the holder again when it writes.
    const std::optional<std::string> refused = book.addEmployee(employee("E001", "Ann"));
    ASSERT_TRUE(refused.has_value()) << "a writer changed a book taken over from it";
    EXPECT_NE(refused->find("taken over: the book is open for writing by ben on office (process 77)"),
              std::string::npos)
        << *refused;
    // Reading still works for the writer that lost its claim, and shows that the refused employee
    // was not kept.
    EXPECT_EQ(book.employees().value->size(), 0u);
}

// A writer killed at any moment leaves the book as one of the states it committed.
TEST_F(PayrollBooks, SurviveAWriterKilledMidWrite) {
    // 150 employees with 12 inputs of 40 characters make 72,000 characters for each state, enough
    // to spread a replacement over many pages and give a kill time to land inside it.
    constexpr int employees = 150;
    constexpr int inputs = 12;
    // Fills every input with the same character, so a mixture of two states equals none of the
    // complete ones.
    const auto rowsOf = [](char value) {
        std::vector<BookRow> rows;
        for (int i = 0; i < employees; ++i) {
            BookRow row{"E" + std::to_string(1000 + i), {}};
            for (int input = 0; input < inputs; ++input) {
                row.inputs.emplace_back("input" + std::to_string(input), std::string(40, value));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    };
    int period = 0;
    {
        PayrollBook book = created();
        for (int i = 0; i < employees; ++i) {
            ASSERT_EQ(book.addEmployee(employee("E" + std::to_string(1000 + i), "Employee")), std::nullopt);
        }
        const BookResult<BookPeriod> july = book.addPeriod(days("01/07/2007", "31/07/2007"), "monthly");
        ASSERT_TRUE(july) << july.error;
        period = july.value->id;
        ASSERT_EQ(book.putRows(period, rowsOf('0')), std::nullopt);
    }
    // Built before the fork, so the child writes from its own copy and the parent compares against
    // the same values.
    const std::vector<std::vector<BookRow>> states{rowsOf('0'), rowsOf('1'), rowsOf('2')};

    // Each kill lands at another point of the writer's round, as a fraction of how long a round takes.
    int midWrite = 0;
    // Stops after five kills in the middle of a write, or after 40 attempts if the timing is
    // unlucky.
    for (int attempt = 0; attempt < 40 && midWrite < 5; ++attempt) {
        int rounds[2];
        ASSERT_EQ(::pipe(rounds), 0);
        // No book is open in the parent at this point; an SQLite connection must not be carried
        // across a fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(rounds[0]);
            // The child opens the book itself, so the claim carries the child's pid and goes stale
            // when it is killed. Its exits use _exit, which skips the test program's own clean-up,
            // and the codes 2, 3 and 4 tell which step failed.
            BookResult<PayrollBook> book = PayrollBook::open(m_file, BookAccess::Write);
            if (!book) {
                ::_exit(2);
            }
            for (int round = 0;; ++round) {
                // Alternates between states 1 and 2, so each round changes every row instead of
                // writing the same values again.
                if (book.value->putRows(period, states[1 + round % 2]).has_value()) {
                    ::_exit(3);
                }
                // Reports the first two rounds only. The parent closes its reading end after two
                // bytes, and a later write would stop the child with SIGPIPE before the kill.
                if (round < 2 && ::write(rounds[1], "w", 1) != 1) {
                    ::_exit(4);
                }
            }
        }
        ::close(rounds[1]);
        char done = 0;
        // The parent has closed its own writing end, so if the child ends early this read returns
        // 0 instead of waiting for ever.
        const bool started = ::read(rounds[0], &done, 1) == 1;
        const auto firstRound = std::chrono::steady_clock::now();
        const bool running = started && ::read(rounds[0], &done, 1) == 1;
        // The time from the first report to the second, which is one full replacement of the rows.
        const auto round = std::chrono::steady_clock::now() - firstRound;
        ::close(rounds[0]);
        // Since 37 and 100 share no factor, the 40 attempts wait 40 different fractions of a
        // round: 0, 37, 74, 11, 48 hundredths and so on.
        std::this_thread::sleep_for(round * ((attempt * 37) % 100) / 100);
        ::kill(child, SIGKILL);
        int status = 0;
        // A killed child keeps its pid until it is waited for, so this must come before the book
        // is opened for writing, which needs that pid to be gone.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Checked after the child is killed and reaped, so a failure here leaves no process
        // behind.
        ASSERT_TRUE(running) << "the writer stopped before writing, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        // SQLite keeps a rollback journal beside the file during a change, so one left after the
        // kill shows that the change was cut off.
        if (fs::exists(m_file.string() + "-journal")) {
            ++midWrite;
            // A reader cannot undo a half-written change: it says how that is done, or finds none to undo.
            const BookResult<PayrollBook> reader = PayrollBook::open(m_file, BookAccess::Read);
            if (reader) {
                const BookResult<std::vector<BookRow>> rows = reader.value->rows(period);
                ASSERT_TRUE(rows) << rows.error;
                EXPECT_TRUE(std::find(states.begin(), states.end(), *rows.value) != states.end())
                    << "attempt " << attempt << ": a reader saw a half-written state";
            } else {
                EXPECT_NE(reader.error.find("open it for writing once"), std::string::npos) << reader.error;
            }
        }

        // The killed writer's pid is gone, so its claim is stale and the book may be written again.
        PayrollBook book = opened(BookAccess::Write);
        // Opening for writing is what undoes a half-made change, so the rows read here must be one
        // complete state.
        const BookResult<std::vector<BookRow>> rows = book.rows(period);
        ASSERT_TRUE(rows) << rows.error;
        EXPECT_TRUE(*rows.value == states[0] || *rows.value == states[1] || *rows.value == states[2])
            << "attempt " << attempt << ": a half-written state of " << rows.value->size() << " rows";
        // Lets the book go before the next child is forked, which could not claim it otherwise.
        ASSERT_EQ(book.close(), std::nullopt);
    }
    // Without one such kill the test would pass without having tried an interrupted write.
    EXPECT_GE(midWrite, 1) << "no kill landed in the middle of a write";
}

} // namespace
} // namespace quorvel::batch
